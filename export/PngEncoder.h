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
    std::vector<quint8> m_filtered;
    std::vector<quint8> m_compressed;
    std::vector<quint8> m_tight;
};

// Encodes with an encoder of the calling thread's own.
QByteArray Encode(const QImage& picture);

}
