/*
 * Checks how a payment order's withholdings are computed, grouped, added by hand and edited. Two
 * static rules, the rate by tax class and the dates of a period, are tested on their own. The
 * other tests share a fixture that gives one provider a single withholding assignment and two
 * pending vouchers in memory. A test first shapes the assignment, then marks a voucher, which
 * makes the frame compute rows in tbCbteRet, and finally reads those rows, the totals or the grid.
 * Shaping has to come before marking, because marking is what computes the row.
 */
#include "qntrcli/fiscal/uFrameRetenciones.h"
#include "qntrcli/fiscal/uCbteRetEdit.h"
#include "qntrcli/fiscal/uFrameRetencion.h"

#include "WithholdingsFixture.h"
#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

namespace FrameRetencionesTests {

Currency money(const char* text)
{
    return Currency::parse(QString::fromLatin1(text));
}

TDateTime day(int year, int month, int dayOfMonth)
{
    return TDateTime::encodeDate(year, month, dayOfMonth);
}

// The rate by the party's class of the type's tax.
TEST(ChooseRetAlicuotaTest, TheRateFollowsThePartysClassOfTheTypesTax)
{
    // Two different rates, so a result tells which one was chosen; a zero Currency means no rate
    // applies.
    const Currency registered = money("2"), notRegistered = money("28");
    const struct
    {
        int type;
        // The type decides which of the four classes is read: 1 the VAT class, 2 income, 3 gross
        // income, 4 social security. With type 1, class 4 gives 28, classes 6 and 8 give 2, and
        // classes 0 and 1 give zero. Type 5 gives the registered rate with every class at 0, while
        // type 9 gives zero although all four are filled.
        int vat, income, grossIncome, social;
        Currency expected;
    } cases[] = {
        {1, 4, 0, 0, 0, notRegistered}, {1, 6, 0, 0, 0, registered}, {1, 1, 0, 0, 0, Currency()},
        {1, 0, 0, 0, 0, Currency()},    {1, 8, 0, 0, 0, registered}, {2, 0, 2, 0, 0, notRegistered},
        {2, 0, 3, 0, 0, Currency()},    {2, 0, 1, 0, 0, registered}, {3, 0, 0, 4, 0, notRegistered},
        {3, 0, 0, 5, 0, Currency()},    {4, 0, 0, 0, 2, notRegistered}, {4, 0, 0, 0, 1, registered},
        {5, 0, 0, 0, 0, registered},    {9, 6, 1, 1, 1, Currency()},
    };
    for (const auto& test : cases) {
        TEntidadData party;
        party.IvaClasifID = test.vat;
        party.ImptoGanClasifID = test.income;
        party.IbTipoID = test.grossIncome;
        party.ImptoSSClasifID = test.social;
        EXPECT_EQ(TfrmRetenciones::ChooseRetAlicuota(party, test.type, registered, notRegistered), test.expected)
            << "type " << test.type;
    }
}

TEST(PeriodoRetTest, ThePeriodOfADateIsItsMonthItsYearOrTheDay)
{
    // A February of a leap year, so the last day of the month has to come from the calendar: the
    // 29th.
    const TDateTime date = day(2024, 2, 15);
    const struct
    {
        // Period 1 spans the month and 5 the year; 0 and 3 both start and end on the date itself.
        int period;
        TDateTime first, last;
    } cases[] = {
        {1, day(2024, 2, 1), day(2024, 2, 29)},
        {5, day(2024, 1, 1), day(2024, 12, 31)},
        {0, date, date},
        {3, date, date},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(TfrmRetenciones::GetPeriodoRetIni(test.period, date), test.first) << test.period;
        EXPECT_EQ(TfrmRetenciones::GetPeriodoRetFin(test.period, date), test.last) << test.period;
    }
}

// A payment order's frame for the first provider, on 2026-06-01, whose one
// assignment (the demo's income-tax definition) each test shapes in memory;
// two pending vouchers to mark.
class FrameRetencionesTest : public WithholdingsFixture
{
protected:
    void SetUp() override
    {
        WithholdingsFixture::SetUp();
        // A fatal assertion leaves just the function it is in, so a failed base SetUp would
        // otherwise carry on here without its database.
        if (HasFatalFailure())
            return;
        provider = stored(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs).toInt();
        // Only the assignments each test makes.
        exec(u"DELETE FROM PROV_RET WHERE PROV_ID = ?"_qs, {provider});
        // The assignment is valid for the whole of 2026, so the order's date of 2026-06-01 falls
        // inside it. The definition is found by its article code, not by a fixed id.
        exec(u"INSERT INTO PROV_RET (PROV_ID, RET_ID, ACTIVA, FEC_INI, FEC_FIN) SELECT ?, r.RET_ID, 'S', '2026-01-01', "
             "'2026-12-31' FROM RETENCIONES r JOIN ARTICULOS a ON a.ART_ID = r.ART_ID WHERE a.COD_ART = 'RGAN94'"_qs,
             {provider});
        // The vouchers must exist before any test calls mark, which looks them up by id.
        prepareVouchers();
        host = std::make_unique<QWidget>();
        // The frame gets the host as its parent, so the raw pointer is not deleted here; resetting
        // the host in TearDown ends both.
        frame = new TfrmRetenciones(host.get());
        frame->OpenData(2);
        frame->PrepareRetDataSets();
        frame->ClearRet();
        // Provider, party and date are set before ResetRetenciones, which loads the provider's
        // assignments into tbProvRet.
        frame->ProvID = provider;
        frame->Entidad.IvaClasifID = 6;
        frame->Entidad.RzSoc = u"Proveedor"_qs;
        frame->SetFecha(day(2026, 6, 1));
        frame->ResetRetenciones();
        // shape edits the first record and nothing else, so the tests rely on there being exactly
        // one.
        ASSERT_EQ(mdo->tbProvRet->RecordCount(), 1);
    }
    void TearDown() override
    {
        // The frame goes before the base fixture is torn down, since it works on data sets and a
        // database the fixture set up.
        host.reset();
        WithholdingsFixture::TearDown();
    }

