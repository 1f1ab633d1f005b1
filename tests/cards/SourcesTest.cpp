/*
 * Covers where the card is read from (a typed or chosen folder, or the game folder on an SD-card
 * volume) and what the window shows of it. For each source the tests read the frame marks, ○ for
 * present and × for missing, and the thumbnails, and often the composed preview. Most use the
 * fixture's started window; the CardSources tests build their own Form1, to prepare settings and
 * volumes before loading, or exercise SourceFolderText alone. Helpers make pictures that survive
 * scaling, detect a redraw and keep a blocked read from hanging the run.
 */
#include "cards/FolderDialog.h"
#include "tests/cards/CardsFixture.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testsupport::TempFolder;

namespace {
// Four solid quarters: any scaling keeps the colour at each quarter's centre.
QImage Quarters(int width, int height, int seed)
{
    // Red carries the seed, green tells left from right and blue top from bottom. Seeds 0 to 6
    // give distinct reds up to 240; from 7 on the value wraps, as 280 becomes 24.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(seed * 40, x < width / 2 ? 60 : 200, y < height / 2 ? 30 : 220));
    return picture;
}

// The thumbnail shows the picture: same quarter colours at the quarter centres.
void expectShows(const QImage& thumbnail, const QImage& picture)
{
    // The centres lie far from the borders where scaling blends colours: 0.25 is column 75 in a
    // thumbnail 300 wide and column 100 in its picture of 400.
    for (const QPointF at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)})
        EXPECT_EQ(thumbnail.pixel(int(at.x() * thumbnail.width()), int(at.y() * thumbnail.height())),
                  picture.pixel(int(at.x() * picture.width()), int(at.y() * picture.height())));
}

void writeQuarters(const TempFolder& folder, int seed)
{
    // Consecutive seeds make the three pictures differ, so a swap between boxes is noticed.
    testsupport::SaveBmp(Quarters(400, 240, seed), folder.file(Constants::CardPage1File));
    testsupport::SaveBmp(Quarters(400, 240, seed + 1), folder.file(Constants::CardPage2File));
    testsupport::SaveBmp(Quarters(267, 267, seed + 2), folder.file(Constants::CardQrFile));
}

QRgb topLeft(const forms::PictureBox* box)
{
    return box->Image().pixel(0, 0);
}
// A box's buffer gets a mark that only a redraw removes.
void scribble(forms::PictureBox* box)
{
    // Image() returns a reference, so the cast writes into the box's own buffer and not into a
    // copy.
    const_cast<QImage&>(box->Image()).setPixel(0, 0, qRgb(1, 2, 3));
}

// Should a reader still wait on the FIFO after a generous while, opens its writing end
// again and again until the test goes on, so that the test fails instead of hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifo) : m_fifo(QFile::encodeName(fifo)), m_thread([this] { watch(); }) {}
    ~FifoWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    bool rescued() const { return m_rescued; }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        // True means that the destructor set m_done within 20 seconds: nothing was stuck and
        // m_rescued stays false.
        if (m_wake.wait_for(lock, std::chrono::seconds(20), [this] { return m_done; }))
            return;
        m_rescued = true;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; })) {
            // Without blocking, opening a FIFO for writing fails while nobody reads it. Success
            // releases a reader stuck in open, and the close then gives it end of file; the loop
            // goes on in case it opens the FIFO again.
            const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }

    QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    // Atomic because the test reads it without taking the mutex, unlike m_done.
    std::atomic<bool> m_rescued = false;
    // Must stay the last member: the thread starts in the constructor and uses the members above,
    // which have to be initialised by then.
    std::thread m_thread;
};
}

