/*
 * Builds a one-label status bar in the owner window and remembers the last real text apart from
 * what the label shows. Later texts, passing notes included, go through SetStatusText and
 * chooseText, so comparing the remembered text with the note tells notePassed whether anything
 * newer was set. The label is looked up by its object name, so creation and lookup must use the
 * same one.
 */
#include "desktop/StatusBar.h"

#include "forms/Accessibility.h"

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>

namespace modStatusBar {

namespace {
const QString Tab = QStringLiteral("\t");

QLabel* part(QStatusBar* bar)
{
    return bar ? bar->findChild<QLabel*>(QStringLiteral("part0")) : nullptr;
}
}

StatusBar::StatusBar(QMainWindow& owner) : m_owner(owner)
{
    m_noteTimer.setSingleShot(true);
    // The timer is also the connection's context, so the callback cannot outlive this object.
    QObject::connect(&m_noteTimer, &QTimer::timeout, &m_noteTimer, [this] { notePassed(); });
}

QString StatusBar::chooseText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (text == Tab)
        return strStatusBarText;
    strStatusBarText = text;
    return text;
}

int StatusBar::CreateStatusBar(const QString& text)
{
    auto* bar = new QStatusBar(&m_owner);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    auto* label = new QLabel(text, bar);
    label->setObjectName(QStringLiteral("part0"));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(label, 1);
    // QMainWindow docks its status bar along the bottom across the full width.
    m_owner.setStatusBar(bar);
    lngStatusBarHwnd = bar;
    return 0;
}

int StatusBar::SetStatusText(const QString& text)
{
    const QString shown = chooseText(text);
    QStatusBar* bar = lngStatusBarHwnd;
    if (QLabel* label = part(bar)) {
        label->setText(shown);
        // Lays the window out now rather than when the event loop next gets to it.
        if (bar->parentWidget() == &m_owner)
            m_owner.layout()->activate();
    }
    return 0;
}

void StatusBar::DestroyStatusBar()
{
    QStatusBar* bar = lngStatusBarHwnd;
    if (!bar)
        return;
    // Detach it from the window's layout first, then release it at once.
    if (bar->parentWidget() == &m_owner)
        m_owner.setStatusBar(nullptr);
    // Deleting the bar clears the QPointer, so a second call returns early and later lookups find
    // no label.
    delete bar;
}

void StatusBar::ShowPassingNote(const QString& note, std::chrono::milliseconds shownFor)
{
    // A note replacing one still on show keeps the earlier m_beforeNote: after "Ready", note A and
    // then note B, the text brought back is "Ready", not A.
    if (!m_noteTimer.isActive() || strStatusBarText != m_note)
        m_beforeNote = strStatusBarText;
    m_note = note;
    SetStatusText(note);
    // A screen reader hears of the note where the user is, not only in the bar.
    forms::Announce(note);
    m_noteTimer.start(shownFor);
}

void StatusBar::notePassed()
{
    if (strStatusBarText == m_note)
        SetStatusText(m_beforeNote);
}

QStatusBar* StatusBar::Bar() const
{
    return lngStatusBarHwnd;
}

QString StatusBar::StatusText() const
{
    QLabel* label = part(lngStatusBarHwnd);
    return label ? label->text() : QString();
}

}
