/*
 * Moves state between the form, its session and the settings file. For loading, m_settingsFile
 * gets both the session and the form; the form takes the window's values through
 * ApplyWindowSetting, while BeginReading and EndReading hold preview refreshes back. showSession
 * brings the controls in line with the session, and SaveSettings writes what SettingsSnapshot
 * gathers.
 */
#include "app/Form1.h"

#include <cmath>

using settings::Key;

settings::Snapshot Form1::SettingsSnapshot() const
{
    settings::Snapshot s;
    s.left = Left();
    s.top = Top();
    s.width = Width();
    s.height = Height();
    // These are the stored normal bounds, not the live geometry above; TakeNormalBounds copies the
    // one into the other.
    s.normalLeft = lngNormalLeft;
    s.normalTop = lngNormalTop;
    s.normalWidth = lngNormalWidth;
    s.normalHeight = lngNormalHeight;
    s.windowState = WindowState();
    s.logSave = intLogSave;
    s.driveSd = session.DriveIndex();
    s.sd3ds = session.SourceMode();
    s.sdPath = session.Folder();
    s.bmpUse1 = session.Pages().page1;
    s.bmpUse2 = session.Pages().page2;
    s.qrText = session.Memo();
    return s;
}

namespace {

qint32 WholeTwips(double twips)
{
    // Rounds instead of cutting off: 1500.6 becomes 1501, where a plain cast would give 1500.
    return static_cast<qint32>(std::nearbyint(twips));
}

}

void Form1::TakeNormalBounds()
{
    lngNormalLeft = WholeTwips(Left());
    lngNormalTop = WholeTwips(Top());
    lngNormalWidth = WholeTwips(Width());
    lngNormalHeight = WholeTwips(Height());
}

int Form1::DriveCount() const
{
    return driveSD->ListCount();
}

void Form1::ApplyWindowSetting(Key key, double value)
{
    switch (key) {
    case Key::WindowX: setLeft(value); return;
    case Key::WindowY: setTop(value); return;
    case Key::WindowW: setWidth(value); return;
    case Key::WindowH: setHeight(value); return;
    case Key::WindowMode: setWindowState(static_cast<int>(value)); return;
    case Key::LogSave: intLogSave = static_cast<int>(value); return;
    default: return;
    }
}

// The controls that the lines change refresh the preview once, at the end.
void Form1::BeginReading()
{
    // Opens a batch that lasts until EndReading destroys it; RefreshPreview then runs once, and
    // only if a refresh was held back meanwhile.
    m_reading.emplace(refreshBatch, [this] { RefreshPreview(); });
}

void Form1::EndReading()
{
    m_reading.reset();
}

// Only a value that differs is assigned: an assignment raises the control's change handling,
// which writes the same value back and so changes nothing.
void Form1::showSession()
{
    // The drive list and the folder controls exclude each other: only those of the current source
    // can be used.
    driveSD->setEnabled(session.FromDrive());
    txtSDPATH->setEnabled(!session.FromDrive());
    cmdSDPATH->setEnabled(!session.FromDrive());
    if (driveSD->ListIndex() != session.DriveIndex())
        driveSD->setListIndex(session.DriveIndex());
    if (chk3DSSD->Value() != session.SourceMode())
        chk3DSSD->setValue(session.SourceMode());
    if (txtSDPATH->text() != session.Folder())
        txtSDPATH->setText(session.Folder());
    if (chkBMPUse[0]->Value() != session.Pages().page1)
        chkBMPUse[0]->setValue(session.Pages().page1);
    if (chkBMPUse[1]->Value() != session.Pages().page2)
        chkBMPUse[1]->setValue(session.Pages().page2);
    if (txtQRText->Text() != session.Memo())
        txtQRText->setText(session.Memo());
}

QString Form1::SettingsPath() const
{
    return m_settingsFile.Path();
}

bool Form1::LoadSettings()
{
    return m_settingsFile.Load(session, *this);
}

void Form1::SaveSettings()
{
    // With this flag at 1, the settings file is left as it is.
    if (intIniSkip == 1)
        return;
    m_settingsFile.Save(SettingsSnapshot());
}
