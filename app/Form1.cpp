#include "app/Form1.h"

#include "app/SingleInstance.h"
#include "cards/CardDrop.h"
#include "cards/CardsState.h"
#include "cards/LiveCards.h"
#include "cards/MemoFit.h"
#include "core/common/Constants.h"
#include "core/common/Files.h"
#include "core/common/SafeWrite.h"
#include "core/common/VersionTag.h"
#include "desktop/AppIcon.h"
#include "desktop/TrayIcon.h"
#include "forms/Accessibility.h"
#include "forms/Localization.h"
#include "forms/Twips.h"
#include "services/BrowserPane.h"
#include "services/Sockets.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

using forms::TwipRect;
using forms::TwipsToPixels;
using forms::PixelsToTwips;

namespace {

template <typename W>
W* place(W* widget, double left, double top, double width, double height)
{
    widget->setGeometry(TwipRect(left, top, width, height));
    return widget;
}

qint32 roundHalfEven(double value)
{
    return static_cast<qint32>(std::nearbyint(value));
}

// The program's folder, with "/" at its end.
QString ProgramFolder(const QString& exePath)
{
    QString folder = QFileInfo(exePath).absolutePath();
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// Every control carries its name, as Qt finds widgets by; a member of a control array its
// index as well.
void Name(QObject* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
}

template <typename Control, std::size_t N>
void Name(const std::array<Control*, N>& controls, const char* name)
{
    for (std::size_t i = 0; i < N; ++i) {
        Name(controls[i], name);
        controls[i]->setProperty("Index", int(i));
    }
}

}

Form1::Form1(forms::Platform& platform, const QString& exePath, QWidget* parent)
    : QMainWindow(parent), platform(platform), exePath(exePath), strAppPath(ProgramFolder(exePath)),
      appPaths(AppPaths::ForProgramFolder(strAppPath)), cards(std::make_unique<CardsState>()),
      m_settingsFile(appPaths.settingsFolder + QFileInfo(exePath).completeBaseName() + QStringLiteral(".ini"),
                     platform.messages),
      m_help(platform, lngRet), m_trayClicks(*this, platform.tray, [this] { return Unloaded(); })
{
    setWindowIcon(AppIcon());
    auto* area = new forms::ControlArea;
    m_client = area;
    m_clientScroller = new forms::ClientScroller(m_client, this);
    setCentralWidget(m_clientScroller);
    // The area scrolls in the window and takes its size after it: the panes follow it.
    connect(area, &forms::ControlArea::resized, this, [this] {
        if (WindowState() != 1)
            placeBrowserPanes();
        if (services::BrowserPane* pane99 = WebIE.Find(99))
            pane99->move(client()->width(), pane99->y());
    });
    createControls();
    SelectInitialDrive();
    connectSession();
    createMenus();
    setUpPreviewViews();
    setFocusOrder();
    nameControls();
    new CardDrop(*this, [this](const QString& folder) { useDroppedFolder(folder); }, [this] { noteRefusedDrop(); });
    resize(TwipsToPixels(14115), TwipsToPixels(10860) + menuBar()->sizeHint().height());
    // Lay the window out now, so that the client area has its size (and follows every
    // resize) before the window is first shown.
    layout()->activate();
    Form1_TimerENDFLAG.setInterval(100);
    connect(&Form1_TimerENDFLAG, &QTimer::timeout, this, &Form1::Form1_TimerENDFLAG_Timer);
    connect(this, &Form1::PreviewRefreshed, this, &Form1::followCardMarks);
}

Form1::~Form1() = default;

void Form1::nameControls()
{
    Name(frameIndex, "frameIndex");
    Name(driveSD, "driveSD");
    Name(chk3DSSD, "chk3DSSD");
    Name(txtSDPATH, "txtSDPATH");
    Name(cmdSDPATH, "cmdSDPATH");
    Name(picBMP, "picBMP");
    Name(chkBMPUse, "chkBMPUse");
    Name(txtQRText, "txtQRText");
    Name(picPreview, "picPreview");
    Name(previewArea, "previewArea");
    Name(txtLOG, "txtLOG");
    Name(WinSockText, "WinSockText");
    Name(WebIE.Pane(0), "WebIE");
    Name(&Form1_TimerENDFLAG, "Form1_TimerENDFLAG");
    Name(MENU_FILE, "MENU_FILE");
    Name(MENU_FILE_SAVEAS, "MENU_FILE_SAVEAS");
    Name(MENU_FILE_COPY, "MENU_FILE_COPY");
    Name(MENU_FILE_END, "MENU_FILE_END");
    Name(MENU_HELP, "MENU_HELP");
    Name(MENU_HELP_HELP, "MENU_HELP_HELP");
    Name(MENU_HELP_WWW, "MENU_HELP_WWW");
    Name(MENU_HELP_VERSION, "MENU_HELP_VERSION");
}

void Form1::createControls()
{
    QWidget* area = client();
    // The frames come first so that they lie beneath every other control.
    frameIndex[0] = new QGroupBox(QStringLiteral("－：世界樹の迷宮IVのギルドカード画像が存在するパスの指定"), area);
    frameIndex[1] = new QGroupBox(QStringLiteral("－：世界樹の迷宮IVのギルドカード画像(画像は縮小表示しています)"), area);
    frameIndex[2] = new QGroupBox(QStringLiteral("－：世界樹の迷宮IVのギルドカードQR画像(画像は縮小表示しています)"), area);
    frameIndex[3] = place(new QGroupBox(QStringLiteral("作成される画像のプレビュー(保存される画像は途切れません)"), area),
                          6360, 0, 6255, 375);

    driveSD = new forms::DriveListBox(area);
    chk3DSSD = new forms::CheckBox(QStringLiteral("↑のドライブに3DSのSDカードを挿入している場合はチェック(自動設定)"), area);
    chk3DSSD->setValue(1);
    txtSDPATH = new forms::TextBox(Constants::SdSubPath, area);
    txtSDPATH->setEnabled(false);
    cmdSDPATH = new QPushButton(QStringLiteral("..."), area);
    cmdSDPATH->setEnabled(false);

    // The picture boxes keep the sizes they are given; the layout only places them.
    picBMP[0] = place(new forms::PictureBox(area), 120, 1680, 6060, 3660);
    chkBMPUse[0] = new forms::CheckBox(QStringLiteral("↑の画像(ギルドカード1/2)を合成に使う場合はチェック"), area);
    picBMP[1] = place(new forms::PictureBox(area), 120, 4800, 6060, 3660);
    chkBMPUse[1] = new forms::CheckBox(QStringLiteral("↑の画像(ギルドカード2/2)を合成に使う場合はチェック"), area);
    picBMP[2] = place(new forms::PictureBox(area), 120, 8280, 4065, 4065);
    txtQRText = new forms::MultiLineTextBox(area);
    picPreview = place(new forms::PictureBox(area), 6480, 240, 6015, 8655);
    // The preview shows the card, which is drawn in its own font whatever the desktop's.
    picPreview->setFont(forms::CardFont());
    imgBMP.setWidth(4500);
    imgBMP.setHeight(2700);

    txtLOG = place(new QPlainTextEdit(area), 10440, 1920, 3495, 855);
    txtLOG->setReadOnly(true);
    txtLOG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WinSockText = place(new forms::TextBox(QStringLiteral("WinSockText"), area), 10440, 120, 1095, 270);
    WebIE.setFirst(place(new services::BrowserPane(0, area), 10440, 600, 3495, 1215));
    WebIE.Pane(0)->setVisible(false);

    // The memo box lies on top of the QR thumbnail where they overlap.
    txtQRText->raise();
    layOutControls();
    describeControls();

    connect(driveSD, &forms::DriveListBox::Change, this, &Form1::driveSD_Change);
    connect(chk3DSSD, &forms::CheckBox::Click, this, &Form1::chk3DSSD_Click);
    connect(cmdSDPATH, &QPushButton::clicked, this, &Form1::cmdSDPATH_Click);
    connect(txtSDPATH, &QLineEdit::editingFinished, this, &Form1::txtSDPATH_EditingFinished);
    for (int i = 0; i < 2; ++i)
        connect(chkBMPUse[i], &forms::CheckBox::Click, this, [this, i] { chkBMPUse_Click(i); });
    connect(txtQRText, &forms::MultiLineTextBox::Change, this, &Form1::txtQRText_Change);
}

// From here on, what the user chooses is drawn into the controls and refreshes the card.
void Form1::connectSession()
{
    connect(&session, &core::Session::sourcesChanged, this, &Form1::RefreshPreview);
    connect(&session, &core::Session::memoChanged, this, &Form1::showMemo);
    connect(&session, &core::Session::changed, this, &Form1::showSession);
    // The list reads the volumes again by itself too (opening it, a volume answering again).
    connect(driveSD->model(), &QAbstractItemModel::rowsInserted, this, &Form1::followDriveList, Qt::QueuedConnection);
    showSession();
}

void Form1::createMenus()
{
    MENU_FILE = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    MENU_FILE_SAVEAS = MENU_FILE->addAction(QStringLiteral("プレビューのギルドカード画像に名前を付けて保存(&A)..."),
                                            QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+C stays with the text fields.
    MENU_FILE_COPY = MENU_FILE->addAction(QStringLiteral("プレビューの画像をクリップボードにコピー(&C)"),
                                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    MENU_FILE->addSeparator();
    MENU_FILE_END = MENU_FILE->addAction(QStringLiteral("終了(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    MENU_HELP = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    MENU_HELP_HELP = MENU_HELP->addAction(QStringLiteral("ヘルプ ReadMe.txt(&H)..."));
    MENU_HELP_HELP->setShortcut(QKeySequence(Qt::Key_F1));
    MENU_HELP_HELP->setShortcutContext(Qt::ApplicationShortcut);
    MENU_HELP_WWW = MENU_HELP->addAction(QStringLiteral("ホームページ(&W)..."));
    MENU_HELP->addSeparator();
    MENU_HELP_VERSION = MENU_HELP->addAction(QStringLiteral("バージョン情報(&A)..."));

    connect(MENU_FILE_SAVEAS, &QAction::triggered, this, &Form1::MENU_FILE_SAVEAS_Click);
    connect(MENU_FILE_COPY, &QAction::triggered, this, &Form1::MENU_FILE_COPY_Click);
    connect(MENU_FILE_END, &QAction::triggered, this, &Form1::MENU_FILE_END_Click);
    connect(MENU_HELP_HELP, &QAction::triggered, this, &Form1::MENU_HELP_HELP_Click);
    connect(MENU_HELP_WWW, &QAction::triggered, this, &Form1::MENU_HELP_WWW_Click);
    connect(MENU_HELP_VERSION, &QAction::triggered, this, &Form1::MENU_HELP_VERSION_Click);
}

void Form1::setFocusOrder()
{
    const QList<QWidget*> order{driveSD,      chk3DSSD,  txtSDPATH, cmdSDPATH, chkBMPUse[0], chkBMPUse[1],
                                txtQRText,    picBMP[0], picBMP[1], picBMP[2], picPreview};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (QWidget* passive : {static_cast<QWidget*>(txtLOG), static_cast<QWidget*>(WinSockText)})
        passive->setFocusPolicy(Qt::NoFocus);
    // The thumbnails and the preview only show pictures: Tab passes them by.
    for (QWidget* shown : {picBMP[0], picBMP[1], picBMP[2], picPreview})
        shown->setFocusPolicy(Qt::NoFocus);
}

void Form1::Form_Load()
{
    Tag = VersionTag();
    setWindowTitle(Tag);
    setHeight(10800);
    setWidth(12700);
    // Centred within what panels leave free.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    setLeft(PixelsToTwips(screen.left() + screen.width() / 2.0) - Width() / 2.0);
    setTop(PixelsToTwips(screen.top() + screen.height() / 2.0) - Height() / 2.0);
    lngNormalLeft = roundHalfEven(Left());
    lngNormalTop = roundHalfEven(Top());
    lngNormalWidth = roundHalfEven(Width());
    lngNormalHeight = roundHalfEven(Height());
    intLogSave = 1;
    // Known before any file is touched: a start that is refused further on writes and
    // deletes nothing, since the instance that runs shares these files.
    m_refused = anotherInstanceRunning();
    if (!m_refused) {
        SafeWrite::RemoveLeftovers(appPaths.settingsFolder);
        SafeWrite::RemoveLeftovers(appPaths.tempFolder);
    }
    InitBrowserPanes();
    // Start-up ends with a refresh of its own, once the picture boxes have their final size;
    // the refreshes that the steps before it ask for (the memo, the settings) join that one
    // instead of drawing thumbnails that are drawn again.
    std::optional<RefreshBatch::Scope> startUp(std::in_place, refreshBatch, [this] { RefreshPreview(); });
    intIniSkip = m_refused ? 1 : 0;
    intEndFlag = 1;
    loadSettingsWithRetry();
    SelectCardDrive();
    txtLOG->hide();
    WinSockText->hide();
    m_winSock.StartWinSock(*WinSockText, platform.messages);
    platform.tray.onActivated = [this](QSystemTrayIcon::ActivationReason reason) { TrayIcon_Activated(reason); };
    modShellNotifyIcon::AddTrayIcon(platform.tray, windowIcon(), QString());
    modShellNotifyIcon::ModifyTrayIcon(platform.tray, windowIcon(), Tag);
    m_status.CreateStatusBar(QString());
    m_status.SetStatusText(Tag);
    fitToScreen();
    // Once the smallest the window can be is known for this screen.
    keepWindowUsable();
    Form1_TimerENDFLAG.start();
    if (m_refused) {
        platform.messages.MsgBox(QStringLiteral("既に起動しています。"), forms::vbInformation, ProgramTitle());
        intIniSkip = 1;
        MENU_FILE_END_Click();
        return;
    }
    // Only a window that is there comes to the front for a later start.
    connect(m_instance.get(), &SingleInstance::ActivationRequested, this, [this] { BringToFront(*this); });
    WebIE.Pane(0)->setVisible(false);
    for (forms::PictureBox* box : picBMP)
        box->setBorderStyle(0);
    picBMP[0]->setHeight(2700);
    picBMP[1]->setHeight(picBMP[0]->Height());
    picBMP[2]->setHeight(picBMP[0]->Height());
    picPreview->setBorderStyle(0);
    picPreview->setWidth(1485);
    picPreview->setHeight(1485);
    Module1::KillFileQuiet(appPaths.tempFolder + Constants::TempBitmapFile);
    // Watching starts before the window is shown: a card inserted from then on is seen.
    m_liveCards = new LiveCards(cards->model, session, [this] { readDrives(); }, this);
    connect(m_liveCards, &LiveCards::DrivesRefreshed, this, [this] {
        const RefreshBatch::Scope once(refreshBatch, [this] { RefreshPreview(); });
        followDriveList();
        SelectCardDrive();
        // The folder may follow another volume now.
        RefreshPreview();
    });
    connect(m_liveCards, &LiveCards::CardsChanged, this, &Form1::ShowCards);
    show();
    RefreshPreview();
    startUp.reset();
    new MemoFitNote(this, session, cards->card, [this](const QString& text) { m_status.SetStatusText(text); }, Tag);
    // The moves and resizes that showing the window brings are start-up's own, not the user's.
    QMetaObject::invokeMethod(this, [this] { m_followUser = true; }, Qt::QueuedConnection);
    m_instance->AnswerCalls();
}

// A file that is there but was not read is never written over: no fresh write, one
// warning, and writing stays off for the run.
void Form1::loadSettingsWithRetry()
{
    lngRet = 0;
    while (!LoadSettings()) {
        if (lngRet == 0 && !m_settingsFile.LeftAlone()) {
            SaveSettings();
            lngRet = 1;
            continue;
        }
        if (intIniSkip != 1) {
            m_settingsFile.WarnSkipped();
            intIniSkip = 1;
        }
        break;
    }
}

bool Form1::anotherInstanceRunning()
{
    m_instance = std::make_unique<SingleInstance>(SingleInstance::RuntimeFolder(), SingleInstance::KeyOf(exePath));
    return m_instance->anotherRunning();
}

void Form1::MENU_FILE_END_Click()
{
    intEndFlag = 0;
    if (m_liveCards)
        m_liveCards->Stop();
}

void Form1::Form1_TimerENDFLAG_Timer()
{
    if (intEndFlag != 0 || m_unloading)
        return;
    hide();
    unloadNow();
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    event->ignore();
    if (intEndFlag != 0) {
        MENU_FILE_END_Click();
        return;
    }
    if (!m_unloading) {
        hide();
        unloadNow();
    }
}

void Form1::unloadNow()
{
    m_unloading = true;
    Form_Unload();
    Form1_TimerENDFLAG.stop();
    m_unloaded = true;
    m_closeAllowed = true;
    close();
    emit UnloadFinished();
}

void Form1::Form_Unload()
{
    SaveSettings();
    m_winSock.CleanupWinSock(*WinSockText, platform.messages);
    modShellNotifyIcon::DeleteTrayIcon(platform.tray);
    platform.tray.onActivated = nullptr;
    m_status.DestroyStatusBar();
    if (!m_refused) {
        Module1::KillFileQuiet(appPaths.tempFolder + Constants::TempBitmapFile);
        Module1::KillFileQuiet(appPaths.tempFolder + Constants::BlankPageFile);
    }
    m_instance.reset();
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void Form1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitControlsToFont();
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void Form1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    rememberNormalBounds();
    // Another screen may have less room.
    fitToScreen();
}

// What the user makes of the normal window (its place and its size) is what the settings
// file keeps, also when the program ends maximized or minimized. What start-up applies
// from the file is kept as it was read until then.
void Form1::rememberNormalBounds()
{
    if (!m_followUser || !isVisible() || WindowState() != 0)
        return;
    lngNormalLeft = roundHalfEven(Left());
    lngNormalTop = roundHalfEven(Top());
    lngNormalWidth = roundHalfEven(Width());
    lngNormalHeight = roundHalfEven(Height());
}

void Form1::Form_Resize()
{
    if (WindowState() == 1)
        return;
    rememberNormalBounds();
    m_status.SetStatusText(QStringLiteral("\t"));
    placeBrowserPanes();
}

// Pane 0 fills the client area but for a strip at its foot; pane 99 waits just right of it.
void Form1::placeBrowserPanes()
{
    services::BrowserPane* pane0 = WebIE.Find(0);
    if (!pane0 || !pane0->Visible())
        return;
    pane0->setGeometry(0, 0, client()->width(), std::max(0, client()->height() - TwipsToPixels(300)));
    if (services::BrowserPane* pane99 = WebIE.Find(99))
        pane99->move(client()->width(), 0);
}
