#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QUrl;

// The program's home page, opened by the help menu.
QString HomePageAddress();

// The version box's text: the version tag, two line breaks, the legal-copyright text.
QString VersionBoxText(const QString& versionTag, const QString& legalCopyright);

// The legal-copyright text of this build.
QString LegalCopyright();

namespace forms {
struct Platform;
enum class Refusal;
}

// The help menu's commands: the read-me and the home page handed to the desktop, and the
// version box. The result of each (above 32 a document handed over, 32 or less refused; the
// version box's answer) goes into result, also when the desktop's opener fails later.
class HelpMenu : public QObject {
public:
    HelpMenu(forms::Platform& platform, qint32& result);

    // appPath: the program's folder, with "/" at its end, where ReadMe.txt lies.
    void ShowReadMe(const QString& appPath);
    void ShowHomePage();
    void ShowVersion(const QString& versionTag);

private:
    void openWithDesktop(const QUrl& url, const std::function<QString(forms::Refusal)>& failure);

    forms::Platform& m_platform;
    qint32& m_result;
};