    // The pending vouchers, each with its bases: 9001 imputes 1000 of a net
    // 1500, 9002 imputes 400 of a net 400.
    void prepareVouchers()
    {
        // Builds the records directly in the client data set, with no voucher stored in the
        // database, so the amounts are exactly the ones given here.
        TFBClientDataSet& saldos = *mdc->tbCbteSaldos;
        saldos.Close();
        saldos.CreateDataSet();
        saldos.SetNegativeKeys(false);
        const auto add = [&saldos](int id, const char* imputed, const char* net) {
            saldos.Append();
            saldos.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(id);
            saldos.FieldByName(u"CTA_ID"_qs)->SetAsInteger(1);
            saldos.FieldByName(u"CBTETIPO_ID"_qs)->SetAsInteger(1);
            // All three balances equal the imputed amount, so the voucher is paid in full by this
            // order; the net is separate and may be larger, as in 9001.
            for (const char16_t* balance : {u"IMPORTE", u"SALDO", u"SALDO_FINAL"})
                saldos.FieldByName(QString::fromUtf16(balance))->SetAsCurrency(money(imputed));
            saldos.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(money(imputed));
            saldos.FieldByName(u"BI_NETO"_qs)->SetAsCurrency(money(net));
            saldos.FieldByName(u"BI_NETO_IMP_INT"_qs)->SetAsCurrency(money(net));
            // With no VAT base, the net and the imputed amount are the two figures that tell one
            // base selector from the other.
            saldos.FieldByName(u"BI_IVA"_qs)->SetAsCurrency(Currency());
            saldos.Post();
        };
        add(9001, "1000", "1500");
        add(9002, "400", "400");
    }

    // Shapes the assignment: every field named takes its value.
    void shape(std::initializer_list<std::pair<const char*, Variant>> values)
    {
        // Fields that are not named keep what an earlier call gave them. A test that loops over
        // cases must therefore name each field that differs between them, and pass null to clear
        // one.
        TFBClientDataSet& assignment = *mdo->tbProvRet;
        assignment.First();
        assignment.Edit();
        for (const auto& [name, value] : values)
            assignment.FieldByName(QString::fromLatin1(name))->SetValue(value);
        assignment.Post();
    }

