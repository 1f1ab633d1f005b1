#pragma once
#include <QIcon>

// The application icon, drawn for Mosaiko; the window and the tray icon show it.
QIcon AppIcon();
