#pragma once
#include "app/RefreshBatch.h"
#include "core/CardModel.h"
#include "core/Session.h"
#include "core/common/AppPaths.h"
#include "core/image/ImageBox.h"
#include "desktop/HelpMenu.h"
#include "desktop/StatusBar.h"
#include "desktop/TrayClicks.h"
#include "forms/CheckBox.h"
#include "forms/DriveListBox.h"
#include "forms/Layouts.h"
#include "forms/PictureBox.h"
#include "forms/Platform.h"
#include "forms/TextBox.h"
#include "services/BrowserPanes.h"
#include "services/Sockets.h"
#include "settings/SettingsStore.h"

#include <QGroupBox>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

struct CardsState;
class SingleInstance;
class LiveCards;

// The remembered folders of the folder dialog and the save dialog.
struct DlgPaths {
    QString strFolderDlg;
    QString strSaveDlg;
};

// The one main window, the view over the session and the card model: its controls, both
// menus and its state are its own; its procedures (the handlers the controls and menus call)
// are what others use. The flows they start (saving, copying, the help menu, the tray, the
// browser panes, the settings file) live in the other window folders, as small classes
// handed what they need.
class Form1 : public QMainWindow, private settings::SettingsWindow {
    Q_OBJECT
public:
    // exePath: the executable, whose folder is the application folder and whose base
    // name names the settings file.
    Form1(forms::Platform& platform, const QString& exePath, QWidget* parent = nullptr);
    ~Form1() override;

    // Outer geometry in twips and the window state (0 normal, 1 minimized, 2 maximized).
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    int WindowState() const;
    // Refuses (returns false) a state outside 0..2.
    bool setWindowState(int state);
    // The client area (below the menu bar) in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;
    QWidget* client() const { return m_client; }

    // Application lifecycle.
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void Form1_TimerENDFLAG_Timer();
    void MENU_FILE_END_Click();
    bool Unloaded() const { return m_unloaded; }

    // The window's state as its procedures left it.
    // 0 once an exit was asked for, 1 before.
    int EndFlag() const { return intEndFlag; }
    // 1 while the settings file is left as it is.
    int IniSkip() const { return intIniSkip; }
    // The result of the last step that keeps one (settings written at start, a document
    // handed to the desktop, the version box).
    qint32 LastResult() const { return lngRet; }
    // The program's folder, with "/" at its end.
    const QString& AppPath() const { return strAppPath; }
    // Where the folder dialog and the save dialog open next.
    const DlgPaths& DialogPaths() const { return dlgPaths; }
    // The normal window's bounds in whole twips, as the settings file keeps them.
    QRect NormalBounds() const { return {lngNormalLeft, lngNormalTop, lngNormalWidth, lngNormalHeight}; }
    // The card files as last looked at, and the card composed from them: what the preview
    // shows and what saving and copying write out.
    const core::CardModel& Model() const;
    // The user's choices: the controls write into them and are drawn from them.
    core::Session& Choices() { return session; }
    const QImage& ComposedCard() const;
    // The status bar along the window's bottom edge and the text it keeps.
    modStatusBar::StatusBar& Status() { return m_status; }

    // Card sources and preview.
    void RefreshPreview();
    void driveSD_Change();
    void chk3DSSD_Click();
    void cmdSDPATH_Click();
    void txtSDPATH_EditingFinished();
    void chkBMPUse_Click(int index);
    void txtQRText_Change();

    // Export.
    void MENU_FILE_SAVEAS_Click();
    void MENU_FILE_COPY_Click();

    // Settings file.
    bool LoadSettings();
    void SaveSettings();
    QString SettingsPath() const;

    // Desktop integration.
    void MENU_HELP_HELP_Click();
    void MENU_HELP_WWW_Click();
    void MENU_HELP_VERSION_Click();
    void TrayIcon_Activated(QSystemTrayIcon::ActivationReason reason);

    // Background services.
    void InitBrowserPanes();

signals:
    // Raised once the unload has finished and the window is released.
    void UnloadFinished();
    // Raised after each refresh of the sources and the preview.
    void PreviewRefreshed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    forms::Platform& platform;
    const QString exePath;

    // Main-window state.
    QString strAppPath;
    AppPaths appPaths;
    int intEndFlag = 1;
    int intIniSkip = 0;
    int intLogSave = 1;
    qint32 lngRet = 0;
    qint32 lngNormalLeft = 0;
    qint32 lngNormalTop = 0;
    qint32 lngNormalWidth = 0;
    qint32 lngNormalHeight = 0;
    DlgPaths dlgPaths;
    QString Tag;