TEST_F(CardsTest, AllFilesPresentMarkTheFramesAndDrawTheThumbnails)
{
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(mark(frame), QStringLiteral("○"));
    EXPECT_EQ(ui.frameIndex[1]->title(), QStringLiteral("○：世界樹の迷宮IVのギルドカード画像(画像は縮小表示しています)"));
    EXPECT_EQ(ui.picBMP[0]->Image().size(), QSize(300, 180));
    EXPECT_EQ(ui.picBMP[1]->Image().size(), QSize(300, 180));
    EXPECT_EQ(ui.picBMP[2]->Image().size(), QSize(99, 99));
    EXPECT_EQ(ui.picBMP[2]->Width(), 1485);

    // The refresh without page 2 empties both page thumbnails, so the one after it has to draw
    // them again.
    writeQuarters(cards, 1);
    QFile::remove(cards.file(Constants::CardPage2File));
    form->RefreshPreview();
    writeQuarters(cards, 1);
    form->RefreshPreview();
    expectShows(ui.picBMP[0]->Image(), Quarters(400, 240, 1));
    expectShows(ui.picBMP[1]->Image(), Quarters(400, 240, 2));
    expectShows(ui.picBMP[2]->Image(), Quarters(267, 267, 3));
}

TEST_F(CardsTest, OnlyPage1PresentEmptiesBothPageThumbnails)
{
    QFile::remove(cards.file(Constants::CardPage2File));
    form->RefreshPreview();
    EXPECT_EQ(mark(0), QStringLiteral("○"));
    // The two pages share this mark, so one missing page counts for both and empties both
    // thumbnails.
    EXPECT_EQ(mark(1), QStringLiteral("×"));
    EXPECT_EQ(mark(2), QStringLiteral("○"));
    EXPECT_TRUE(isBlank(ui.picBMP[0]->Image(), background()));
    EXPECT_TRUE(isBlank(ui.picBMP[1]->Image(), background()));
    EXPECT_EQ(ui.picBMP[0]->Image().size(), QSize(300, 180));
    EXPECT_FALSE(isBlank(ui.picBMP[2]->Image(), background()));
}

TEST_F(CardsTest, UnreadableFilesCountAsMissing)
{
    const QByteArray page = cards.read(Constants::CardPage1File);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // A BMP keeps its width in bytes 18 to 21, lowest byte first. FF in the lowest and 7F in the
    // highest claim more than two thousand million columns.
    QByteArray huge = page;
    huge[18] = char(0xFF);  // width claims 65535 + ...
    huge[21] = char(0x7F);  // ... times a giant
    for (const Case& c : {Case{"text", "not a picture"}, Case{"truncated", page.left(page.size() / 2)},
                          Case{"empty", QByteArray()}, Case{"giant header", huge}}) {
        SCOPED_TRACE(c.what);
        // Page 1 is good in each round, so its empty thumbnail below comes from the broken page 2.
        cards.write(Constants::CardPage1File, page);
        cards.write(Constants::CardQrFile, c.bytes);
        cards.write(Constants::CardPage2File, c.bytes);
        choosePages(1, 1);
        EXPECT_EQ(mark(1), QStringLiteral("×"));
        EXPECT_EQ(mark(2), QStringLiteral("×"));
        EXPECT_TRUE(isBlank(ui.picBMP[0]->Image(), background()));
        EXPECT_TRUE(isBlank(ui.picBMP[2]->Image(), background()));
        EXPECT_TRUE(isBlank(preview(), background()));
        // Puts a whole card back, so that the next round, and the folder check after the loop,
        // start from good files.
        writeCard(cards);
    }
    ASSERT_TRUE(QDir(cards.path()).mkdir(QStringLiteral("sub")));
    QFile::remove(cards.file(Constants::CardQrFile));
    // A folder under the QR file's name: the path exists but is no file to read.
    ASSERT_TRUE(QDir(cards.path()).mkdir(Constants::CardQrFile));
    form->RefreshPreview();
    EXPECT_EQ(mark(2), QStringLiteral("×"));
}

