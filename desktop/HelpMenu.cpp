#include "desktop/HelpMenu.h"

#include "BuildInfo.h"
#include "app/Form1.h"
#include "common/AppPaths.h"
#include "common/Constants.h"
#include "common/VersionTag.h"
#include "forms/MousePointer.h"

#include <QPointer>
#include <QUrl>
#include <exception>

namespace {

// Results of handing a document to the desktop: above 32 it was handed over, 32 or less
// the desktop refused it.
constexpr qint32 DocumentHandedOver = 33;
constexpr qint32 DocumentRefused = 32;

}

// Hands one document to the desktop while the hourglass shows, storing the result in
// lngRet; the pointer is back to default on every way out. A failure raised on the way
// leaves lngRet as it was. The failure box comes at once for a refusal or a raised failure,
// and later should the desktop's opener fail after the hand-over.
void Form1::openWithDesktop(const QUrl& url, const QString& failure)
{
    const auto refused = [this, failure] { platform.messages.MsgBox(failure, forms::vbCritical, ProgramTitle()); };
    const auto refusedLater = [window = QPointer<Form1>(this), refused] {
        if (!window)
            return;
        window->lngRet = DocumentRefused;
        refused();
    };
    try {
        forms::setMousePointer(forms::vbHourglass);
        lngRet = platform.documents.OpenDocument(url, refusedLater) ? DocumentHandedOver : DocumentRefused;
    } catch (const std::exception&) {
        forms::setMousePointer(forms::vbDefault);
        refused();
        return;
    }
    forms::setMousePointer(forms::vbDefault);
    if (lngRet <= 32)
        refused();
}

QString HomePageAddress()
{
    return QString::fromUtf8(BuildInfo::HomePage);
}

QString LegalCopyright()
{
    return QString::fromUtf8(BuildInfo::LegalCopyright);
}

QString VersionBoxText(const QString& versionTag, const QString& legalCopyright)
{
    return versionTag + Constants::CRLF + Constants::CRLF + legalCopyright;
}

void Form1::MENU_HELP_HELP_Click()
{
    openWithDesktop(QUrl::fromLocalFile(ReadMePath(strAppPath)),
                    QStringLiteral("ReadMe.txt を開くことができませんでした。"));
}

void Form1::MENU_HELP_WWW_Click()
{
    openWithDesktop(QUrl(HomePageAddress()), HomePageAddress() + QStringLiteral(" を開くことができませんでした。"));
}

void Form1::MENU_HELP_VERSION_Click()
{
    lngRet = platform.messages.MsgBox(VersionBoxText(Tag, LegalCopyright()), forms::vbInformation,
                                      QStringLiteral("バージョン情報 - ") + ProgramTitle());
}
