#include "desktop/StatusBar.h"

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace modStatusBar {

QPointer<QStatusBar> lngStatusBarHwnd;
QString strStatusBarText;

namespace {
const QString Tab = QStringLiteral("\t");

QLabel* part(QStatusBar* bar)
{
    return bar ? bar->findChild<QLabel*>(QStringLiteral("part0")) : nullptr;
}

QString chooseText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (text == Tab)
        return strStatusBarText;
    strStatusBarText = text;
    return text;
}

// The note on show and the text it stands in front of.
struct PassingNote {
    QPointer<QTimer> timer;
    QString note;
    QString before;
};
PassingNote passing;
}

int CreateStatusBar(QMainWindow& owner, const QString& text)
{
    auto* bar = new QStatusBar(&owner);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    auto* label = new QLabel(text, bar);
    label->setObjectName(QStringLiteral("part0"));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(label, 1);
    // QMainWindow docks its status bar along the bottom across the full width.
    owner.setStatusBar(bar);
    lngStatusBarHwnd = bar;
    return 0;
}

int SetStatusText(QMainWindow& owner, const QString& text)
{
    const QString shown = chooseText(text);
    QStatusBar* bar = lngStatusBarHwnd;
    if (QLabel* label = part(bar)) {
        label->setText(shown);
        if (bar->parentWidget() == &owner)
            owner.layout()->activate();
    }
    return 0;
}

void DestroyStatusBar()
{
    QStatusBar* bar = lngStatusBarHwnd;
    if (!bar)
        return;
    // Detach it from the window's layout first, then release it at once.
    if (auto* owner = qobject_cast<QMainWindow*>(bar->parentWidget()))
        owner->setStatusBar(nullptr);
    delete bar;
}

void ShowPassingNote(QMainWindow& owner, const QString& note, std::chrono::milliseconds shownFor)
{
    if (!passing.timer) {
        passing.timer = new QTimer(&owner);
        passing.timer->setSingleShot(true);
        QObject::connect(passing.timer, &QTimer::timeout, &owner, [&owner] {
            if (strStatusBarText == passing.note)
                SetStatusText(owner, passing.before);
        });
    }
    if (!passing.timer->isActive() || strStatusBarText != passing.note)
        passing.before = strStatusBarText;
    passing.note = note;
    SetStatusText(owner, note);
    passing.timer->start(shownFor);
}

QString StatusText()
{
    QLabel* label = part(lngStatusBarHwnd);
    return label ? label->text() : QString();
}

}