TEST_F(CardsTest, OnlyRegularFilesAreReadAndNothingWaitsOnAFifo)
{
    const QString qrFile = cards.file(Constants::CardQrFile);
    const QString page2File = cards.file(Constants::CardPage2File);
    QFile::remove(qrFile);
    QFile::remove(page2File);
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, which nobody
    // does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(qrFile).constData(), 0600), 0);
    // A device that never reaches its end: reading it to the finish would not return.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), page2File));
    {
        // Lives just around the refresh, and rescued() is asked before its destructor ends the
        // thread.
        const FifoWatchdog watchdog(qrFile);
        choosePages(1, 1);
        EXPECT_FALSE(watchdog.rescued());
    }
    EXPECT_EQ(mark(1), QStringLiteral("×"));
    EXPECT_EQ(mark(2), QStringLiteral("×"));
    EXPECT_TRUE(isBlank(ui.picBMP[2]->Image(), background()));
    EXPECT_TRUE(isBlank(preview(), background()));

    // A symlink to a regular file is that file.
    TempFolder elsewhere;
    testsupport::SaveBmp(qr(), elsewhere.file(QStringLiteral("qr.bmp")));
    testsupport::SaveBmp(page2(), elsewhere.file(QStringLiteral("page2.bmp")));
    QFile::remove(qrFile);
    QFile::remove(page2File);
    ASSERT_TRUE(QFile::link(elsewhere.file(QStringLiteral("qr.bmp")), qrFile));
    ASSERT_TRUE(QFile::link(elsewhere.file(QStringLiteral("page2.bmp")), page2File));
    form->RefreshPreview();
    EXPECT_EQ(mark(1), QStringLiteral("○"));
    EXPECT_EQ(mark(2), QStringLiteral("○"));
    EXPECT_EQ(preview().copy(0, 480, 267, 267), qr());
}

TEST_F(CardsTest, UnchangedFilesRedrawNoThumbnail)
{
    // The marked corner pixel must survive the refresh; drawing a thumbnail would paint over it.
    for (forms::PictureBox* box : ui.picBMP)
        scribble(box);
    form->RefreshPreview();
    for (forms::PictureBox* box : ui.picBMP)
        EXPECT_EQ(topLeft(box), qRgb(1, 2, 3));
}

// Start-up draws the thumbnails while it reads the settings, then takes the boxes' borders
// off and sets their height: the next refresh fills the changed boxes again.
TEST_F(CardsTest, ThumbnailsFillBoxesChangedSinceTheyWereDrawn)
{
    for (forms::PictureBox* box : ui.picBMP)
        box->setBorderStyle(1);
    form->RefreshPreview();
    for (forms::PictureBox* box : ui.picBMP) {
        box->setBorderStyle(0);
        // 2700 twips are 180 pixels, the height of a page thumbnail. The QR box gets it too, and
        // the refresh has to bring it back to 99 by 99.
        box->setHeight(2700);
    }
    form->RefreshPreview();
    EXPECT_EQ(ui.picBMP[2]->Image().size(), QSize(99, 99));
    for (forms::PictureBox* box : ui.picBMP) {
        const QImage& image = box->Image();
        // Ink in the last corner shows that the picture fills the box at its new size.
        EXPECT_NE(image.pixel(image.width() - 1, image.height() - 1), background());
    }
}

TEST_F(CardsTest, ThumbnailsFollowAnotherFolderAndRewrittenFiles)
{
    TempFolder other;
    writeQuarters(other, 1);
    useFolder(other);
    expectShows(ui.picBMP[0]->Image(), Quarters(400, 240, 1));
    expectShows(ui.picBMP[1]->Image(), Quarters(400, 240, 2));
    expectShows(ui.picBMP[2]->Image(), Quarters(267, 267, 3));

    // Same name, same size, new contents: the modification time tells.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Seeds 4 to 6 share no red with the earlier 1 to 3, so a stale thumbnail fails the checks.
    writeQuarters(other, 4);
    form->RefreshPreview();
    expectShows(ui.picBMP[0]->Image(), Quarters(400, 240, 4));
    expectShows(ui.picBMP[1]->Image(), Quarters(400, 240, 5));
    expectShows(ui.picBMP[2]->Image(), Quarters(267, 267, 6));
}

// A page rewritten within the file system's time granularity of its last reading, the same
// size and its time set back, shows in the thumbnail and the preview alike.
TEST_F(CardsTest, ASameSizeRewriteWithItsTimeRestoredShowsEverywhere)
{
    choosePages(1, 1);
    const QByteArray path = QFile::encodeName(cards.file(Constants::CardPage1File));
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    testsupport::SaveBmp(Quarters(400, 240, 4), cards.file(Constants::CardPage1File));
    // Access and modification time from before the rewrite: with the size equal as well, neither
    // gives the new contents away.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);

    form->RefreshPreview();
    expectShows(ui.picBMP[0]->Image(), Quarters(400, 240, 4));
    EXPECT_EQ(preview().copy(0, 0, 400, 240), Quarters(400, 240, 4));
}

