/*
 * Runs EncodeReportBarCode over a table of symbologies and payloads and checks either the bars it
 * returns or the EReportError it throws. The bars are expected as rectangles within a unit square,
 * not in millimetres or pixels.
 */
#include "report/ReportBarCode.h"

#include "report/ReportErrors.h"

#include <gtest/gtest.h>

namespace ReportBarCodeTest {

TEST(ReportBarCode, EachSymbologyEncodesWhatItCanCarryAndRefusesTheRest)
{
    const struct
    {
        TReportBarCodeType type;
        const char* data;
        bool encodes;
    } cases[] = {
        {TReportBarCodeType::Interleaved2of5, "3071234567800011000012345672024123112345", true},
        {TReportBarCodeType::Interleaved2of5, "123", true}, // an odd count gets a leading zero
        {TReportBarCodeType::Interleaved2of5, "12A4", false},
        {TReportBarCodeType::Code128, "FAC-A 0001-00001234", true},
        {TReportBarCodeType::QR, "https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjF9", true},
        {TReportBarCodeType::QR, "Cooperativa Ñandú", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        try {
            const QList<QRectF> bars = EncodeReportBarCode(c.type, QString::fromUtf8(c.data), QStringLiteral("el objeto «B»"));
            EXPECT_TRUE(c.encodes);
            ASSERT_FALSE(bars.isEmpty());
            for (const QRectF& bar : bars) {
                EXPECT_GT(bar.width(), 0);
                EXPECT_GT(bar.height(), 0);
                // The slack of 1e-6 absorbs floating-point rounding, so a last bar that ends at
                // 1.0000001 still counts as inside.
                EXPECT_TRUE(bar.left() >= -1e-6 && bar.top() >= -1e-6 && bar.right() <= 1 + 1e-6 && bar.bottom() <= 1 + 1e-6)
                    << bar.left() << " " << bar.top() << " " << bar.right() << " " << bar.bottom();
            }
        } catch (const EReportError& error) {
            EXPECT_FALSE(c.encodes) << error.message().toStdString();
            // The third argument describes the object, and a refusal has to repeat it so that the
            // user can tell which one failed.
            EXPECT_TRUE(error.message().contains(QStringLiteral("el objeto «B»")));
        }
    }
    // Empty data is neither encoded nor refused: it gives no bars and no exception.
    EXPECT_TRUE(EncodeReportBarCode(TReportBarCodeType::Code128, QString(), QStringLiteral("x")).isEmpty());
}

} // namespace ReportBarCodeTest
