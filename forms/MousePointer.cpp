/*
 * Keeps at most one wait cursor on Qt's stack of override cursors, with g_shape remembering
 * whether it is there. Shapes other than the hourglass count as default.
 */
#include "forms/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace forms {

namespace {
int g_shape = vbDefault;
}

void setMousePointer(int shape)
{
    const int wanted = shape == vbHourglass ? vbHourglass : vbDefault;
    if (wanted == g_shape)
        return;
    if (wanted == vbHourglass)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    g_shape = wanted;
}

int MousePointer()
{
    return g_shape;
}

}
