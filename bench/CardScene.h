#pragma once
// What the preview benchmarks share: a window over a folder holding the three card files,
// with both pages chosen and a three-line memo.
#include "app/Form1.h"
#include "bench/RunOffscreen.h"
#include "common/Constants.h"

#include <QTemporaryDir>
#include <memory>

struct CardScene {
    // The pictures are saved as 24-bit BMP files, as the game writes them.
    CardScene(const QImage& page1, const QImage& page2, const QImage& qr)
    {
        const QString folder = dir.path() + QLatin1Char('/');
        page1.convertToFormat(QImage::Format_RGB888).save(folder + Constants::CardPage1File, "BMP");
        page2.convertToFormat(QImage::Format_RGB888).save(folder + Constants::CardPage2File, "BMP");
        qr.convertToFormat(QImage::Format_RGB888).save(folder + Constants::CardQrFile, "BMP");
        form = std::make_unique<Form1>(platform.platform(), dir.path() + QStringLiteral("/Mosaiko"));
        form->chk3DSSD->setValue(0);
        form->txtSDPATH->setText(folder);
        form->txtQRText->setText(QStringLiteral("QR画像の\r\n余白にメモを\r\n残せます。"));
        form->chkBMPUse[0]->setValue(1);
        form->chkBMPUse[1]->setValue(1);
    }
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    QTemporaryDir dir;
    forms::QtPlatform platform;
    std::unique_ptr<Form1> form;
};
