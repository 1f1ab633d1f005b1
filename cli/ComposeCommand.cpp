#include "cli/ComposeCommand.h"

#include "core/CardRules.h"
#include "core/common/AppPaths.h"
#include "core/common/FailureReason.h"
#include "core/common/Files.h"
#include "core/common/SafeWrite.h"
#include "core/common/WorkingMemory.h"
#include "core/CardModel.h"
#include "core/Composer.h"
#include "core/Session.h"
#include "core/image/PngEncoder.h"
#include "core/SaveRules.h"
#include "core/common/MountedVolumes.h"
#include "core/settings/SettingsFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <variant>

namespace cli {

namespace {

// The longest memo file in bytes: far beyond what a card shows, and a file that does not end
// (/dev/zero) is refused after reading just past it. The kernel holds one argument, and so
// "--memo", to 128 KiB already.
constexpr qint64 MemoCap = qint64(1) << 20;

const QString Help = QStringLiteral(
    "使い方: Mosaiko compose [オプション]\n"
    "\n"
    "ギルドカード画像とQR画像を合成し、メモを入れて画像ファイルに保存します。\n"
    "ウィンドウは開かず、ディスプレイがなくても動きます。省略したオプションには、\n"
    "ウィンドウと同じく設定ファイルに記録された値(フォルダ、チェック、メモ)を使います。\n"
    "\n"
    "  --folder フォルダ       ギルドカード画像が存在するフォルダ\n"
    "  --pages 1,2|1|2         合成に使うギルドカード画像(1/2、2/2、またはその両方)\n"
    "  --memo テキスト         QR画像の右に入れるメモ(改行で次の行)\n"
    "  --memo-file ファイル    メモをUTF-8のテキストファイルから読む\n"
    "                          (1 MiB(1048576バイト)まで)\n"
    "  -o ファイル             保存先(.pngか.bmp)。-ならPNGを標準出力へ。\n"
    "                          省略するとカレントフォルダのSQ4GCARD.png\n"
    "  -h, --help              この説明を表示する\n"
    "\n"
    "例: Mosaiko compose --folder ~/card --pages 1,2 --memo 'ギルドメンバー募集中' -o card.png\n"
    "\n"
    "終了コード: 0 保存した、2 オプションの誤り、3 ギルドカード画像がない、4 保存に失敗した\n");

void PrintError(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

int Usage(const QString& problem)
{
    PrintError(QStringLiteral("Mosaiko compose: ") + problem + QLatin1Char('\n') +
               QStringLiteral("使い方は Mosaiko compose --help で表示されます。"));
    return UsageError;
}

struct Options {
    std::optional<QString> folder;
    std::optional<core::PageChoice> pages;
    std::optional<QString> memo;
    QString output = QStringLiteral("SQ4GCARD.png");
    bool help = false;
};

std::optional<core::PageChoice> ReadPages(const QString& text)
{
    if (text == QLatin1String("1,2"))
        return core::PageChoice{1, 1};
    if (text == QLatin1String("1"))
        return core::PageChoice{1, 0};
    if (text == QLatin1String("2"))
        return core::PageChoice{0, 1};
    return std::nullopt;
}

// Reads the memo file's text, which must be UTF-8 (a byte order mark is passed over), into
// memo; the text of the usage error, or "" when it was read. Only one byte past the cap is
// read: a longer file is refused without reading on to its end, which may never come.
QString ReadMemoFile(const QString& path, std::optional<QString>& memo)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("メモのファイルが見つかりません: ") + path;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // A folder opens at the system's level: there is no reason to tell for it.
        const QString reason = FailureReasonLine(errno);
        return QStringLiteral("メモのファイルを開けません: ") + path + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason);
    }
    const QByteArray bytes = file.read(MemoCap + 1);
    if (bytes.size() > MemoCap)
        return QStringLiteral("メモのファイルが大きすぎます。1 MiB(%1バイト)までです: ").arg(MemoCap) + path;
    // Stateless: a sequence cut off at the end is an error too, not a state kept for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    memo = utf8(bytes);
    if (file.error() != QFileDevice::NoError || utf8.hasError())
        return QStringLiteral("メモのファイルをUTF-8のテキストとして読めません: ") + path;
    return QString();
}

// The options, or the text of the first usage error.
std::variant<Options, QString> ReadOptions(const QStringList& args)
{
    Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        std::optional<QString> value;
        if (name.startsWith(QLatin1String("--")) && name.contains(QLatin1Char('='))) {
            value = name.section(QLatin1Char('='), 1);
            name = name.section(QLatin1Char('='), 0, 0);
        }
        if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
            options.help = true;
            continue;
        }
        static const QStringList withValue{QStringLiteral("--folder"), QStringLiteral("--pages"),
                                           QStringLiteral("--memo"), QStringLiteral("--memo-file"),
                                           QStringLiteral("-o")};
        if (!withValue.contains(name))
            return QStringLiteral("知らないオプションです: ") + args[i];
        if (!value) {
            if (i + 1 == args.size())
                return name + QStringLiteral(" には値が必要です。");
            value = args[++i];
        }
        if (name == QLatin1String("--folder")) {
            options.folder = CardRules::SourceFolder(QFileInfo(*value).absoluteFilePath());
        } else if (name == QLatin1String("--pages")) {
            options.pages = ReadPages(*value);
            if (!options.pages)
                return QStringLiteral("--pages には 1,2 か 1 か 2 を指定してください: ") + *value;
        } else if (name == QLatin1String("--memo")) {
            options.memo = *value;
        } else if (name == QLatin1String("--memo-file")) {
            if (const QString problem = ReadMemoFile(*value, options.memo); !problem.isEmpty())
                return problem;
        } else {
            options.output = *value;
        }
    }
    const bool knownFormat = options.output == QLatin1String("-") || SaveRules::IsPng(options.output) ||
                             SaveRules::IsBmp(options.output);
    if (!knownFormat)
        return QStringLiteral("-o には .png か .bmp で終わるファイル名か - を指定してください: ") + options.output;
    return options;
}

