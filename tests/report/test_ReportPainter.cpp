#include "report/ReportPainter.h"

#include "report/PreparedReport.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

namespace ReportPainterTests {

// Whether anything is painted from row y down.
bool inkFrom(const QImage& image, int y)
{
    for (; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

// A text measured to fit on one line paints on one line on a screen's
// coarse grid too, in the preview's zooms and in print: a second line
// would have no room in its band.
TEST(ReportPainter, ATextMeasuredOnOneLinePaintsOnOneLineAtAnyResolution)
{
    TReportFont font;
    font.size = 8;
    const QString text = QStringLiteral("Factura de proveedor");
    const double oneLine = ReportTextHeight(text, font, 1000, true);
    // The narrowest box that holds the text on one line, as measured.
    double width = 10;
    while (ReportTextHeight(text, font, width, true) > oneLine + 1e-9)
        width += 0.05;
    TPreparedPage page;
    page.width = width + 10;
    page.height = 4 * oneLine;
    TPreparedItem item;
    item.rect = QRectF(0, 0, width, 3 * oneLine);
    item.text = text;
    item.font = font;
    page.items.push_back(item);

    for (const double dpi : {60.0, 76.8, 96.0, 120.0, 300.0}) {
        const double dotsPerMm = dpi / 25.4;
        QImage image(qCeil(page.width * dotsPerMm), qCeil(page.height * dotsPerMm), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
        image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PaintPreparedPage(painter, page, 1, 1, dotsPerMm);
        }
        EXPECT_TRUE(inkFrom(image, 0)) << dpi;
        EXPECT_FALSE(inkFrom(image, qCeil(oneLine * dotsPerMm) + 1)) << "a second line at " << dpi << " dpi";
    }
}

} // namespace ReportPainterTests
