#include "app/Form1.h"

#include "cards/CardsState.h"

#include "core/CardRules.h"
#include "cards/FolderDialog.h"
#include "core/common/Constants.h"
#include "core/common/VolumeCalls.h"
#include "core/Composer.h"
#include "forms/Twips.h"

#include <QFileInfo>
#include <chrono>
#include <utility>

namespace {

using core::CardModel;

// Writes the mark into the frame's caption; true when it is another mark than the one shown
// (shown), whatever the caption says now.
bool SetStatusMark(QGroupBox* frame, QString& shown, const QString& mark)
{
    const QString caption = CardRules::MarkedCaption(frame->title(), mark);
    if (caption != frame->title())
        frame->setTitle(caption);
    return std::exchange(shown, mark) != mark;
}

// Loads the picture through imgBMP sized to width x height twips, as every drawing does.
const QImage& LoadIntoImage(forms::ImageBox& imgBMP, const QImage& picture, double width, double height)
{
    imgBMP.Cls();
    imgBMP.setWidth(width);
    imgBMP.setHeight(height);
    imgBMP.setPicture(picture);
    return imgBMP.Picture();
}

// Draws the picture into the box scaled to width x height twips and gives the box that size.
void DrawThumbnail(forms::ImageBox& imgBMP, forms::PictureBox* box, const QImage& picture, double width, double height)
{
    const QImage& loaded = LoadIntoImage(imgBMP, picture, width, height);
    box->Cls();
    box->PaintPicture(loaded, 0, 0, imgBMP.Width(), imgBMP.Height());
    box->setWidth(imgBMP.Width());
    box->setHeight(imgBMP.Height());
}

// What two thumbnail boxes show: the model's pictures in buffers of the boxes' sizes.
CardsState::Drawn Shown(const CardModel& model, std::array<CardModel::Which, 2> which,
                        std::array<const forms::PictureBox*, 2> boxes)
{
    return {{model.Version(which[0]), model.Version(which[1])}, {boxes[0]->Image().size(), boxes[1]->Image().size()}};
}

void SetFrameHeight(QGroupBox* frame, double twips)
{
    frame->resize(frame->width(), forms::TwipsToPixels(twips));
}

double FrameHeight(const QGroupBox* frame)
{
    return forms::PixelsToTwips(frame->height());
}

}

bool Form1::resolveSourceFolder()
{
    const QString folder = cards->sourceFolder.resolve(
        session.FromDrive(), session.Folder(), CardRules::DriveFolder(driveSD->MountPoint(session.DriveIndex())));
    if (folder == session.Folder())
        return false;
    session.setFolder(folder);
    return true;
}

QString Form1::cardMark(int frame) const
{
    const CardModel& model = cards->model;
    switch (frame) {
    case 0: return CardRules::StatusMark(model.Folder());
    case 1: return CardRules::StatusMark(model.Pages());
    default: return CardRules::StatusMark(model.State(CardModel::Qr));
    }
}

void Form1::refreshPageThumbnails()
{
    const CardModel& model = cards->model;
    const bool foundAgain = SetStatusMark(frameIndex[1], cards->marks[1], cardMark(1));
    if (!model.BothPagesPresent()) {
        picBMP[0]->Cls();
        picBMP[1]->Cls();
        cards->drawnPages.reset();
        return;
    }
    // Another folder, or pages rewritten since, must show too, not only pages found anew.
    auto shown = [&] { return Shown(model, {CardModel::Page1, CardModel::Page2}, {picBMP[0], picBMP[1]}); };
    if (!foundAgain && shown() == cards->drawnPages)
        return;
    DrawThumbnail(imgBMP, picBMP[0], model.Picture(CardModel::Page1), 4500, 2700);
    DrawThumbnail(imgBMP, picBMP[1], model.Picture(CardModel::Page2), 4500, 2700);
    cards->drawnPages = shown();
}

void Form1::refreshQrThumbnail()
{
    const CardModel& model = cards->model;
    const bool foundAgain = SetStatusMark(frameIndex[2], cards->marks[2], cardMark(2));
    if (!model.Present(CardModel::Qr)) {
        picBMP[2]->Cls();
        cards->drawnQr.reset();
        return;
    }
    auto shown = [&] { return Shown(model, {CardModel::Qr, CardModel::Qr}, {picBMP[2], picBMP[2]}); };
    if (!foundAgain && shown() == cards->drawnQr)
        return;
    DrawThumbnail(imgBMP, picBMP[2], model.Picture(CardModel::Qr), 1485, 1485);
    cards->drawnQr = shown();
}

// The card composed from the model's pictures, the page choice and the memo, shown in the
// preview; a choice that sets no height keeps the one the preview has. The frame around the
// preview follows a card that was drawn.
void Form1::composePreview()
{
    const core::PageChoice choice = session.Pages();
    core::CardComposition& card = cards->card;
    card.Card().setHeight(picPreview->ScaleHeight());
    const bool drawn = card.Compose(cards->model.Pictures(), choice, session.Memo());
    picPreview->Show(card.Card());
    if (!drawn)
        return;
    SetFrameHeight(frameIndex[3], 11580);
    if (core::CardHeight(choice) == 7605)
        SetFrameHeight(frameIndex[3], FrameHeight(frameIndex[3]) - 3600);
}

