#include "desktop/HelpMenu.h"

#include "BuildInfo.h"
#include "core/common/AppPaths.h"
#include "core/common/Constants.h"
#include "core/common/FailureReason.h"
#include "core/common/VersionTag.h"
#include "forms/MousePointer.h"
#include "forms/Platform.h"

#include <QPointer>
#include <QUrl>
#include <cerrno>
#include <exception>
#include <optional>

namespace {

// Results of handing a document to the desktop: above 32 it was handed over, 32 or less
// the desktop refused it.
constexpr qint32 DocumentHandedOver = 33;
constexpr qint32 DocumentRefused = 32;

// The line a failure box adds below the document it could not open.
QString RefusalReasonLine(forms::Refusal refusal)
{
    switch (refusal) {
    case forms::Refusal::NotFound: return FailureReasonLine(ENOENT);
    case forms::Refusal::OpenerDidNotStart:
        return QStringLiteral("理由: 文書を開くプログラム(xdg-open)を起動できませんでした。");
    case forms::Refusal::OpenerFailed: return QStringLiteral("理由: 文書を開くプログラム(xdg-open)が開けませんでした。");
    }
    return {};
}

}

HelpMenu::HelpMenu(forms::Platform& platform, qint32& result) : m_platform(platform), m_result(result)
{
}

// Hands one document to the desktop while the hourglass shows, storing the result; the
// pointer is back to default on every way out. A failure raised on the way leaves the
// result as it was. The failure box, with the text failure gives for the refusal,
// comes at once for a refusal or a raised failure, and later should the desktop's opener
// fail after the hand-over.
void HelpMenu::openWithDesktop(const QUrl& url, const std::function<QString(forms::Refusal)>& failure)
{
    const auto refused = [this, failure](forms::Refusal refusal) {
        m_platform.messages.MsgBox(failure(refusal), forms::vbCritical, ProgramTitle());
    };
    const auto refusedLater = [menu = QPointer<HelpMenu>(this), refused] {
        if (!menu)
            return;
        menu->m_result = DocumentRefused;
        refused(forms::Refusal::OpenerFailed);
    };
    std::optional<forms::Refusal> refusal;
    try {
        forms::setMousePointer(forms::vbHourglass);
        refusal = m_platform.documents.OpenDocument(url, refusedLater);
        m_result = refusal ? DocumentRefused : DocumentHandedOver;
    } catch (const std::exception&) {
        forms::setMousePointer(forms::vbDefault);
        refused(forms::Refusal::OpenerDidNotStart);
        return;
    }
    forms::setMousePointer(forms::vbDefault);
    if (refusal)
        refused(*refusal);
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

// The failure box names the file it looked for and why it could not be opened, as the
// other failure boxes do.
void HelpMenu::ShowReadMe(const QString& appPath)
{
    const QString readMe = ReadMePath(appPath);
    openWithDesktop(QUrl::fromLocalFile(readMe), [readMe](forms::Refusal refusal) {
        return QStringLiteral("ReadMe.txt を開くことができませんでした。") + Constants::CRLF + Constants::CRLF + readMe +
               Constants::CRLF + RefusalReasonLine(refusal);
    });
}

void HelpMenu::ShowHomePage()
{
    openWithDesktop(QUrl(HomePageAddress()),
                    [](forms::Refusal) { return HomePageAddress() + QStringLiteral(" を開くことができませんでした。"); });
}

void HelpMenu::ShowVersion(const QString& versionTag)
{
    m_result = m_platform.messages.MsgBox(VersionBoxText(versionTag, LegalCopyright()), forms::vbInformation,
                                      QStringLiteral("バージョン情報 - ") + ProgramTitle());
}