TEST_F(CardsTest, MissingFolderMarksEverythingMissing)
{
    form->Choices().setFolder(cards.file(QStringLiteral("gone/")));
    form->RefreshPreview();
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(mark(frame), QStringLiteral("×"));
    // Without its trailing separator the folder exists but the file names run into it.
    form->Choices().setFolder(cards.path());
    form->RefreshPreview();
    EXPECT_EQ(mark(0), QStringLiteral("○"));
    EXPECT_EQ(mark(1), QStringLiteral("×"));
    EXPECT_EQ(mark(2), QStringLiteral("×"));
}

TEST_F(CardsTest, SourceModeFollowsTheSdCheckBox)
{
    // Only 1 means SD-card mode; the grey value 2 counts as folder mode, like 0.
    for (int value : {0, 2}) {
        ui.chk3DSSD->setValue(value);
        EXPECT_FALSE(ui.driveSD->isEnabled());
        EXPECT_TRUE(ui.txtSDPATH->isEnabled());
        EXPECT_TRUE(ui.cmdSDPATH->isEnabled());
        EXPECT_EQ(ui.txtSDPATH->text(), folderText(cards));
    }
}

TEST_F(CardsTest, DriveModeReadsTheGameFolderOfTheChosenVolume)
{
    TempFolder volume;
    ASSERT_TRUE(QDir(volume.path()).mkpath(QStringLiteral("private/Nintendo 3DS/app/ASJJ")));
    TempFolder game;
    const QString gameFolder = volume.path() + Constants::SdSubPath;
    for (const QString& name : {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile})
        ASSERT_TRUE(QFile::copy(cards.file(name), gameFolder + name));
    ui.driveSD->setVolumeLister([&] { return QList<forms::Volume>{QStringLiteral("/"), volume.path()}; });
    ui.driveSD->setListIndex(1);
    ui.chk3DSSD->setValue(1);
    EXPECT_TRUE(ui.driveSD->isEnabled());
    EXPECT_FALSE(ui.txtSDPATH->isEnabled());
    EXPECT_FALSE(ui.cmdSDPATH->isEnabled());
    EXPECT_EQ(ui.txtSDPATH->text(), gameFolder);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(mark(frame), QStringLiteral("○"));

    // The root volume already ends in a slash, and the sub path begins with one; they must not
    // double. The × relies on the test machine having no such folder.
    ui.driveSD->setListIndex(0);
    EXPECT_EQ(ui.txtSDPATH->text(), QStringLiteral("/private/Nintendo 3DS/app/ASJJ/"));
    EXPECT_EQ(mark(2), QStringLiteral("×"));
    EXPECT_TRUE(isBlank(ui.picBMP[2]->Image(), background()));
}

TEST_F(CardsTest, UntickingTheSdCardBoxBringsBackTheUsersFolder)
{
    choosePages(1, 1);
    TempFolder volume;
    ui.driveSD->setVolumeLister([&] { return QList<forms::Volume>{volume.path()}; });
    ui.chk3DSSD->setValue(1);
    EXPECT_EQ(ui.txtSDPATH->text(), volume.path() + Constants::SdSubPath);
    // This volume has no game folder, so the drive's path is shown but marked missing.
    EXPECT_EQ(mark(0), QStringLiteral("×"));
    ui.chk3DSSD->setValue(0);
    EXPECT_EQ(ui.txtSDPATH->text(), folderText(cards));
    EXPECT_EQ(mark(2), QStringLiteral("○"));

    // The folder given since is the one that comes back the next time.
    TempFolder other;
    writeCard(other, 5);
    useFolder(other);
    ui.chk3DSSD->setValue(1);
    // The grey value leaves SD-card mode just as unticking does.
    ui.chk3DSSD->setValue(2);
    EXPECT_EQ(ui.txtSDPATH->text(), folderText(other));
    EXPECT_EQ(preview().copy(0, 480, 267, 267), qr(5));
}

