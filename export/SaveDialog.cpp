#include "export/SaveDialog.h"

namespace modCmSave {

namespace {

bool fitsFileBuffer(const QString& path)
{
    return path.toLocal8Bit().size() <= MaxPathBytes;
}

// The file buffer holds the initial name cut to its capacity.
QString fittedName(const QString& name)
{
    QString fitted = name;
    while (!fitsFileBuffer(fitted))
        fitted.chop(1);
    return fitted;
}

}

QString ShowSaveDialog(forms::SaveDialog& dialog, QWidget* owner, const QString& filter,
                       const QString& initialFolder, const QString& initialName, const QString& title)
{
    const QString chosen = dialog.GetSaveFileName(owner, filter, initialFolder, fittedName(initialName), title);
    return fitsFileBuffer(chosen) ? chosen : QString();
}

}
