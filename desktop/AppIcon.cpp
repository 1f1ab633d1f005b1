#include "desktop/AppIcon.h"

// The resources live in a static library, whose registration the linker would otherwise drop.
static void initDesktopResources()
{
    Q_INIT_RESOURCE(desktop);
}

QIcon AppIcon()
{
    initDesktopResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/desktop/icons/Mosaiko-%1.png").arg(size), QSize(size, size));
    return icon;
}