    // Controls.
    std::array<QGroupBox*, 4> frameIndex{};
    forms::DriveListBox* driveSD = nullptr;
    forms::CheckBox* chk3DSSD = nullptr;
    forms::TextBox* txtSDPATH = nullptr;
    QPushButton* cmdSDPATH = nullptr;
    std::array<forms::PictureBox*, 3> picBMP{};
    std::array<forms::CheckBox*, 2> chkBMPUse{};
    forms::MultiLineTextBox* txtQRText = nullptr;
    forms::PictureBox* picPreview = nullptr;
    // Where the preview frame and picture sit: it grows with the window and scrolls, and
    // says what to do while there is no card to show.
    forms::PreviewArea* previewArea = nullptr;
    // The client area scrolls within the window where the screen is too small for it.
    QWidget* m_client = nullptr;
    forms::ClientScroller* m_clientScroller = nullptr;
    forms::ImageBox imgBMP;
    QPlainTextEdit* txtLOG = nullptr;
    forms::TextBox* WinSockText = nullptr;
    services::BrowserPanes WebIE;
    // A child of the window like the other controls, found by its name as they are; being a
    // member, it goes before the window does.
    QTimer Form1_TimerENDFLAG{this};

    QMenu* MENU_FILE = nullptr;
    QAction* MENU_FILE_SAVEAS = nullptr;
    QAction* MENU_FILE_COPY = nullptr;
    QAction* MENU_FILE_END = nullptr;
    QMenu* MENU_HELP = nullptr;
    QAction* MENU_HELP_HELP = nullptr;
    QAction* MENU_HELP_WWW = nullptr;
    QAction* MENU_HELP_VERSION = nullptr;

    const std::unique_ptr<CardsState> cards;
    RefreshBatch refreshBatch;
    std::optional<RefreshBatch::Scope> m_reading;
    // The user's choices, as the controls show them and the settings file gives and takes them.
    core::Session session;
    modStatusBar::StatusBar m_status{*this};
    modWinSock::WinSock m_winSock;
    settings::SettingsStore m_settingsFile;
    HelpMenu m_help;
    TrayClicks m_trayClicks;

    void createControls();
    void connectSession();
    void createMenus();
    void nameControls();
    void setFocusOrder();
    void layOutControls();
    // Ctrl+0, Ctrl with the wheel and the preview's context menu switch between the card at
    // 1:1 and fitted to the window; the choice is kept for the next start.
    void setUpPreviewViews();
    // Heights and caption room that follow the interface font, never below the designed ones.
    void fitControlsToFont();
    void describeControls();
    // The found/missing marks told to screen readers and the preview's hint, after a refresh.
    void followCardMarks();
    void rememberNormalBounds();
    void placeBrowserPanes();
    void loadSettingsWithRetry();
    bool anotherInstanceRunning();
    // Applies the usable placement to the window's geometry and to its remembered normal
    // bounds, so that what the settings file asked for and the window could not use is
    // also written back as applied.
    void keepWindowUsable();
    void unloadNow();
    void resizeWhileHidden();
    // The window's minimum size within what its screen leaves free.
    void fitToScreen();

    // Card sources and preview.
    // Draws the marks, the thumbnails and the preview from the card model, looking at no file.
    void ShowCards();
    // Chooses the drive list's first entry before anything reads or restores it.
    void SelectInitialDrive();
    // In SD-card mode a volume that holds the card wins over a chosen one that does not (the
    // drive the settings chose, or the one chosen before volumes came or went). In folder
    // mode the drive stays as the user left it.
    void SelectCardDrive();
    // The drive list reads the mounted volumes again, quietly.
    void readDrives();
    // The entry the drive list keeps once it has read the volumes again, maybe another.
    void followDriveList();
    // The folder follows the source choice; true when the session's folder changed, whose
    // change refreshes by itself.
    bool resolveSourceFolder();
    // The memo's band of the card drawn again from the session.
    void showMemo();
    // A folder the user chose or typed: the card is looked at again even when it is the
    // folder shown.
    void useFolder(const QString& folder);
    // The status mark of a frame (0 the folder, 1 the pages, 2 the QR image), from the model.
    QString cardMark(int frame) const;
    void refreshPageThumbnails();
    void refreshQrThumbnail();
    void composePreview();
    // What stops the card from being saved or copied now; "" when nothing does.
    QString previewWarning() const;
    // A folder or card files dropped onto the window, taken as the folder button would.
    void useDroppedFolder(const QString& folder);
    // Tells in the status bar, for a while, what the window takes when other files are dragged over it.
    void noteRefusedDrop();

    // Settings file.
    int DriveCount() const override;
    void ApplyWindowSetting(settings::Key key, double value) override;
    void TakeNormalBounds() override;
    settings::Snapshot SettingsSnapshot() const override;
    void BeginReading() override;
    void EndReading() override;
    // The controls drawn from the session.
    void showSession();

    // The twips last asked for on one axis, kept while the window stays at the pixels they
    // became, so that a value that is no whole number of pixels reads back as it was set.
    struct SetTwips {
        double twips = 0;
        int pixels = std::numeric_limits<int>::min();
        double read(int pixelsNow) const;
    };
    SetTwips m_left, m_top, m_width, m_height;

    std::array<QLayout*, 3> m_frameContents{};
    std::array<QString, 3> m_describedMarks;

    std::unique_ptr<SingleInstance> m_instance;
    // Another instance runs: this start is refused and leaves every file alone.
    bool m_refused = false;
    bool m_unloading = false;
    bool m_unloaded = false;
    bool m_closeAllowed = false;
    // Start-up is over: the normal bounds follow the user's moves and resizes.
    bool m_followUser = false;
    QPointer<LiveCards> m_liveCards;
};
