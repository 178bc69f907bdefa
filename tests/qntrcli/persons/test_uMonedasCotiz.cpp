/*
 * Exercises the exchange rate window and its dialog against the database: listing by period and
 * currency, the room for the dialog's title, and the refusal of rates out of range. Set-up picks a
 * currency other than the base one and opens the window before each test. The listing test first
 * saves a rate through the dialog, so that it has a row to find. Dialog checks run in callbacks
 * while the modal dialog is open, and row counts come from SQL, independently of the window.
 */
#include "qntrcli/persons/uMonedasCotiz.h"

#include "PersonsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace MonedasCotizTests {

class MonedasCotizTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        // A new rate starts from the base currency, so the other side has to be a different one.
        // MIN over no rows is null, hence the check for a real id before going on.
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
                       // The origin is filled with the base currency and locked; only the
                       // destination is left to choose on a new rate.
                       EXPECT_FALSE(dialog.Editor(u"MDA_ORG_ID"_qs)->isEnabled());
                       EXPECT_TRUE(dialog.Editor(u"MDA_DST_ID"_qs)->isEnabled());
                       EXPECT_EQ(dialog.DataSet()->FieldByName(u"MDA_ORG_ID"_qs)->AsInteger(), ParamSys().MonedaBase);
                       dialog.DataSet()->FieldByName(u"MDA_DST_ID"_qs)->SetAsInteger(quoted);
                       dialog.DataSet()->FieldByName(u"COTZ_OFICIAL_VTA"_qs)->SetAsString(u"1050,25"_qs);
                       dialog.DataSet()->FieldByName(u"COTZ_OFICIAL_CPRA"_qs)->SetAsString(u"1010,50"_qs);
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
    // With no WHERE, this moves the whole table to one old day: after 1990, so an open period
    // finds the rows, and well before the working day, so a period starting there finds none.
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
    // Real key presses go through the box's own input handling, which setText does not. 5 March
    // 2026 would be typed as 050326. A date that was ignored would list the 1995 rows, so a count
    // of 0 shows the digits were understood.
    QTest::keyClicks(window->edFecDesde, UserSession().GetWorkDate().toQDate().toString(u"ddMMyy"_qs));
    window->Consultar();
    EXPECT_EQ(window->tbMdasCotz->RecordCount(), 0);

    window->edFecDesde->clear();
    window->cbMonedas->SetEditValue(quoted);
    window->Consultar();
    // insertRate saved a rate to this currency, so there must be a row; without one the loop would
    // check nothing.
    ASSERT_GT(window->tbMdasCotz->RecordCount(), 0);
    for (window->tbMdasCotz->First(); !window->tbMdasCotz->Eof(); window->tbMdasCotz->Next())
        EXPECT_EQ(window->tbMdasCotz->FieldByName(u"MDA_DST_ID"_qs)->AsInteger(), quoted);
    // Builds the expected text in SQL: a name N with symbol S gives "N [S]". The listed rows share
    // one destination, so whichever row is current must show it.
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
                   // The bold is set on a copy of the font, so measuring does not alter the
                   // dialog.
                   QFont bold = widget->font();
                   bold.setBold(true);
                   const QFontMetrics title(bold);
                   // The title is centred, so the room for the buttons counts on both sides: 2
                   // sides of 3 buttons, each 2 lines wide, make 12 line heights. With a line of
                   // 16 pixels that is 192 pixels on top of the title's own width.
                   EXPECT_GE(widget->width(), title.horizontalAdvance(widget->windowTitle()) + 2 * 3 * 2 * title.height());
                   qobject_cast<TdlgMonedaCotiz*>(widget)->acCancel()->Execute();
               });
}

// A rate of 0 would turn every conversion into 0: an official rate must be
// above 0 and an informal one may be 0 but not negative. The dialog names
// the rate and stays open on what the clerk typed.
TEST_F(MonedasCotizTest, ARateOfZeroIsRefused)
{
    // The query runs again on each call, so the same lambda gives the count before and after a
    // save.
    const auto count = [&] { return stored(u"SELECT COUNT(*) FROM MDA_COTZ"_qs).toInt(); };
    const int before = count();
    DriveModal([] { InsertMonedaCotiz(); },
               [](QWidget* widget) { return qobject_cast<TdlgMonedaCotiz*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   auto& dialog = *qobject_cast<TdlgMonedaCotiz*>(widget);
                   dialog.DataSet()->FieldByName(u"MDA_DST_ID"_qs)->SetAsInteger(quoted);
                   // Enters a rate as a clerk would: selecting the old text makes the keys replace
                   // it, and Tab leaves the box so that the value is taken up.
                   const auto type = [&](const char* field, const char* text) {
                       auto* edit = qobject_cast<QLineEdit*>(dialog.Editor(QString::fromLatin1(field)));
                       ASSERT_NE(edit, nullptr);
                       edit->setFocus();
                       edit->selectAll();
                       QTest::keyClicks(edit, QString::fromLatin1(text));
                       QTest::keyClick(edit, Qt::Key_Tab);
                   };
                   // What the clerk is told: the error raised or shown.
                   const auto told = [&](const std::function<void()>& action) {
                       // Boxes from earlier attempts stay in the list; the size beforehand tells a
                       // new message from an old one. An empty result means that nothing was
                       // raised or shown.
                       const qsizetype before = boxes.boxes.size();
                       try {
                           action();
                       } catch (const Exception& error) {
                           return error.message();
                       }
                       return boxes.boxes.size() > before ? boxes.boxes.last().text : QString();
                   };
                   const auto ok = [&] { return told([&] { dialog.acOk()->Execute(); }); };
                   // Each row breaks one more rule further down the order in which they are
                   // checked. In the first, sale and purchase are both 0 and the sale is the one
                   // named; the second has a good sale rate, and the third fails on the informal
                   // rate alone.
                   const struct
                   {
                       const char *sell, *buy, *informal;
                       QString refusal;
                   } cases[] = {
                       {"0", "0", "0", u"La cotización oficial de venta debe ser mayor que 0."_qs},
                       {"1050", "-1", "0", u"La cotización oficial de compra debe ser mayor que 0."_qs},
                       {"1050", "1010", "-5", u"La cotización no oficial de venta no puede ser negativa."_qs},
                   };
                   for (const auto& c : cases) {
                       SCOPED_TRACE(c.refusal.toStdString());
                       type("COTZ_OFICIAL_VTA", c.sell);
                       type("COTZ_OFICIAL_CPRA", c.buy);
                       type("COTZ_INFORMAL_VTA", c.informal);
                       EXPECT_EQ(ok(), c.refusal);
                       EXPECT_TRUE(dialog.isVisible());
                       // The refused save must leave the typed figure in the record, for instance
                       // 1050 in the second case.
                       EXPECT_EQ(dialog.DataSet()->FieldByName(u"COTZ_OFICIAL_VTA"_qs)->AsCurrency(),
                                 Currency::parse(QString::fromLatin1(c.sell)));
                       EXPECT_EQ(count(), before);
                   }
                   // The official rates 1050 and 1010 remain from the last case, so changing -5 to
                   // 0 is enough. This shows both that an informal 0 is accepted and that a
                   // refused dialog can still be saved.
                   type("COTZ_INFORMAL_VTA", "0");
                   EXPECT_EQ(ok(), QString());
                   EXPECT_FALSE(dialog.isVisible());
               });
    // Of the four attempts to save, only the last one adds a row.
    EXPECT_EQ(count(), before + 1);
}

} // namespace MonedasCotizTests
