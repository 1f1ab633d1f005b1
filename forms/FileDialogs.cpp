#include "forms/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace forms {

QString QtFolderDialog::BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder)
{
    QFileDialog dialog(owner, QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir(dialog.selectedFiles().first()).absolutePath();
}

namespace {

// "desc\0pattern\0desc\0pattern\0" into Qt's "desc (pattern);;desc (pattern)". The
// descriptions are shown as given; "*.*" means every file, as Qt's "*" does.
QStringList qtFilters(const QString& filter)
{
    const QStringList parts = filter.split(QChar(0), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], pattern.replace(';', ' '));
    }
    return filters;
}

// A save dialog that insists that the chosen folder exists.
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && !QFileInfo(chosen.first()).absoluteDir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QFileInfo(chosen.first()).absolutePath() +
                                     QStringLiteral("\nフォルダーが存在しません。フォルダー名を確認してください。"));
            return;
        }
        QFileDialog::accept();
    }
};

}

QString QtSaveDialog::GetSaveFileName(QWidget* owner, const QString& filter, const QString& initialFolder,
                                      const QString& initialName, const QString& title)
{
    SaveFileDialog dialog(owner, title, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog |
                      QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtFilters(filter));
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

}
