/*
 * Checks forms::ChooseSaveName against a real QFileDialog. The call does not return until the
 * dialog is closed, so each test first arms a timer that waits for the dialog, types a name and
 * accepts or rejects it from within the running event loop. What the dialog showed is copied into
 * local variables and compared after the call has returned.
 */
#include "forms/FileDialogs.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

const QString Filter = QStringLiteral("PNGファイル(*.png)") + QChar(0) + QStringLiteral("*.png") + QChar(0) +
                       QStringLiteral("全てのファイル(*.*)") + QChar(0) + QStringLiteral("*.*") + QChar(0);

// Gives nullptr while no visible window of this kind exists; hidden ones are passed over.
template <typename W>
W* visibleTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Runs act on the first visible widget of kind W once it shows.
template <typename W>
void whenShown(std::function<void(W*)> act)
{
    // The timer has to outlive this function, which returns before the first tick. It therefore
    // lives on the heap, and the lambda holds its own copies of the pointer and of act.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (W* widget = visibleTopLevel<W>()) {
            // The timer is stopped before act runs. act may open a message box with an event loop
            // of its own, and a timer still running would call act a second time from there.
            poll->deleteLater();
            poll->stop();
            act(widget);
        }
    });
    poll->start(10);
}

void typeName(QFileDialog* dialog, const QString& name)
{
    // This is the object name inside Qt's own widget dialog; a native dialog would have no such
    // child.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

QString ask(const QString& folder, const QString& name)
{
    return forms::ChooseSaveName(nullptr, Filter, folder, name, QStringLiteral("保存 - Mosaiko"));
}

TEST(ChooseSaveName, OpensInTheFolderWithTheNameAndReturnsWhatWasTypedWithoutExtension)
{
    TempFolder folder;
    QString shownFolder, shownName, shownTitle, suffix;
    QStringList filters;
    // Starts as true so that the final check fails if the dialog never appeared.
    bool asksAboutOverwrite = true;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        shownFolder = dialog->directory().absolutePath();
        shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        shownTitle = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        asksAboutOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        typeName(dialog, QStringLiteral("card"));
        QMetaObject::invokeMethod(dialog, "accept");
    });

    const QString chosen = ask(folder.path() + QLatin1Char('/'), QStringLiteral("SQ4GCARD.png"));

    EXPECT_EQ(chosen, folder.file(QStringLiteral("card")));
    EXPECT_EQ(shownFolder, folder.path());
    EXPECT_EQ(shownName, QStringLiteral("SQ4GCARD.png"));
    EXPECT_EQ(shownTitle, QStringLiteral("保存 - Mosaiko"));
    EXPECT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters.value(0).startsWith(QStringLiteral("PNGファイル(*.png)")));
    // The pattern *.* reaches the dialog as *, which also matches names without a dot.
    EXPECT_TRUE(filters.value(1).endsWith(QStringLiteral("(*)")));
    // With a default suffix the dialog would complete "card" itself, and the name would not come
    // back as typed.
    EXPECT_TRUE(suffix.isEmpty());
    EXPECT_FALSE(asksAboutOverwrite);
}

TEST(ChooseSaveName, AcceptsAnExistingFileWithoutAQuestion)
{
    TempFolder folder;
    folder.write(QStringLiteral("card.png"), "old");
    whenShown<QFileDialog>([](QFileDialog* dialog) {
        typeName(dialog, QStringLiteral("card.png"));
        QMetaObject::invokeMethod(dialog, "accept");
    });

    EXPECT_EQ(ask(folder.path(), QStringLiteral("SQ4GCARD.png")), folder.file(QStringLiteral("card.png")));
    // The file exists, yet no box may be left open: asking about overwriting is the save command's
    // task.
    EXPECT_EQ(visibleTopLevel<QMessageBox>(), nullptr);
}

TEST(ChooseSaveName, StaysOpenWhenTheFolderDoesNotExistAndCancelGivesNothing)
{
    TempFolder folder;
    bool stayedOpen = false;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        // Armed before accept is invoked, because the warning about the missing folder blocks
        // inside that call. Once the warning is closed the file dialog must still be visible;
        // rejecting it then lets ask return an empty string.
        whenShown<QMessageBox>([&stayedOpen, dialog](QMessageBox* warning) {
            warning->done(QMessageBox::Ok);
            stayedOpen = dialog->isVisible();
            dialog->reject();
        });
        typeName(dialog, QStringLiteral("missing/card.png"));
        QMetaObject::invokeMethod(dialog, "accept");
    });

    EXPECT_EQ(ask(folder.path(), QStringLiteral("SQ4GCARD.png")), QString());
    EXPECT_TRUE(stayedOpen);
}

}