TEST(CardSources, FolderTextAcrossTheSourceModes)
{
    const QString drive = QStringLiteral("/media/u/SD/private/Nintendo 3DS/app/ASJJ/");
    // One object carries the remembered folder through the calls, so their order matters. SD-card
    // mode always answers with the drive's folder here. In folder mode a text other than the
    // drive's folder wins and is remembered, while the drive's own folder gives way to the
    // remembered one, if there is one.
    SourceFolderText text;
    // Started in SD-card mode with no folder of the user's: the drive's folder stays.
    EXPECT_EQ(text.resolve(true, QString(), drive), drive);
    EXPECT_EQ(text.resolve(false, drive, drive), drive);
    // Typed in folder mode, the folder survives a round through SD-card mode.
    EXPECT_EQ(text.resolve(false, QStringLiteral("/cards/"), drive), QStringLiteral("/cards/"));
    EXPECT_EQ(text.resolve(true, QStringLiteral("/cards/"), drive), drive);
    EXPECT_EQ(text.resolve(true, drive, drive), drive);
    EXPECT_EQ(text.resolve(false, drive, drive), QStringLiteral("/cards/"));
    // A folder typed over it then counts.
    EXPECT_EQ(text.resolve(false, QStringLiteral("/other/"), drive), QStringLiteral("/other/"));
    // So does one put in as the box is unticked (a dropped folder).
    EXPECT_EQ(text.resolve(true, QStringLiteral("/other/"), drive), drive);
    EXPECT_EQ(text.resolve(false, QStringLiteral("/dropped/"), drive), QStringLiteral("/dropped/"));
}

// The volume holding the card is chosen for SD-card mode only: in folder mode the drive the
// settings name stays chosen and is written back as it was.
TEST(CardSources, FolderModeKeepsTheStoredDrive)
{
    TempFolder app;
    TempFolder card;
    ASSERT_TRUE(QDir(card.path()).mkpath(QStringLiteral("private/Nintendo 3DS/app/ASJJ")));
    TempFolder empty;
    // The stored drive is the empty volume at index 0, although the card lies on the one at index
    // 1.
    app.write(QStringLiteral("Mosaiko.ini"), "drivesd=0\r\n3dssdcard=0\r\nsdpath=/cards/\r\n");
    testsupport::ScriptedPlatform scripted;
    Form1 form(scripted.platform, app.exePath());
    const testsupport::Controls ui(form);
    // Has to come before Form_Load, which works with the volumes this lister reports.
    ui.driveSD->setVolumeLister([&] { return QList<forms::Volume>{empty.path(), card.path()}; });
    form.Form_Load();
    EXPECT_EQ(ui.driveSD->ListIndex(), 0);
    EXPECT_EQ(ui.txtSDPATH->text(), QStringLiteral("/cards/"));
    form.SaveSettings();
    // The leading line break makes this match a whole entry and not the end of a longer key.
    EXPECT_TRUE(app.read(QStringLiteral("Mosaiko.ini")).contains("\r\ndrivesd=0\r\n"));
}

TEST(CardSources, FirstDriveIsTheVolumeOfTheApplicationFolder)
{
    TempFolder app;
    testsupport::ScriptedPlatform scripted;
    Form1 form(scripted.platform, app.exePath());
    const testsupport::Controls ui(form);
    const QString volume = QStorageInfo(app.path()).rootPath();
    // Form_Load has not run: the constructor alone makes this choice.
    EXPECT_EQ(ui.driveSD->MountPoint(ui.driveSD->ListIndex()), volume);
}

TEST_F(CardsTest, FolderChoiceOpensWhereItShouldAndTakesAbsoluteFoldersOnly)
{
    TempFolder other;
    writeCard(other);
    auto& dialog = scripted.folderDialog;
    // One answer for each of the four clicks below; an empty one stands for a cancelled dialog.
    dialog.answers = {QString(), QStringLiteral("relative/folder"), other.path(), QString()};

    form->cmdSDPATH_Click();  // cancelled
    EXPECT_EQ(dialog.startFolders.last(), folderText(cards));
    EXPECT_EQ(dialog.prompts.last(),
              QStringLiteral("ギルドカードが存在するフォルダの指定。\r\n"
                             "通常は/media/(ユーザー名)/(SDカード名)/private/Nintendo 3DS/app/ASJJ/"));
    form->cmdSDPATH_Click();  // refused
    EXPECT_EQ(ui.txtSDPATH->text(), folderText(cards));
    EXPECT_EQ(form->DialogPaths().strFolderDlg, folderText(cards));

    form->cmdSDPATH_Click();
    // The dialog's answer has no trailing separator; the window adds it, since file names are
    // appended directly.
    EXPECT_EQ(ui.txtSDPATH->text(), folderText(other));
    EXPECT_EQ(form->DialogPaths().strFolderDlg, folderText(other));
    // Cancelled again, this click only shows where the dialog opens after a folder was taken.
    form->cmdSDPATH_Click();
    EXPECT_EQ(dialog.startFolders.last(), folderText(other));
}