    void mark(int voucher, bool add = true)
    {
        // CalcRetenciones receives no voucher, just whether to add or remove, so the cursor of
        // tbCbteSaldos has to stand on the right one first. The assertion stops this helper before
        // it computes for another voucher.
        ASSERT_TRUE(mdc->tbCbteSaldos->Locate(u"CBTE_ID"_qs, voucher));
        frame->CalcRetenciones(add);
    }

    // Reads the current record of tbCbteRet. With a single row there is nothing to locate; with
    // more, the caller depends on where the cursor was left.
    Currency rowAmount(const char* name) const { return mdc->tbCbteRet->FieldByName(QString::fromLatin1(name))->AsCurrency(); }
    int rowInteger(const char* name) const { return mdc->tbCbteRet->FieldByName(QString::fromLatin1(name))->AsInteger(); }

    int provider = 0;
    std::unique_ptr<QWidget> host;
    TfrmRetenciones* frame = nullptr;
};

// The amount of a new row: a bracket's, 0 without one, the rate's, withheld
// only from the minimum up, on the base its selector names.
TEST_F(FrameRetencionesTest, TheAmountComesFromTheScaleTheRateOrTheFunction)
{
    // The scale belongs to type 3 alone, so the type 4 case finds no bracket here and must come
    // out as 0.
    exec(u"INSERT INTO RET_ESCALAS (RET_TIPO_ID, DESCRIPCION, FEC_INI, FEC_FIN) VALUES (3, 'Prueba', '2026-01-01', "
         "'2026-12-31')"_qs);
    // On a base of 1500 the bracket gives 100 plus 10% of the 500 above 1000, which is 150.
    exec(u"INSERT INTO RET_ESCALA_DET (RET_ESCALA_ID, IMP_DESDE, IMP_HASTA, MONTO_RET, PORC_ADIC, MONTO_EXCED) "
         "SELECT MAX(RET_ESCALA_ID), 0, 99999, 100, 10, 1000 FROM RET_ESCALAS"_qs);
    // The function hands its result back through the variable Importe. 77 cannot come from the
    // rate or the scale, so it proves the function ran.
    exec(u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED, EXT_FUNC_CATEG_ID) VALUES "
         "('var Importe: Currency; begin Importe := 77; end.', 'Setenta y siete', 1, 'S', 3)"_qs);
    // The row just inserted is taken to have the highest id.
    const int function = stored(u"SELECT MAX(EXT_FUNC_ID) FROM EXT_FUNCTIONS"_qs).toInt();
    const struct
    {
        const char* name;
        int type;
        const char* scale;
        // Selector 1 takes the net, 1500 for voucher 9001, and 2 the imputed amount, 1000; at 10%
        // they give 150 and 100.
        int base;
        const char* rate;
        const char* minimum;
        int function;
        // The computed amount is kept even when nothing is withheld: with a minimum of 200,
        // IMPORTE_CALC stays at 150 and IMPORTE_RET is 0. With a function, its 77 replaces the 10%
        // rate and the taxable base is 0.
        const char* computed;
        const char* withheld;
        const char* taxable;
        const char* taxableShown; // as an amount in the grid
    } cases[] = {
        {"bracket of 100 + 10% over 1000 on 1500", 3, "S", 1, "0", "0", 0, "150", "150", "1500", "1.500,00"},
        {"no bracket", 4, "S", 1, "0", "0", 0, "0", "0", "1500", "1.500,00"},
        {"rate 10% on the net", 5, "N", 1, "10", "0", 0, "150", "150", "1500", "1.500,00"},
        {"below the minimum", 5, "N", 1, "10", "200", 0, "150", "0", "1500", "1.500,00"},
        {"rate on the imputed amount", 5, "N", 2, "10", "0", 0, "100", "100", "1000", "1.000,00"},
        {"stored function", 5, "N", 1, "10", "0", function, "77", "77", "0", "0,00"},
    };
    GridTableView& grid = *frame->tvRetenciones;
    const int taxableColumn = grid.ColumnByFieldName(u"BASE_IMPONIBLE"_qs);
    for (const auto& test : cases) {
        // The row of the previous case must go first, because marking a voucher that already has
        // its row would keep the old amounts.
        frame->EmptyRetDataSets();
        // Names the same seven fields in each case, so no setting leaks from one to the next. A
        // function id of 0 in the table becomes null, meaning no function.
        shape({{"RET_TIPO_ID", test.type}, {"USA_ESCALA", QString::fromLatin1(test.scale)}, {"BASE_CALC_ID", test.base},
               {"PORC_I", money(test.rate)}, {"MIN_RET", money(test.minimum)},
               {"EXT_FUNC_ID", test.function > 0 ? Variant(test.function) : Variant::null()}, {"AGRUPA_RET", u"N"_qs}});
        mark(9001);
        ASSERT_EQ(mdc->tbCbteRet->RecordCount(), 1) << test.name;
        EXPECT_EQ(rowAmount("IMPORTE_CALC"), money(test.computed)) << test.name;
        EXPECT_EQ(rowAmount("IMPORTE_RET"), money(test.withheld)) << test.name;
        EXPECT_EQ(rowAmount("BASE_IMPONIBLE"), money(test.taxable)) << test.name;
        // Reads the cell as the grid displays it, with a dot for thousands and a comma for
        // decimals, so the formatting is tested along with the value.
        EXPECT_EQ(grid.model()->index(0, taxableColumn).data().toString(), QString::fromUtf8(test.taxableShown))
            << test.name;
        EXPECT_EQ(rowInteger("CBTE_ORG_ID"), 9001) << test.name;
    }
}

