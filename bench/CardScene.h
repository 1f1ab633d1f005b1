#pragma once
// What the preview benchmarks share: a window over a folder holding the three card files,
// with both pages chosen and a three-line memo.
#include "app/Form1.h"
#include "bench/RunOffscreen.h"
#include "core/common/Constants.h"
#include "forms/CheckBox.h"
#include "forms/TextBox.h"

#include <QTemporaryDir>
#include <memory>

struct CardScene {
    // The pictures are saved as 24-bit BMP files, as the game writes them.
    CardScene(const QImage& page1, const QImage& page2, const QImage& qr)
    {
        page1.convertToFormat(QImage::Format_RGB888).save(folder() + Constants::CardPage1File, "BMP");
        page2.convertToFormat(QImage::Format_RGB888).save(folder() + Constants::CardPage2File, "BMP");
        qr.convertToFormat(QImage::Format_RGB888).save(folder() + Constants::CardQrFile, "BMP");
        renew();
    }
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    // A window of its own, which has read nothing yet: its boxes are set without a refresh.
    void renew()
    {
        form.reset();
        form = std::make_unique<Form1>(platform.platform(), dir.path() + QStringLiteral("/Mosaiko"));
        auto* sdCard = control<forms::CheckBox>("chk3DSSD");
        auto* page1 = control<forms::CheckBox>("chkBMPUse", 0);
        auto* page2 = control<forms::CheckBox>("chkBMPUse", 1);
        const QSignalBlocker quiet0(sdCard);
        const QSignalBlocker quiet1(page1);
        const QSignalBlocker quiet2(page2);
        sdCard->setValue(0);
        control<forms::TextBox>("txtSDPATH")->setText(folder());
        control<forms::MultiLineTextBox>("txtQRText")->setText(QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。"));
        page1->setValue(1);
        page2->setValue(1);
    }

    // A control of the window by its name, and its index in a control array.
    template <typename Control>
    Control* control(const char* name, int index = 0) const
    {
        for (Control* found : form->findChildren<Control*>(QLatin1String(name)))
            if (found->property("Index").toInt() == index)
                return found;
        return nullptr;
    }

    QTemporaryDir dir;
    forms::QtPlatform platform;
    std::unique_ptr<Form1> form;
};