// Reads the settings file from where the window keeps it into the session, as the window's
// start-up does: the drive first chosen; the lines taken by the window's rules; after a line
// it refuses, what its fresh write and second reading give where that write can be made;
// then a volume that holds the card preferred to the remembered one, and the folder taken
// from the drive in SD-card mode.
void ReadWindowChoices(core::Session& session)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QFileInfo appFolder(program.absolutePath());
    const AppPaths paths = AppPaths::ForProgramFolder(appFolder.absoluteFilePath() + QLatin1Char('/'));
    QStringList mounts;
    for (const forms::Volume& volume : forms::MountedVolumes())
        mounts << volume.mountPoint;
    const QString canonicalApp =
        appFolder.canonicalFilePath().isEmpty() ? appFolder.absoluteFilePath() : appFolder.canonicalFilePath();

    session.setDriveIndex(CardRules::InitialDriveIndex(mounts, canonicalApp, PathFileExists));
    const QString settingsPath = paths.settingsFolder + program.completeBaseName() + QStringLiteral(".ini");
    QFile file(settingsPath);
    // A file too large to be one the window wrote is one the window does not read either.
    if (QFileInfo(settingsPath).isFile() && file.open(QIODevice::ReadOnly) && file.size() <= settings::MaxFileBytes) {
        settings::Target target{session, int(mounts.size()), {}, {}, {}};
        settings::LineReader reader(file);
        const settings::Reading reading = settings::Read(reader, target);
        // The window writes the file afresh and reads it again only when the file was read
        // to its end and the write can succeed; otherwise it keeps what the reading took.
        if (reading.stoppedAt && file.error() == QFileDevice::NoError && SafeWrite::CanReplace(settingsPath))
            settings::TakeKept(reading.kept, target);
    }
    session.setDriveIndex(CardRules::CardDriveIndex(mounts, session.DriveIndex(), PathFileExists));
    if (session.FromDrive())
        session.setFolder(CardRules::DriveFolder(mounts.value(session.DriveIndex())));
}

QByteArray BmpBytes(const QImage& card)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !card.save(&buffer, "BMP"))
        return {};
    return bytes;
}

bool WriteToStandardOutput(const QByteArray& bytes)
{
    QFile out;
    return out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush();
}

// PNG through the program's own encoder, BMP as the save writes its bitmap; both through the
// safe writer, so that a failure leaves no file and an existing one as it was.
int Write(const QImage& card, const QString& target)
{
    const bool toFile = target != QLatin1String("-");
    const bool bmp = toFile && !SaveRules::IsPng(target);
    const QByteArray bytes = bmp ? BmpBytes(card) : PngEncoder::Encode(card);
    const bool written = !bytes.isEmpty() && (toFile ? SafeWrite::WriteFile(target, bytes) : WriteToStandardOutput(bytes));
    if (written)
        return Composed;
    QString message = (bmp ? QStringLiteral("BMPの保存に失敗しました。") : QStringLiteral("PNGの変換に失敗しました。")) +
                      QLatin1Char('\n') + (toFile ? target : QStringLiteral("(標準出力)"));
    // The system's reason on a line of its own, as the window's failure boxes give it.
    const QString reason = FailureReasonLine(toFile ? SafeWrite::LastError() : 0);
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    PrintError(message);
    return WriteFailed;
}

int Run(const Options& options)
{
    core::Session window;
    if (!options.folder || !options.pages || !options.memo)
        ReadWindowChoices(window);
    const QString folder = options.folder.value_or(window.Folder());
    const core::PageChoice pages = options.pages.value_or(window.Pages());
    const QString memo = options.memo.value_or(window.Memo());

    if (pages.page1 == 0 && pages.page2 == 0)
        return Usage(QStringLiteral("合成に使うギルドカード画像が選ばれていません。--pages 1,2 などで選んでください。"));
    core::CardModel cards;
    cards.Refresh(folder);
    const QString warning = SaveRules::SourceWarning(cards.SourcesPresent(), pages.page1, pages.page2);
    if (!warning.isEmpty()) {
        PrintError(warning);
        return CardMissing;
    }
    const core::CardPictures pictures = cards.Pictures();
    return Write(core::ComposeCard(pictures, pages, memo), options.output);
}

}

QString ComposeHelp()
{
    return Help;
}

int Compose(int argc, char** argv)
{
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const auto read = ReadOptions(args);
    if (const QString* problem = std::get_if<QString>(&read))
        return Usage(*problem);
    const Options& options = std::get<Options>(read);
    if (options.help) {
        std::fputs(Help.toUtf8().constData(), stdout);
        return Composed;
    }
    // One composition touches some 6 MiB of fresh memory: the card files and their pictures,
    // the card, the encoder's buffers.
    ReserveWorkingMemory(std::size_t(8) << 20, true);
    // Text needs a GUI application for its fonts, but no display: the offscreen platform
    // is chosen here, and Qt sees none of the command's own arguments.
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, offscreen, nullptr};
    int qtArgc = 3;
    // Standard error holds the command's own messages in Japanese. English warnings show only
    // where QT_LOGGING_RULES asks for them: the log of failed file calls, and Qt's own, such
    // as the one its start-up gives without a session's runtime folder (a root shell).
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    QGuiApplication app(qtArgc, qtArgv);
    return Run(options);
}

}
