#pragma once
#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

struct libdeflate_compressor;
struct z_stream_s;

namespace PngEncoder {

enum Filter : quint8 { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };
constexpr int FilterCount = 5;

// Working bytes that grow without being cleared first: every byte in use is written before
// it is read, and a one-shot save would otherwise pay to clear a megabyte twice.
class ScratchBytes {
public:
    // Makes room for size bytes; what the buffer held is not kept.
    void setSize(size_t size);
    quint8* data() { return m_data.get(); }
    const quint8* data() const { return m_data.get(); }
    size_t size() const { return m_size; }

private:
    std::unique_ptr<quint8[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Writes pictures as PNG files' bytes, 8 bits per channel: RGB when the picture's format
// has no alpha channel, RGBA otherwise. It keeps its compressor and working buffers from
// one picture to the next, so that repeated saves touch no fresh memory.
class Encoder {
public:
    Encoder();
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Empty for a null picture or when the compressor could not be made.
    QByteArray Encode(const QImage& picture);

private:
    int filterRows(const QImage& pixels, bool alpha);
    size_t compressTighter(size_t compressed);
    size_t compressWithZlib(size_t compressed);

    libdeflate_compressor* m_compressor;
    libdeflate_compressor* m_tightCompressor = nullptr;
    std::unique_ptr<z_stream_s> m_zlib;
    std::vector<quint8> m_above;
    std::array<std::vector<quint8>, FilterCount> m_trials;
    ScratchBytes m_filtered;
    ScratchBytes m_compressed;
    ScratchBytes m_tight;
};

// Encodes with an encoder of the calling thread's own.
QByteArray Encode(const QImage& picture);

}
