#include "desktop/AppIcon.h"

// The resources live in a static library, whose registration the linker would otherwise drop.
static void initDesktopResources()
{
    Q_INIT_RESOURCE(desktop);
}

QIcon AppIcon()
{
    initDesktopResources();
    return QIcon(QStringLiteral(":/desktop/Mosaiko.svg"));
}
