/*
 * Stands in for a web-browser pane with a plain widget that fetches nothing: a navigation is a
 * fixed series of signals raised inside Navigate, with the address stored midway. Positions are
 * converted between twips and pixels on each call, so the widget's own geometry is the only copy.
 * The blank page is built here too and handed to the scratch-file writer.
 */
#include "services/BrowserPane.h"

#include "core/common/SafeWrite.h"
#include "forms/Twips.h"

namespace services {

BrowserPane::BrowserPane(int index, QWidget* parent) : QWidget(parent), m_index(index)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BrowserPane::Navigate(const QString& url)
{
    // Directly connected handlers run before emit returns and write their veto through this
    // reference. A cancelled navigation keeps the old location and raises no further signals.
    bool cancel = false;
    emit BeforeNavigate2(m_index, Object(), url, 0, QString(), QByteArray(), QString(), cancel);
    if (cancel)
        return;
    m_location = url;
    emit StatusTextChange(m_index, QString());
    emit TitleChange(m_index, QString());
    emit DocumentComplete(m_index, Object(), url);
}

bool BrowserPane::TabStop() const
{
    return focusPolicy() & Qt::TabFocus;
}

void BrowserPane::setTabStop(bool tabStop)
{
    // StrongFocus contains the TabFocus bit, so TabStop then reads back true.
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

double BrowserPane::Top() const
{
    return forms::PixelsToTwips(y());
}

double BrowserPane::Left() const
{
    return forms::PixelsToTwips(x());
}

void BrowserPane::setTop(double twips)
{
    move(x(), forms::TwipsToPixels(twips));
}

void BrowserPane::setLeft(double twips)
{
    move(forms::TwipsToPixels(twips), y());
}

void BrowserPane::ZOrder(int position)
{
    if (position == 0)
        raise();
    else
        lower();
}

QByteArray BlankPage()
{
    static constexpr const char* lines[] = {
        "<html>",
        "<head>",
        R"(<meta http-equiv="Pragma" content="no-cache">)",
        R"(<meta http-equiv="Cache-Control" content="no-cache">)",
        R"(<meta http-equiv="Expires" content="Thu, 01 Dec 1994 16:00:00 GMT">)",
        R"(<meta http-equiv="Content-Type" content="text/html; charset=Shift-JIS">)",
        "<title></title>",
        "</head>",
        "<body>",
        "",
        "</body>",
        "</html>",
    };
    QByteArray page;
    for (const char* line : lines)
        page += QByteArray(line) + "\r\n";
    return page;
}

void WriteBlankPage(const QString& path)
{
    SafeWrite::WriteScratchFile(path, BlankPage());
}

}