// Marking a voucher again adds nothing and keeps the amounts; unmarking
// takes its rows away.
TEST_F(FrameRetencionesTest, AVoucherMarkedTwiceKeepsOneRow)
{
    shape({{"RET_TIPO_ID", 5}, {"USA_ESCALA", u"N"_qs}, {"BASE_CALC_ID", 1}, {"PORC_I", money("10")},
           {"MIN_RET", Currency()}, {"AGRUPA_RET", u"N"_qs}});
    mark(9001);
    // The second call passes add as true again, so it must find the existing row instead of
    // inserting another; a duplicate would raise the total to 300.
    mark(9001);
    ASSERT_EQ(mdc->tbCbteRet->RecordCount(), 1);
    EXPECT_EQ(rowAmount("IMPORTE_RET"), money("150"));
    EXPECT_EQ(frame->GetTotalRet(), money("150"));
    // Type 5 counts as an other debit, so its 150 is found in this total as well as in the general
    // one.
    EXPECT_EQ(frame->GetTotalOtrosDebitos(), money("150"));
    mark(9001, false);
    EXPECT_TRUE(frame->IsRetEmpty());
}

// A grouped withholding is one row over both vouchers with their detail;
// unmarking one leaves the other, unmarking the other removes the row.
TEST_F(FrameRetencionesTest, AGroupedWithholdingSumsItsVouchers)
{
    shape({{"RET_TIPO_ID", 5}, {"USA_ESCALA", u"N"_qs}, {"BASE_CALC_ID", 1}, {"PORC_I", money("10")},
           {"MIN_RET", money("100")}, {"AGRUPA_RET", u"S"_qs}});
    // The smaller voucher goes first: 10% of 400 is 40, under the minimum of 100, so the row
    // exists but withholds nothing.
    mark(9002);
    ASSERT_EQ(mdc->tbCbteRet->RecordCount(), 1);
    EXPECT_EQ(rowAmount("IMPORTE_CALC"), money("40"));
    EXPECT_EQ(rowAmount("IMPORTE_RET"), Currency());
    mark(9001);
    ASSERT_EQ(mdc->tbCbteRet->RecordCount(), 1);
    // A row that covers several vouchers has no single origin, and -1 says so.
    EXPECT_EQ(rowInteger("CBTE_ORG_ID"), -1);
    EXPECT_EQ(rowInteger("COUNT_CBTES"), 2);
    // The nets add up to 1500 + 400 = 1900 and the imputed amounts to 1000 + 400 = 1400.
    EXPECT_EQ(rowAmount("BI_NETO"), money("1900"));
    EXPECT_EQ(rowAmount("BI_TOTAL"), money("1400"));
    EXPECT_EQ(mdc->tbCbteRetDet->RecordCount(), 2);
    // The detail level reads its amounts as the row above does: 9001's imputed 1000 of a net 1500.
    GridTableView& grid = *frame->tvRetenciones;
    // The detail rows have to be expanded to be counted among the controller's rows.
    grid.ExpandAll(true);
    QStringList shown;
    // Row 0 is the grouped row itself, so the detail starts at 1. Texts are gathered from both
    // amount columns and searched, which leaves the order of the details open.
    for (int row = 1; row < grid.DataController()->rowCount(); ++row)
        for (int column : {1, 2})
            shown.append(grid.DataController()->index(row, column).data().toString());
    EXPECT_TRUE(shown.contains(u"1.000,00"_qs) && shown.contains(u"1.500,00"_qs)) << shown.join(u'|').toStdString();
    // The base stays as first computed; the minimum is tested again.
    EXPECT_EQ(rowAmount("IMPORTE_CALC"), money("40"));
    // Removing 9002 takes its 400 off the net, 1900 back to 1500, and deletes its detail while the
    // grouped row stays for 9001.
    mark(9002, false);
    ASSERT_EQ(mdc->tbCbteRet->RecordCount(), 1);
    EXPECT_EQ(rowInteger("COUNT_CBTES"), 1);
    EXPECT_EQ(rowAmount("BI_NETO"), money("1500"));
    EXPECT_EQ(mdc->tbCbteRetDet->RecordCount(), 1);
    mark(9001, false);
    EXPECT_TRUE(frame->IsRetEmpty());
    // The detail must go with the last voucher too, or it would be left without a row above it.
    EXPECT_EQ(mdc->tbCbteRetDet->RecordCount(), 0);
}

