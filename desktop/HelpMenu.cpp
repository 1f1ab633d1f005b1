#include "desktop/HelpMenu.h"

#include "BuildInfo.h"
#include "app/Form1.h"
#include "common/AppPaths.h"
#include "common/Constants.h"
#include "common/VersionTag.h"
#include "forms/MousePointer.h"

#include <QUrl>
#include <exception>

namespace {

// Results of handing a document to the desktop: above 32 it was handed over, 32 or less
// the desktop refused it.
constexpr qint32 DocumentHandedOver = 33;
constexpr qint32 DocumentRefused = 32;

// Hands one document to the desktop while the hourglass shows, storing the result in
// lngRet; the pointer is back to default on every way out. A failure raised on the way
// leaves lngRet as it was.
bool openWithDesktop(Form1& form, const QUrl& url)
{
    try {
        forms::setMousePointer(forms::vbHourglass);
        form.lngRet = form.platform.documents.OpenDocument(url) ? DocumentHandedOver : DocumentRefused;
    } catch (const std::exception&) {
        forms::setMousePointer(forms::vbDefault);
        return false;
    }
    forms::setMousePointer(forms::vbDefault);
    return form.lngRet > 32;
}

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
    if (!openWithDesktop(*this, QUrl::fromLocalFile(ReadMePath(strAppPath))))
        platform.messages.MsgBox(QStringLiteral("ReadMe.txt を開くことができませんでした。"), forms::vbCritical,
                                 ProgramTitle());
}

void Form1::MENU_HELP_WWW_Click()
{
    if (!openWithDesktop(*this, QUrl(HomePageAddress())))
        platform.messages.MsgBox(HomePageAddress() + QStringLiteral(" を開くことができませんでした。"),
                                 forms::vbCritical, ProgramTitle());
}

void Form1::MENU_HELP_VERSION_Click()
{
    lngRet = platform.messages.MsgBox(VersionBoxText(Tag, LegalCopyright()), forms::vbInformation,
                                      QStringLiteral("バージョン情報 - ") + ProgramTitle());
}
