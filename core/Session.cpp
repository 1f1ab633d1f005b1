/*
 * Stores the user's choices and signals only real changes. Each setter passes through assign,
 * which tells whether the value differed, and hands the result to announce, which emits. The
 * fields are stored before the first signal, so a slot reads the new state.
 */
#include "core/Session.h"

namespace core {

const QString Session::DefaultMemo = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");

template <typename T>
bool Session::assign(T& field, const T& value)
{
    // An equal value raises no signal, so a slot that writes back what it just read starts no
    // loop.
    if (field == value)
        return false;
    field = value;
    return true;
}

bool Session::assignPages(PageChoice pages)
{
    // Two statements, because joining the calls with || would skip page2 whenever page1 changed.
    const bool page1 = assign(m_pages.page1, pages.page1);
    const bool page2 = assign(m_pages.page2, pages.page2);
    return page1 || page2;
}

void Session::announce(bool sources, bool memo)
{
    if (sources)
        emit sourcesChanged();
    if (memo)
        emit memoChanged();
    if (sources || memo)
        emit changed();
}

void Session::setSourceMode(int value)
{
    announce(assign(m_sourceMode, value), false);
}

void Session::setDriveIndex(int index)
{
    announce(assign(m_driveIndex, index), false);
}

void Session::setFolder(const QString& folder)
{
    announce(assign(m_folder, folder), false);
}

void Session::setPage1(int value)
{
    setPages({value, m_pages.page2});
}

void Session::setPage2(int value)
{
    setPages({m_pages.page1, value});
}

void Session::setPages(PageChoice pages)
{
    announce(assignPages(pages), false);
}

void Session::setMemo(const QString& memo)
{
    announce(false, assign(m_memo, memo));
}

void Session::setChoices(const Session& other)
{
    bool sources = assign(m_sourceMode, other.m_sourceMode);
    // assign stands left of || so that it still runs when sources is already true.
    sources = assign(m_driveIndex, other.m_driveIndex) || sources;
    sources = assign(m_folder, other.m_folder) || sources;
    sources = assignPages(other.m_pages) || sources;
    announce(sources, assign(m_memo, other.m_memo));
}

}
