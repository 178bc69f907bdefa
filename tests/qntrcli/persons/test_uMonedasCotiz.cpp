#include "qntrcli/persons/uMonedasCotiz.h"

#include "PersonsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "common/Conversions.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QTest>

namespace MonedasCotizTests {

class MonedasCotizTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        quoted = stored(u"SELECT MIN(MDA_ID) FROM MONEDAS WHERE MDA_ID <> ?"_qs, {ParamSys().MonedaBase}).toInt();
        ASSERT_GT(quoted, 0);
        window = ShowMDIChild<TwndMonedasCotiz>();
        ASSERT_NE(window, nullptr);
    }

    // A new rate of the quoted currency, saved through the dialog.
    void insertRate()
    {
        DriveModal([] { InsertMonedaCotiz(); },
                   [](QWidget* widget) { return qobject_cast<TdlgMonedaCotiz*>(widget) != nullptr; },
                   [&](QWidget* widget) {
                       auto& dialog = *qobject_cast<TdlgMonedaCotiz*>(widget);
                       EXPECT_FALSE(dialog.Editor(u"MDA_ORG_ID"_qs)->isEnabled());
                       EXPECT_TRUE(dialog.Editor(u"MDA_DST_ID"_qs)->isEnabled());
                       EXPECT_EQ(dialog.DataSet()->FieldByName(u"MDA_ORG_ID"_qs)->AsInteger(), ParamSys().MonedaBase);
                       dialog.DataSet()->FieldByName(u"MDA_DST_ID"_qs)->SetAsInteger(quoted);
                       dialog.DataSet()->FieldByName(u"COTZ_OFICIAL_VTA"_qs)->SetAsString(u"1050,25"_qs);
                       dialog.acOk()->Execute();
                       EXPECT_FALSE(dialog.isVisible());
                   });
    }

    int quoted = 0;
    TwndMonedasCotiz* window = nullptr;
};

TEST_F(MonedasCotizTest, ConsultarListsTheRatesOfTheCurrencyAndPeriodAsked)
{
    insertRate();
    exec(u"UPDATE MDA_COTZ SET FECHA = '1995-05-05'"_qs);
    // No dates and no currency: every rate since 1990.
    window->edFecDesde->clear();
    window->edFecHasta->clear();
    // Enter in a date lists them, as «Consultar» does.
    QTest::keyClick(window->edFecHasta, Qt::Key_Return);
    const int all = stored(u"SELECT COUNT(*) FROM MDA_COTZ"_qs).toInt();
    EXPECT_EQ(window->tbMdasCotz->RecordCount(), all);
    // The working day only: none of them.
    window->edFecDesde->setText(DateToStr(UserSession().GetWorkDate()));
    window->Consultar();
    EXPECT_EQ(window->tbMdasCotz->RecordCount(), 0);
    // The same day typed as its digits alone.
    window->edFecDesde->clear();
    window->edFecDesde->setFocus();
    QTest::keyClicks(window->edFecDesde, UserSession().GetWorkDate().toQDate().toString(u"ddMMyy"_qs));
    window->Consultar();
    EXPECT_EQ(window->tbMdasCotz->RecordCount(), 0);

    window->edFecDesde->clear();
    window->cbMonedas->SetEditValue(quoted);
    window->Consultar();
    ASSERT_GT(window->tbMdasCotz->RecordCount(), 0);
    for (window->tbMdasCotz->First(); !window->tbMdasCotz->Eof(); window->tbMdasCotz->Next())
        EXPECT_EQ(window->tbMdasCotz->FieldByName(u"MDA_DST_ID"_qs)->AsInteger(), quoted);
    const QString name = stored(u"SELECT MONEDA || ' [' || SIMBOLO || ']' FROM MONEDAS WHERE MDA_ID = ?"_qs, {quoted})
                             .toString();
    EXPECT_EQ(window->tbMdasCotz->FieldByName(u"MdaDstFull"_qs)->AsString(), name);

    // An existing rate shows its currencies fixed.
    DriveModal([&] { ViewMonedaCotiz(*window->tbMdasCotz); },
               [](QWidget* widget) { return qobject_cast<TdlgMonedaCotiz*>(widget) != nullptr; },
               [](QWidget* widget) {
                   auto& dialog = *qobject_cast<TdlgMonedaCotiz*>(widget);
                   EXPECT_FALSE(dialog.Editor(u"MDA_DST_ID"_qs)->isEnabled());
                   EXPECT_FALSE(dialog.Editor(u"MDA_ORG_ID"_qs)->isEnabled());
                   dialog.acCancel()->Execute();
               });
    EXPECT_FALSE(window->acEdit()->Visible());
    EXPECT_FALSE(window->acDelete()->Visible());
}

// A window manager's frame shows the whole «Cotización de moneda» in bold,
// centred with three buttons about two lines high on either side of it.
TEST_F(MonedasCotizTest, TheDialogIsAsWideAsItsTitleInAFrame)
{
    DriveModal([] { InsertMonedaCotiz(); },
               [](QWidget* widget) { return qobject_cast<TdlgMonedaCotiz*>(widget) != nullptr; },
               [](QWidget* widget) {
                   EXPECT_EQ(widget->windowTitle(), u"Cotización de moneda"_qs);
                   QFont bold = widget->font();
                   bold.setBold(true);
                   const QFontMetrics title(bold);
                   EXPECT_GE(widget->width(), title.horizontalAdvance(widget->windowTitle()) + 2 * 3 * 2 * title.height());
                   qobject_cast<TdlgMonedaCotiz*>(widget)->acCancel()->Execute();
               });
}

} // namespace MonedasCotizTests