TEST_F(CardsTest, FolderDialogFirstOpensAtTheApplicationFolderWhenTheTextIsNoFolder)
{
    form->Choices().setFolder(cards.file(QStringLiteral("gone/")));
    // The root folder already ends in its separator and must not get a second one.
    scripted.folderDialog.answers = {QStringLiteral("/")};
    form->cmdSDPATH_Click();
    EXPECT_EQ(scripted.folderDialog.startFolders.last(), form->AppPath());
    EXPECT_EQ(ui.txtSDPATH->text(), QStringLiteral("/"));
}

TEST_F(CardsTest, TypedFolderCountsOnEnterOrWhenTheFieldIsLeft)
{
    TempFolder other;
    writeCard(other, 5);
    TempFolder third;
    writeCard(third, 9);
    choosePages(1, 0);
    form->activateWindow();
    // Focus moves between fields only take effect in an active window, and leaving the field is
    // part of this test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Replaces the field's text by real key events, as a user would. The characters go in as text
    // with an unknown key, so that any path can be typed; an empty text just clears the field.
    const auto type = [this](const QString& text) {
        ui.txtSDPATH->setFocus();
        ui.txtSDPATH->selectAll();
        QTest::keyClick(ui.txtSDPATH, Qt::Key_Delete);
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, ui.txtSDPATH, Qt::Key_unknown, QString(ch), {});
    };

    type(other.path());
    EXPECT_EQ(preview().copy(0, 0, 400, 240), page1());  // typing alone changes nothing
    QTest::keyClick(ui.txtSDPATH, Qt::Key_Return);
    EXPECT_EQ(ui.txtSDPATH->text(), folderText(other));
    EXPECT_EQ(preview().copy(0, 0, 400, 240), page1(5));
    EXPECT_EQ(form->DialogPaths().strFolderDlg, folderText(other));

    type(folderText(third));
    // No Enter this time: taking the focus away has to be enough.
    ui.cmdSDPATH->setFocus();
    EXPECT_EQ(preview().copy(0, 0, 400, 240), page1(9));

    // A relative or empty folder is refused as the folder dialog refuses it.
    for (const QString& refused : {QStringLiteral("relative/cards"), QString()}) {
        type(refused);
        QTest::keyClick(ui.txtSDPATH, Qt::Key_Return);
        // The refused text stays in the field for correction, while card and marks remain those of
        // the third folder.
        EXPECT_EQ(ui.txtSDPATH->text(), refused);
        EXPECT_EQ(preview().copy(0, 0, 400, 240), page1(9));
        EXPECT_EQ(mark(2), QStringLiteral("○"));
    }
}

TEST(CardSources, StartUpPrefersTheVolumeHoldingTheCardOverTheStoredEntry)
{
    TempFolder app;
    TempFolder card;
    ASSERT_TRUE(QDir(card.path()).mkpath(QStringLiteral("private/Nintendo 3DS/app/ASJJ")));
    TempFolder empty;
    // The stored drive is the empty volume. There is no 3dssdcard entry, and the window then
    // starts in SD-card mode, as the drive's path in the text field shows; with 3dssdcard=0 the
    // stored drive would stay.
    app.write(QStringLiteral("Mosaiko.ini"), "drivesd=0\r\n");
    testsupport::ScriptedPlatform scripted;
    Form1 form(scripted.platform, app.exePath());
    const testsupport::Controls ui(form);
    ui.driveSD->setVolumeLister([&] { return QList<forms::Volume>{empty.path(), {card.path(), "3DS"}}; });
    form.Form_Load();
    EXPECT_EQ(ui.driveSD->ListIndex(), 1);
    EXPECT_EQ(ui.txtSDPATH->text(), card.path() + Constants::SdSubPath);
}