void Form1::RefreshPreview()
{
    // The folder follows the source choice at once, also in a batch: what start-up writes
    // to the settings file before its refresh names the folder the choice points at.
    if (resolveSourceFolder() || refreshBatch.defer())
        return;
    cards->model.Refresh(session.Folder(), CardModel::Wait::AtMostDeadline);
    ShowCards();
}

void Form1::ShowCards()
{
    SetStatusMark(frameIndex[0], cards->marks[0], cardMark(0));
    refreshPageThumbnails();
    refreshQrThumbnail();
    composePreview();
    // imgBMP lets go of the picture, so that a file read anew is decoded into the same memory.
    imgBMP.Cls();
    emit PreviewRefreshed();
}

namespace {
QStringList MountPoints(const forms::DriveListBox& list)
{
    QStringList mounts;
    for (int i = 0; i < list.ListCount(); ++i)
        mounts << list.MountPoint(i);
    return mounts;
}
}

void Form1::SelectInitialDrive()
{
    const QFileInfo app(QFileInfo(exePath).absolutePath());
    const QString appFolder = app.canonicalFilePath().isEmpty() ? app.absoluteFilePath() : app.canonicalFilePath();
    session.setDriveIndex(CardRules::InitialDriveIndex(MountPoints(*driveSD), appFolder, VolumeCalls::PathExists));
}

// Start-up and a change of volumes hold their refresh until the drive is chosen.
void Form1::SelectCardDrive()
{
    if (!session.FromDrive())
        return;
    session.setDriveIndex(CardRules::CardDriveIndex(MountPoints(*driveSD), session.DriveIndex(), VolumeCalls::PathExists));
}

void Form1::readDrives()
{
    const QSignalBlocker quiet(driveSD);
    driveSD->Refresh();
}

// The list keeps the volume chosen when it reads the volumes again, at whatever entry it
// now has.
void Form1::followDriveList()
{
    session.setDriveIndex(driveSD->ListIndex());
}

void Form1::driveSD_Change()
{
    session.setDriveIndex(driveSD->ListIndex());
}

void Form1::chk3DSSD_Click()
{
    session.setSourceMode(chk3DSSD->Value());
}

void Form1::useFolder(const QString& folder)
{
    if (session.Folder() != folder) {
        session.setFolder(folder);
        return;
    }
    showSession();
    RefreshPreview();
}

void Form1::cmdSDPATH_Click()
{
    QString& start = dlgPaths.strFolderDlg;
    if (start.isEmpty())
        start = !session.Folder().isEmpty() && VolumeCalls::PathExists(session.Folder()) ? session.Folder() : appPaths.saveFolder;
    const QString path = CardRules::SourceFolder(
        modFolderDlg::BrowseForFolder(platform.folderDialog, this, modFolderDlg::FolderPrompt(), start));
    if (path.isEmpty())
        return;
    start = path;
    useFolder(path);
}

// A folder typed into the path field counts once the user presses Enter or leaves the field
// (the text the program wrote there is no typing); the folder dialog opens there next time
// when it exists.
void Form1::txtSDPATH_EditingFinished()
{
    if (!txtSDPATH->isModified())
        return;
    const QString path = CardRules::SourceFolder(txtSDPATH->text());
    if (path.isEmpty())
        return;
    if (VolumeCalls::PathExists(path))
        dlgPaths.strFolderDlg = path;
    useFolder(path);
}

void Form1::chkBMPUse_Click(int index)
{
    const int value = chkBMPUse[index]->Value();
    if (index == 0)
        session.setPage1(value);
    else
        session.setPage2(value);
}

void Form1::txtQRText_Change()
{
    session.setMemo(txtQRText->Text());
}

// Only the memo's band of the card is drawn again, from the pictures the model holds: a key
// reads no card file.
void Form1::showMemo()
{
    if (refreshBatch.defer())
        return;
    const QRect band = cards->card.SetMemo(session.Memo());
    if (!band.isEmpty())
        picPreview->ShowChanged(band);
    emit PreviewRefreshed();
}

// Said while the drag is over the window, as the pointer alone does not say what is wanted.
void Form1::noteRefusedDrop()
{
    m_status.ShowPassingNote(QStringLiteral("ギルドカード画像か、そのフォルダをドロップしてください。"), std::chrono::seconds(4));
}

// As if chosen with the folder button.
void Form1::useDroppedFolder(const QString& folder)
{
    const RefreshBatch::Scope once(refreshBatch, [this] { RefreshPreview(); });
    session.setSourceMode(0);
    dlgPaths.strFolderDlg = folder;
    useFolder(folder);
}
