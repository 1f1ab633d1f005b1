#include "app/Form1.h"

#include <QFileInfo>

QString Form1::SettingsPath() const
{
    return strAppPath + QFileInfo(exePath).completeBaseName() + QStringLiteral(".ini");
}

bool Form1::LoadSettings()
{
    return true;
}

void Form1::SaveSettings()
{
}
