/*
 * Carries out the form's menu and tray actions by handing each one to a helper together with the
 * form's current state. Saving and copying both read the composed card and the warning text at the
 * moment of the click, so the two commands work from the same picture and the same checks.
 * InitBrowserPanes gets the browser pane's blank page ready and loads it.
 */
#include "app/Form1.h"

#include "cards/CardsState.h"
#include "core/common/Constants.h"
#include "core/common/Files.h"
#include "export/CopyCard.h"
#include "export/PreviewChecks.h"
#include "export/SaveAs.h"

#include <QUrl>

const core::CardModel& Form1::Model() const
{
    return cards->model;
}

const QImage& Form1::ComposedCard() const
{
    return cards->card.Card().Image();
}

QString Form1::previewWarning() const
{
    return PreviewWarning(cards->model, session.Pages());
}

void Form1::MENU_FILE_SAVEAS_Click()
{
    SaveAs({platform, this, appPaths, dlgPaths.strSaveDlg, previewWarning(), ComposedCard()});
}

void Form1::MENU_FILE_COPY_Click()
{
    CopyCard(platform.messages, previewWarning(), ComposedCard(),
             [this](const QString& text, std::chrono::seconds time) { m_status.ShowPassingNote(text, time); });
}

void Form1::MENU_HELP_HELP_Click()
{
    m_help.ShowReadMe(strAppPath);
}

void Form1::MENU_HELP_WWW_Click()
{
    m_help.ShowHomePage();
}

void Form1::MENU_HELP_VERSION_Click()
{
    m_help.ShowVersion(Tag);
}

void Form1::TrayIcon_Activated(QSystemTrayIcon::ActivationReason reason)
{
    m_trayClicks.Activated(reason, *MENU_FILE);
}

void Form1::InitBrowserPanes()
{
    // Only the interval, 100 ms, is set here; the timer is left stopped.
    Form1_TimerENDFLAG.stop();
    Form1_TimerENDFLAG.setInterval(100);
    const QString page = appPaths.tempFolder + Constants::BlankPageFile;
    // A refused start shows no page and leaves the running instance's page alone.
    if (!m_refused && !PathFileExists(page))
        services::WriteBlankPage(page);
    WebIE.Load(page, ScaleWidth(), ScaleHeight());
}
