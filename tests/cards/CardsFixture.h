/*
 * Gives card tests a loaded form that reads known pictures from a temporary folder, so that
 * expected cards can be composed from the same images. SetUp loads the form, switches it to manual
 * mode, writes the three files and points the form at them. Changes to the folder or page choice
 * go through helpers that also refresh the preview, so a test can read marks and pixels straight
 * afterwards.
 */
#pragma once
#include "app/Form1.h"
#include "core/common/Constants.h"
#include "tests/support/Controls.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempFolder.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

// A started main window in manual mode reading the card files from a temporary folder
// that holds pages of 400 x 240 and a QR image of 267 x 267 pixels, each distinct.
class CardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<Form1>(scripted.platform, app.exePath());
        form->Form_Load();
        // Bound only after Form_Load, and used from the next line on.
        ui = testsupport::Controls(*form);
        ui.chk3DSSD->setValue(0);
        writeCard(cards);
        useFolder(cards);
    }

    QString folderText(const testsupport::TempFolder& folder) const { return folder.path() + QLatin1Char('/'); }

    void useFolder(const testsupport::TempFolder& folder)
    {
        form->Choices().setFolder(folderText(folder));
        form->RefreshPreview();
    }

    static void writeCard(const testsupport::TempFolder& folder, int seed = 0)
    {
        testsupport::SaveBmp(page1(seed), folder.file(Constants::CardPage1File));
        testsupport::SaveBmp(page2(seed), folder.file(Constants::CardPage2File));
        testsupport::SaveBmp(qr(seed), folder.file(Constants::CardQrFile));
    }

    // The pattern number is the seed plus 1, 2 or 3, so page1(1) asks for the same pattern as
    // page2(0). Seeds three or more apart share no number.
    static QImage page1(int seed = 0) { return testsupport::PatternImage(400, 240, 1 + seed); }
    static QImage page2(int seed = 0) { return testsupport::PatternImage(400, 240, 2 + seed); }
    static QImage qr(int seed = 0) { return testsupport::PatternImage(267, 267, 3 + seed); }

    // Both pages chosen as one change; then the card looked at again.
    void choosePages(int p1, int p2)
    {
        form->Choices().setPages({p1, p2});
        form->RefreshPreview();
    }

    // Returns the part of the frame's title before the first colon, where the mark stands.
    QString mark(int frame) const { return ui.frameIndex[frame]->title().section(Constants::MarkColon, 0, 0); }
    const QImage& preview() const { return ui.picPreview->Image(); }
    QRgb background() const { return ui.picPreview->BackColor().rgb(); }

    // An image without pixels counts as blank, so check the size too where that matters.
    static bool isBlank(const QImage& image, QRgb colour)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != colour)
                    return false;
        return true;
    }

    testsupport::TempFolder app;
    testsupport::TempFolder cards;
    testsupport::ScriptedPlatform scripted;
    // Declared after the folders and the platform it was built on, and so destroyed before them.
    std::unique_ptr<Form1> form;
    testsupport::Controls ui;
};