// A function that fails gives its row 0 and says why; the order goes on.
TEST_F(FrameRetencionesTest, AFailingFunctionGivesItsRowZeroAndSaysWhy)
{
    // The script compiles but divides by zero when it runs, so the failure happens during the
    // calculation.
    exec(u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED, EXT_FUNC_CATEG_ID) VALUES "
         "('var Importe: Currency; begin Importe := 1 div 0; end.', 'Rota', 1, 'S', 3)"_qs);
    shape({{"RET_TIPO_ID", 5}, {"EXT_FUNC_ID", stored(u"SELECT MAX(EXT_FUNC_ID) FROM EXT_FUNCTIONS"_qs).toInt()},
           {"AGRUPA_RET", u"N"_qs}});
    mark(9001);
    ASSERT_EQ(mdc->tbCbteRet->RecordCount(), 1);
    EXPECT_EQ(rowAmount("IMPORTE_CALC"), Currency());
    // Stops here if no message was shown, since last() needs a list that is not empty.
    ASSERT_FALSE(boxTexts().isEmpty());
    // Compares the start of the message, with the code in it; what follows the colon is left open.
    EXPECT_TRUE(boxTexts().last().startsWith(u"La retención [RGAN94] no pudo calcularse:"_qs))
        << boxTexts().last().toStdString();
}

