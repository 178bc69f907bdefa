#include "qntrcli/stock/uFrameImpuesto.h"

#include "ArticlesFixture.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace FrameImpuestoTests {

using FrameImpuestoTest = ArticlesFixture;

// A tax id that is no number is refused in Spanish and changes nothing; a
// known id loads the tax and moves on.
TEST_F(FrameImpuestoTest, TheTaxIdIsAWholeNumberOrARefusalInSpanish)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* frame = new TFrmImpuesto(&host);
    auto* next = new QLineEdit(&host);
    layout->addWidget(frame);
    layout->addWidget(next);
    host.show();
    QApplication::setActiveWindow(&host);
    int changes = 0;
    frame->OnChange = [&changes](TfrmPicker&, bool) { ++changes; };

    const int vat = stored(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs).toInt();
    frame->SetImptoID(vat);
    ASSERT_EQ(frame->Impuesto(), u"IVA 21%"_qs);
    EXPECT_EQ(frame->Alicuota(), Currency::fromInt(21));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(mdo->tbImpuesto->Active());

    frame->edImptoID()->setFocus();
    frame->edImptoID()->setText(u"IVA"_qs);
    QTest::keyClick(frame->edImptoID(), Qt::Key_Return);
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text,
              u"\"IVA\" no es un número de impuesto: ingrese el número del impuesto."_qs);
    EXPECT_EQ(frame->ImptoID(), vat);
    EXPECT_EQ(changes, 1);

    // The loaded id again only moves on.
    frame->edImptoID()->setText(QString::number(vat));
    QTest::keyClick(frame->edImptoID(), Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(changes, 1);
}

} // namespace FrameImpuestoTests
