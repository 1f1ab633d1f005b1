// Renders, in the current X server, the left half of the status bar (where its text
// lies) as the main window shows it after start-up, once with its text and once blanked,
// so that an end-to-end test can compare the real window against them. Prints the place
// of that half in the window: x y width height.
#include "app/Form1.h"
#include "core/common/VersionTag.h"
#include "desktop/StatusBar.h"
#include "forms/Localization.h"
#include "tests/support/Scripted.h"

#include <QApplication>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    forms::UseJapaneseInterface(app);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <with-text.png> <blank.png>\n", argv[0]);
        return 2;
    }
    QTemporaryDir folder;
    testsupport::ScriptedPlatform scripted;
    Form1 form(scripted.platform, folder.filePath(QStringLiteral("Mosaiko")));
    // The size start-up gives a window without stored settings; the window stays hidden.
    form.setHeight(10800);
    form.setWidth(12700);
    modStatusBar::StatusBar& status = form.Status();
    status.CreateStatusBar(QString());
    status.SetStatusText(VersionTag());
    QStatusBar* bar = status.Bar();
    // The right end holds the size grip, which a window that was never shown leaves out.
    const QRect half(0, 0, bar->width() / 2, bar->height());
    if (!bar->grab(half).save(QString::fromLocal8Bit(argv[1])))
        return 1;
    status.SetStatusText(QString());
    if (!bar->grab(half).save(QString::fromLocal8Bit(argv[2])))
        return 1;
    const QRect place = half.translated(bar->pos());
    std::printf("%d %d %d %d\n", place.x(), place.y(), place.width(), place.height());
    return 0;
}
