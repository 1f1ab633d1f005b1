#include "core/Session.h"

namespace core {

const QString Session::DefaultMemo = QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。");

template <typename T>
void Session::update(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void Session::setSourceMode(int value)
{
    update(m_sourceMode, value);
}

void Session::setDriveIndex(int index)
{
    update(m_driveIndex, index);
}

void Session::setFolder(const QString& folder)
{
    update(m_folder, folder);
}

void Session::setPage1(int value)
{
    update(m_pages.page1, value);
}

void Session::setPage2(int value)
{
    update(m_pages.page2, value);
}

void Session::setMemo(const QString& memo)
{
    update(m_memo, memo);
}

}
