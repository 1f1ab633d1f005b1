#include "forms/DeferredIcons.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>
#include <gtest/gtest.h>

namespace {

QImage Drawn(const QIcon& icon, QSize size) { return icon.pixmap(size).toImage(); }

}

// Read late, the standard icons are the style's own, in either direction.
TEST(DeferredIcons, StandardIconsAreTheStylesOwn)
{
    const QString styleName = QApplication::style()->name();
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_MessageBoxWarning,
                                            QStyle::SP_DirOpenIcon, QStyle::SP_ArrowBack};
    QList<QImage> expected;
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    for (const auto icon : icons) {
        expected << Drawn(QApplication::style()->standardIcon(icon), {16, 16});
        expected << Drawn(QApplication::style()->standardIcon(icon, &rightToLeft), {16, 16});
    }

    forms::DeferStandardIcons();
    QList<QImage> deferred;
    for (const auto icon : icons) {
        deferred << Drawn(QApplication::style()->standardIcon(icon), {16, 16});
        deferred << Drawn(QApplication::style()->standardIcon(icon, &rightToLeft), {16, 16});
    }
    // One not read before the style is replaced is read from the style then in use.
    const QIcon late = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QApplication::setStyle(styleName);
    EXPECT_TRUE(Drawn(late, {16, 16}) == expected[2]);

    ASSERT_EQ(deferred.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE(expected[i].isNull()) << i;
        EXPECT_TRUE(deferred[i] == expected[i]) << i;
    }
    // The extension button points the other way right to left: the direction is kept.
    EXPECT_FALSE(expected[0] == expected[1]);
}
