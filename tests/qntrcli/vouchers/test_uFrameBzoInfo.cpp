/*
 * Loads the account summary frame on an in-process server and compares its boxes with vouchers
 * written straight into the tables. Each test starts from one account and a frame dated 15 March
 * 2028, adds its vouchers, then calls Load or ShowDetalle. Load turns rows into amounts, while a
 * drill-down opens a modal list that the test must inspect and close from inside DriveModal,
 * because the opening call does not return earlier. The frame reads the server again on Load, so
 * rows have to be written before it.
 */
#include "qntrcli/vouchers/uFrameBzoInfo.h"

#include "qntrcli/datamodules/InProcessServerFixture.h"
#include "qntrcli/vouchers/RecordingServer.h"

#include "common/Conversions.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uSelectComprobantes.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace FrameBzoInfoTest {

// The expected condition "CBTE.ID 1 901" spells this number out, so the two must change together.
constexpr int Client = 901;

// A client's default account on the in-process server, with March 2028
// vouchers on it.
class FrameBzoInfo : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function; without this check the
        // inserts below would run on a server that failed to start.
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        // The limit of 1000 is what edCtaLimiteMens shows, and the 1250 maximum is overwritten by
        // setMaximum where a test needs another one. Account type 301 is also the one used as
        // CtaTipoFilter further down.
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO, LIMITE_MENSUAL, "
             "SALDO_MAX) VALUES (1, ?, 301, 'Cuenta', 1, '2028-01-01', 'S', 1000, 1250)"_qs,
             {Client});
        // Takes the row just inserted, which holds as long as new accounts get rising ids.
        m_account = scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS"_qs).toInt();
        frame = std::make_unique<TfrmBzoInfo>();
        frame->BzoID = 1;
        frame->ID = Client;
        frame->Fecha = TDateTime::encodeDate(2028, 3, 15);
    }
    // Releases in the reverse order of SetUp: the frame first, then the data module, and the
    // server of the base fixture last.
    void TearDown() override
    {
        frame.reset();
        mdq.reset();
        InProcessServerFixture::TearDown();
    }

    // Adds a voucher in state 1 on the fixture's account. A null due date is stored as NULL, as
    // the payments here need. The amount and the balance are separate: 300 with a balance of 120
    // is a debt of which 180 is already paid.
    void voucher(int CbteDefID, const char* issued, const char* due, int amount, int balance)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, IMPORTE, SALDO, USR_ID, CTA_ID) "
             "VALUES (?, 1, ?, ?, ?, ?, ?, 1, ?)"_qs,
             {CbteDefID, Client, QString::fromLatin1(issued), due ? QVariant(QString::fromLatin1(due)) : QVariant(),
              amount, balance, m_account});
    }

    // Changes only the server's row; the frame shows the new maximum after its next Load.
    void setMaximum(int maximum) { exec(u"UPDATE CUENTAS SET SALDO_MAX = ? WHERE CTA_ID = ?"_qs, {maximum, m_account}); }

    QString text(TTextEdit* edit) const { return edit->text(); }
    bool red(TTextEdit* edit) const { return edit->palette().color(QPalette::Text) == QColor(Qt::red); }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TfrmBzoInfo> frame;
    int m_account = 0;
};