// A manual row takes the base less the non-taxable minimum (0 below it) and
// the amount the clerk types; the same definition twice on a voucher is
// refused with its code; unmarking the voucher takes its manual row away.
TEST_F(FrameRetencionesTest, AManualRowGoesWithItsVoucher)
{
    shape({{"RET_TIPO_ID", 5}, {"USA_ESCALA", u"N"_qs}, {"BASE_CALC_ID", 1}, {"PORC_I", money("10")},
           {"MIN_RET", Currency()}, {"AGRUPA_RET", u"N"_qs}});
    mark(9001);
    // InsRet attaches the new row to the voucher under the cursor, so it is moved from 9001 to
    // 9002 before the dialog opens.
    ASSERT_TRUE(mdc->tbCbteSaldos->Locate(u"CBTE_ID"_qs, 9002));
    const auto addManual = [&](bool expectSaved) {
        // driveModal takes two steps: the first opens the dialog, and the second acts on it while
        // it is open. The same steps serve for the row that is saved and for the one that is
        // refused.
        driveModal<TdlgCbteRetEdit>([&] { frame->InsRet(); }, [&](TdlgCbteRetEdit& dialog) {
            typeInto(dialog.frmRet->edCodRet(), u"RGAN94"_qs);
            // Enter makes the dialog look up the typed code and fill the row, so the amounts can
            // be read only after it.
            pressEnter(dialog.frmRet->edCodRet());
            EXPECT_EQ(rowAmount("PAGOS_SUJ_RET"), money("400"));
            // The voucher's 400 does not exceed the definition's non-taxable minimum, so the
            // taxable base stops at 0 instead of going negative.
            EXPECT_EQ(rowAmount("BASE_IMPONIBLE"), Currency());
            typeInto(dialog.edImporteRet, u"12"_qs);
            dialog.acOk()->Execute();
            // A refused row leaves the dialog open after OK, so its visibility tells whether the
            // row was accepted.
            EXPECT_EQ(dialog.isVisible(), !expectSaved);
            // The dialog is modal, so after a refusal it must be cancelled for InsRet to return.
            if (dialog.isVisible())
                dialog.acCancel()->Execute();
        });
    };
    addManual(true);
    ASSERT_EQ(mdc->tbCbteRet->RecordCount(), 2);
    // The computed 150 of voucher 9001 plus the 12 typed for 9002.
    EXPECT_EQ(frame->GetTotalRet(), money("162"));
    addManual(false);
    EXPECT_TRUE(boxTexts().contains(u"El código de retención [RGAN94] ya ha sido cargado para este comprobante."_qs))
        << boxTexts().join(u'|').toStdString();
    // Cancelling after the refusal must also discard the row that was being inserted.
    EXPECT_EQ(mdc->tbCbteRet->RecordCount(), 2);
    mark(9002, false);
    ASSERT_EQ(mdc->tbCbteRet->RecordCount(), 1);
    // The row left is the computed one of 9001, so unmarking removed by voucher and not simply the
    // last row.
    EXPECT_EQ(rowInteger("CBTE_ORG_ID"), 9001);
}

// Editing a row shows the previous payments only when it accumulates, and
// names its type unless it is an other debit.
TEST_F(FrameRetencionesTest, EditingARowShowsItsAccumulationAndItsType)
{
    // The period fills ACUM_PERIODO_ID: 1 accumulates and shows the panel, null does not. The
    // second caption repeats "Retención de" because the type's own name, "Retención de Ganancias",
    // follows the fixed words.
    const struct
    {
        int type;
        Variant period;
        bool panel;
        QString caption;
    } cases[] = {
        {5, 1, true, u"Retención"_qs},
        {2, Variant::null(), false, u"Retención de Retención de Ganancias"_qs},
    };
    for (const auto& test : cases) {
        frame->EmptyRetDataSets();
        // The null period of the second case has to be written, as the 1 of the first case would
        // otherwise remain in the assignment.
        shape({{"RET_TIPO_ID", test.type}, {"ACUM_PERIODO_ID", test.period}, {"USA_ESCALA", u"N"_qs},
               {"AGRUPA_RET", u"N"_qs}});
        mark(9001);
        driveModal<TdlgCbteRetEdit>([&] { frame->EditRet(); }, [&](TdlgCbteRetEdit& dialog) {
            EXPECT_EQ(dialog.pnlAcumula->isVisible(), test.panel) << test.type;
            EXPECT_EQ(dialog.Caption(), test.caption);
            // The code can be chosen for a new row but not changed on an existing one.
            EXPECT_FALSE(dialog.frmRet->edCodRet()->isEnabled());
            dialog.acCancel()->Execute();
        });
    }
}

} // namespace FrameRetencionesTests
