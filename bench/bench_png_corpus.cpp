// The saved card's PNG size against Qt's writer (libpng with zlib level 6) over a broad set
// of composed cards: every page in MOSAIKO_PNG_PAGES (PNG or BMP files, e.g. made by
// bench/png_corpus.sh) alone and with another page beneath it, each with several memos, the
// QR image MOSAIKO_PNG_QR below. Reports the worst and mean size against Qt's and how many
// cards came out larger, and the time to encode the whole set with each writer.
#include "bench/RunOffscreen.h"
#include "core/Composer.h"
#include "core/image/PngEncoder.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <algorithm>
#include <cstdio>

namespace {

QByteArray qtPng(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return buffer.data();
}

struct Card {
    QString name;
    QImage picture;
    qsizetype qtBytes;
};

std::vector<Card> composeCards()
{
    const QDir pages(qEnvironmentVariable("MOSAIKO_PNG_PAGES"));
    const QImage qr(qEnvironmentVariable("MOSAIKO_PNG_QR"));
    const QStringList names = pages.entryList({"*.png", "*.bmp"}, QDir::Files, QDir::Name);
    const QStringList memos{QString(), QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。"),
                            QStringLiteral("ギルドメンバー募集中！\r\n毎晩21時から\r\n一緒に狩りに行きましょう\r\nフレンド登録歓迎\r\nよろしく"),
                            QStringLiteral("あいうえおかきくけこさしすせそ\r\n").repeated(20)};
    std::vector<Card> cards;
    if (qr.isNull())
        return cards;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString beneath = names[(i + 7) % names.size()];
        const core::CardPictures pictures{QImage(pages.filePath(names[i])), QImage(pages.filePath(beneath)), qr};
        for (const int page2 : {0, 1})
            for (const QString& memo : memos) {
                const QImage card = core::ComposeCard(pictures, {1, page2}, memo);
                const QString name = page2 != 0 ? names[i] + " + " + beneath : names[i];
                cards.push_back({name + " / memo of " + QString::number(memo.size()), card, qtPng(card).size()});
            }
    }
    return cards;
}

const std::vector<Card>& cards()
{
    static const std::vector<Card> composed = composeCards();
    return composed;
}

void BM_CorpusOurs(benchmark::State& state)
{
    if (cards().empty()) {
        state.SkipWithError("set MOSAIKO_PNG_PAGES and MOSAIKO_PNG_QR (bench/png_corpus.sh does)");
        return;
    }
    std::vector<qsizetype> sizes(cards().size());
    for (auto _ : state)
        for (size_t i = 0; i < cards().size(); ++i)
            sizes[i] = PngEncoder::Encode(cards()[i].picture).size();
    double worst = 0;
    double sum = 0;
    int larger = 0;
    for (size_t i = 0; i < cards().size(); ++i) {
        const double ratio = double(sizes[i]) / double(cards()[i].qtBytes);
        if (ratio > 1)
            std::printf("larger than Qt's: %s %.4f\n", qPrintable(cards()[i].name), ratio);
        worst = std::max(worst, ratio);
        sum += ratio;
        larger += ratio > 1 ? 1 : 0;
    }
    state.counters["cards"] = double(cards().size());
    state.counters["worst_vs_zlib6"] = worst;
    state.counters["mean_vs_zlib6"] = sum / double(cards().size());
    state.counters["larger"] = larger;
}

void BM_CorpusQtZlib6(benchmark::State& state)
{
    for (auto _ : state)
        for (const Card& card : cards())
            benchmark::DoNotOptimize(qtPng(card.picture));
    state.counters["cards"] = double(cards().size());
}

}

BENCHMARK(BM_CorpusOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CorpusQtZlib6)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv);
}