// Consumption of 1250 against a limit of 1000 leaves -250; the current
// balance turns red once it reaches the maximum.
TEST_F(FrameBzoInfo, TheBoxesShowTheAmountsAndTheBalanceTurnsRedAtTheMaximum)
{
    voucher(8, "2028-01-10", "2028-02-10", 300, 120);  // overdue
    voucher(8, "2028-03-01", "2028-03-20", 1250, 1250);
    voucher(6, "2028-03-05", nullptr, 80, 0);           // payment
    // The balance is 120 + 1250 = 1370. A maximum of 1370 is reached exactly and already counts as
    // red, 1369 is passed by one, and 5000 leaves room. The same frame serves the three cases, so
    // the last one also proves that an earlier red is taken off again.
    const struct
    {
        int maximum;
        bool red;
    } cases[] = {{1370, true}, {1369, true}, {5000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        setMaximum(c.maximum);
        frame->Load();
        EXPECT_EQ(frame->tsResumen->Caption(), u"&1. Resumen"_qs);
        EXPECT_EQ(text(frame->edPeriodo), u"marzo 2028"_qs);
        EXPECT_EQ(text(frame->edCtaLimiteMens), u"1000"_qs);
        EXPECT_EQ(text(frame->edCtaSdoMax), QString::number(c.maximum));
        EXPECT_EQ(text(frame->edCtaSaldo), u"1370"_qs);
        EXPECT_EQ(text(frame->edSdoVencido), u"120"_qs);
        EXPECT_EQ(text(frame->edSdoMes), u"1250"_qs);
        EXPECT_EQ(text(frame->edPagosPeriodo), u"80"_qs);
        // Neither debt is due after 31 March, so nothing is left for this box.
        EXPECT_EQ(text(frame->edSdoAVenc), u"0"_qs);
        EXPECT_EQ(text(frame->edSdoDispMes), u"-250"_qs);
        EXPECT_EQ(red(frame->edCtaSaldo), c.red);
    }
    // Clear also forgets the entity: ID becomes -1, and the amounts read "0" rather than an empty
    // text.
    frame->Clear();
    EXPECT_EQ(frame->ID, -1);
    EXPECT_EQ(text(frame->edSdoDispMes), u"0"_qs);
    EXPECT_FALSE(red(frame->edCtaSaldo));
}

// From 31 January of a leap year: 29 February, then 29 March; back again.
TEST_F(FrameBzoInfo, TheMonthMovesByWholeMonths)
{
    frame->Fecha = TDateTime::encodeDate(2028, 1, 31);
    // The action refreshes the period box by itself, with no Load from the test. A day that the
    // new month lacks is cut to its last one, so the 31st becomes the 29th.
    frame->acNext->Execute();
    EXPECT_EQ(frame->Fecha, TDateTime::encodeDate(2028, 2, 29));
    EXPECT_EQ(text(frame->edPeriodo), u"febrero 2028"_qs);
    frame->acNext->Execute();
    EXPECT_EQ(frame->Fecha, TDateTime::encodeDate(2028, 3, 29));
    // Each step starts from the current date, not from the first one: 29 March goes to 29 February
    // and then to 29 January, and the 31st does not come back.
    frame->acPrev->Execute();
    frame->acPrev->Execute();
    EXPECT_EQ(frame->Fecha, TDateTime::encodeDate(2028, 1, 29));
    EXPECT_EQ(text(frame->edPeriodo), u"enero 2028"_qs);

    // The list of a February date of a leap year ends on the 29th.
    frame->Fecha = TDateTime::encodeDate(2028, 2, 10);
    // Set inside the callback, because a list that never opened would leave the expectations there
    // unrun and the test green.
    bool shown = false;
    // The first callable opens the list, the second recognises it among the widgets, and the third
    // works on it and has to close it.
    DriveModal([&] { frame->ShowDetalle(3); },
               [](QWidget* widget) { return qobject_cast<TdlgSelectComprobantes*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   auto* list = qobject_cast<TdlgSelectComprobantes*>(widget);
                   shown = true;
                   EXPECT_EQ(list->FecIni(), TDateTime::encodeDate(2028, 2, 1));
                   EXPECT_EQ(list->FecFin(), TDateTime::encodeDate(2028, 2, 29));
                   list->acClose()->Execute();
               });
    EXPECT_TRUE(shown);
}

// A double click on each voucher amount lists, under its title, the
// vouchers that make it up.
TEST_F(FrameBzoInfo, EachDrillDownListsWhatItsBoxAddsUp)
{
    // The due dates sit on the edges of March. 29 February is the last overdue day, 1 and 31 March
    // both belong to the month (200 + 40 = 240), and 1 April is the first day still to fall due.
    voucher(8, "2028-01-10", "2028-02-29", 300, 120);   // overdue
    voucher(8, "2028-02-10", "2028-03-01", 200, 200);   // due in March
    voucher(8, "2028-03-01", "2028-03-31", 50, 40);     // due in March
    voucher(8, "2028-03-05", "2028-04-01", 700, 700);   // to fall due
    // Payments count by issue date, since they have no due date: 31 March is inside and 29
    // February outside, which gives 80 and not 170.
    voucher(6, "2028-03-31", nullptr, 80, 0);           // payment
    voucher(6, "2028-02-29", nullptr, 90, 0);           // last month's payment
    frame->Load();
    // Debts are added up by what is still owed, SALDO. Payments are added up by IMPORTE, as their
    // balance here is 0.
    const struct
    {
        TTextEdit* box;
        const char* title;
        const char* field;
        QString amount;
    } cases[] = {
        {frame->edSdoVencido, "Comprobantes Vencidos", "SALDO", u"120"_qs},
        {frame->edSdoMes, "Comprobantes con vencimiento en el período", "SALDO", u"240"_qs},
        {frame->edSdoAVenc, "Comprobantes a Vencer", "SALDO", u"700"_qs},
        {frame->edPagosPeriodo, "Pagos efectuados del período", "IMPORTE", u"80"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(text(c.box), c.amount);
        bool shown = false;
        DriveModal([&] { QTest::mouseDClick(c.box, Qt::LeftButton); },
                   [](QWidget* widget) { return qobject_cast<TdlgSelectComprobantes*>(widget) != nullptr; },
                   [&](QWidget* widget) {
                       auto* list = qobject_cast<TdlgSelectComprobantes*>(widget);
                       shown = true;
                       EXPECT_EQ(list->windowTitle(), u"Comprobantes"_qs);
                       EXPECT_EQ(list->lblTitulo->text(), QString::fromUtf8(c.title));
                       // The list carries the whole month's bounds for each of the four boxes,
                       // even for overdue vouchers that were due before it.
                       EXPECT_EQ(list->FecIni(), TDateTime::encodeDate(2028, 3, 1));
                       EXPECT_EQ(list->FecFin(), TDateTime::encodeDate(2028, 3, 31));
                       // Adding up the listed rows must give the very text of the box, so the
                       // summary and its list cannot drift apart unnoticed.
                       EXPECT_EQ(CurrToStr(list->tbComprobantes->SumField(QString::fromLatin1(c.field))), c.amount);
                       list->acClose()->Execute();
                   });
        EXPECT_TRUE(shown);
    }
}

// The conditions the list sends: the month's bounds, the states and types
// the summary leaves out, and the host's account types.
TEST_F(FrameBzoInfo, TheDrillDownSendsTheConditionsOfItsKind)
{
    frame->CtaTipoFilter = Variant::arrayOf({301});
    // Each condition is written as field, operator number and value. Kind 0 compares the due date
    // with the first of the month alone, while kind 3 sends both bounds on the issue date. Kind 7
    // gets just the entity's two conditions, without even the account types.
    const struct
    {
        int kind;
        QStringList conditions;
    } cases[] = {
        {0,
         {u"CBTEDEF.BZO_ID 1 1"_qs, u"CBTE.ID 1 901"_qs, u"CBTE.FEC_VENC 4 01/03/2028"_qs, u"CBTE.SALDO 3 0"_qs,
          u"CBTE.CBTE_EST_ID 13 0,9"_qs, u"CBTEDEF.CBTETIPO_ID 13 21,20,7,2,3,6"_qs, u"CTA.CTA_TIPO_ID 12 301"_qs}},
        {3,
         {u"CBTEDEF.BZO_ID 1 1"_qs, u"CBTE.ID 1 901"_qs, u"CBTE.FEC_EMISION 11 01/03/2028,31/03/2028"_qs,
          u"CBTE.CBTE_EST_ID 2 0"_qs, u"CBTEDEF.CBTETIPO_ID 12 4"_qs, u"CTA.CTA_TIPO_ID 12 301"_qs}},
        {7, {u"CBTEDEF.BZO_ID 1 1"_qs, u"CBTE.ID 1 901"_qs}},
    };
    // Dates get a fixed format here so that the expected strings do not depend on how Variant
    // prints them.
    const auto item = [](const Variant& value) {
        return value.type() == VarType::DateTime ? value.toDateTime().toQDateTime().toString(u"dd/MM/yyyy"_qs)
                                                 : value.toString();
    };
    // Hides the fixture's text() inside this test. An array becomes a comma list, so the values 0
    // and 9 read "0,9".
    const auto text = [&](const Variant& value) {
        if (!value.isArray())
            return item(value);
        QStringList items;
        for (const Variant& one : value.array())
            items.append(item(one));
        return items.join(u","_qs);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QStringList sent;
        DriveModal([&] { frame->ShowDetalle(c.kind); },
                   [](QWidget* widget) { return qobject_cast<TdlgSelectComprobantes*>(widget) != nullptr; },
                   [&](QWidget* widget) {
                       auto* list = qobject_cast<TdlgSelectComprobantes*>(widget);
                       // The recorder is built around the list's own server and then takes its
                       // place, so the request can be read afterwards.
                       RecordingServer recorder(list->tbComprobantes->RemoteServer());
                       list->tbComprobantes->SetRemoteServer(&recorder);
                       // Makes the dataset ask again, this time through the recorder.
                       list->tbComprobantes->Reopen(true);
                       // The third element of the envelope holds the conditions, each stored as
                       // field, value, operator. The text puts the operator before the value, as
                       // in "CBTE.SALDO 3 0".
                       for (const Variant& condition : recorder.envelopes.value(u"prCbtes"_qs)[2].array())
                           sent.append(condition[0].toString() + u' ' + condition[2].toString() + u' '
                                       + text(condition[1]));
                       list->acClose()->Execute();
                   });
        // Comparing lists makes the order of the conditions count as well as their content.
        EXPECT_EQ(sent, c.conditions);
    }
}

// With no entity nothing is asked of the server and no list opens.
TEST_F(FrameBzoInfo, WithoutAnEntityTheBoxesShowZeroAndNoListOpens)
{
    // This voucher would give 120 overdue for the fixture's client, so a zero below comes from the
    // missing entity and not from an empty table.
    voucher(8, "2028-01-10", "2028-02-10", 300, 120);
    frame->ID = 0;
    frame->Load();
    EXPECT_EQ(text(frame->edSdoVencido), u"0"_qs);
    EXPECT_EQ(text(frame->edCtaLimiteMens), u"0"_qs);
    frame->ShowDetalle(0);  // returns at once: a modal list would block here
}

} // namespace FrameBzoInfoTest
