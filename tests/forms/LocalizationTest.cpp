/*
 * Checks that message boxes, the save dialog, text field menus and the font appear in Japanese,
 * reading the texts from the live widgets. A modal dialog blocks the test that opens it, so
 * WhenShown has to be called first: its timer fires inside the dialog's own event loop, lets a
 * callback copy the texts, and rejects the dialog. Only then does the blocking call return, and
 * the copied texts are compared.
 */
#include "forms/FileDialogs.h"
#include "forms/Localization.h"
#include "forms/MessageBoxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Hands the modal dialog of kind T to `look` as soon as it shows, then closes it as Esc does.
template <typename T>
void WhenShown(std::function<void(T*)> look)
{
    // The timer has no parent and lives until it has met its dialog. A tick that finds no modal
    // widget, or one of another kind, just waits for the next.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before `look` runs, so no further tick can handle the same dialog. The timer is
        // inside its own signal here, hence deleteLater instead of delete.
        poll->stop();
        poll->deleteLater();
        look(dialog);
        // Rejecting ends the dialog's event loop; the callers see it as vbCancel or an empty file
        // name.
        dialog->reject();
    });
    poll->start();
}

QStringList ButtonTexts(const QList<QAbstractButton*>& buttons)
{
    QStringList texts;
    for (const QAbstractButton* button : buttons)
        texts << button->text();
    return texts;
}

}

TEST(Localization, QuestionsAnswerInJapanese)
{
    QStringList texts;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        // Each button is fetched by its role, so the order of the texts does not depend on the
        // platform's button layout.
        for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << box->button(button)->text();
    });
    forms::QtMessageBoxes messages;
    EXPECT_EQ(messages.MsgBox(QStringLiteral("上書きしてもいいですか？"), forms::vbYesNoCancel | forms::vbExclamation,
                              QStringLiteral("Mosaiko")),
              forms::vbCancel);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"), QStringLiteral("キャンセル")}));
}

TEST(Localization, SaveDialogSpeaksJapanese)
{
    QTemporaryDir folder;
    QStringList buttons;
    QStringList labels;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        buttons = ButtonTexts(dialog->findChild<QDialogButtonBox*>()->buttons());
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
    });
    const QString filter = QStringLiteral("PNGファイル(*.png)") + QChar(0) + QStringLiteral("*.png") + QChar(0);
    EXPECT_EQ(forms::ChooseSaveName(nullptr, filter, folder.path(), QStringLiteral("SQ4GCARD.png"), QStringLiteral("保存")),
              QString());
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("保存(&S)"), QStringLiteral("キャンセル")}));
    EXPECT_TRUE(labels.contains(QStringLiteral("ファイル名(&N):"))) << labels.join(u'|').toStdString();
}

TEST(Localization, TextFieldMenusAndTheFontAreJapanese)
{
    QPlainTextEdit memo;
    const std::unique_ptr<QMenu> menu(memo.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text().section(u'\t', 0, 0);  // without the shortcut
    EXPECT_TRUE(texts.contains(QStringLiteral("元に戻す(&U)"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("貼り付け(&P)"))) << texts.join(u'|').toStdString();

    // QFontInfo tells which font is really used, whereas QFont would only repeat the one asked
    // for. A font that is not installed therefore fails here.
    EXPECT_EQ(QFontInfo(memo.font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(QFontInfo(memo.font()).pixelSize(), 12);
}
