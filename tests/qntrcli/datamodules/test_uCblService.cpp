/*
 * Exercises the journal entry service at three depths. Against a fake module the tests set the
 * answers, then look at the result, the message boxes and the arguments sent. The running balances
 * are worked out over rows held in memory, with no server. The last test posts a voucher through
 * the in-process server and reads its entry back. The session in UserSession() is global state
 * that the service sends first in its calls, so the fake's fixture resets it before and after each
 * test.
 */
#include "qntrcli/datamodules/uCblService.h"

#include "uMDCTestFixture.h"

#include "common/qnBitsMngr.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDB.h"
#include "server/Database.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace CblServiceTest {

// The service against a stand-in for rdmMDB: call 16 answers the voucher's
// entry, call 1 the generation reply.
class CblServiceFake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserSession() = TUserSession();
        UserSession().SID = u"sesion-1"_qs;
        // The lambda reads existingEntry and reply when a call arrives, so a test can change them
        // between two calls without installing a new answer. Numbers other than these three get an
        // empty Variant.
        fake.Answer = [this](int dispId, VariantArray&) -> Variant {
            switch (dispId) {
            case cbGetCbteCblAsiID:
                return existingEntry;
            case cbGenCbteCblAsi:
            case cbDeleteCbteCblAsi:
                return reply;
            default:
                return Variant();
            }
        };
    }
    // The session is global: the group bit one test sets would otherwise still be there for later
    // tests.
    void TearDown() override { UserSession() = TUserSession(); }

    FakeVoucherModule fake;
    TCblService service{[this]() -> IAppServer& { return fake; }};
    // Starts as a voucher without entry; the tests treat 0 the same way.
    Variant existingEntry = -1;
    Variant reply;
    RecordingMessageBoxes boxes;
};

const QString ImputedWarning = u"El asiento del comprobante se generó correctamente pero ocurrieron errores\r\n"
                               "al intentar generar los asientos de los comprobantes a los que imputó."_qs;

TEST_F(CblServiceFake, GeneratingReportsTheVouchersSituationAndNeverRaises)
{
    // Each case gives the fake's two answers first, then what the service must return, whether it
    // may call for the generation, and the warnings in the order shown. The result follows the id
    // in the reply, not the text: id 9 with text "x" is still true, though warned about, while id
    // 0 is false. The last case has an empty reply, which gives false without a warning or an
    // exception.
    const struct
    {
        Variant existing;
        Variant reply;
        bool result;
        bool generateCalled;
        QStringList warnings;
    } cases[] = {
        // An entry already there: told, and no generate call.
        {7, Variant::arrayOf({9, QString()}), false, false, {u"El comprobante ya tiene asiento."_qs}},
        {-1, Variant::arrayOf({9, QString()}), true, true, {}},
        // The imputed vouchers' warning goes with any text, whatever the id.
        {-1, Variant::arrayOf({0, u"x"_qs}), false, true, {ImputedWarning}},
        {-1, Variant::arrayOf({9, u"x"_qs}), true, true, {ImputedWarning}},
        {0, Variant(), false, true, {}},
    };
    for (const auto& c : cases) {
        existingEntry = c.existing;
        reply = c.reply;
        // The recorded calls and boxes pile up, so those of the case before would be counted again
        // without this.
        fake.calls.clear();
        boxes.boxes.clear();
        EXPECT_EQ(service.GenerateCbteAsiento(55, 0, true), c.result) << c.reply.toString().toStdString();
        EXPECT_EQ(fake.calls.contains(cbGenCbteCblAsi), c.generateCalled);
        QStringList shown;
        for (const auto& box : boxes.boxes) {
            shown.append(box.text);
            EXPECT_EQ(box.caption, u"Advertencia"_qs);
        }
        EXPECT_EQ(shown, c.warnings);
    }
    // Holds the arguments of the last case that generated; the case with an existing entry never
    // got this far.
    EXPECT_EQ(fake.lastArguments.value(cbGenCbteCblAsi), (VariantArray{u"sesion-1"_qs, 55, 0, true}));
}

TEST_F(CblServiceFake, GenerationInfoTakesTheReplyAndKeepsItsValuesWithoutOne)
{
    // The 7 would stop GenerateCbteAsiento(); this variant goes straight to the generation, as the
    // missing cbGetCbteCblAsiID call below confirms. It also sends false as its last argument.
    existingEntry = 7; // never asked
    reply = Variant::arrayOf({0, u"El artículo 1 no tiene cuenta contable asignada."_qs});
    TCblAsiInfo info;
    service.GenerateCbteAsientoInfo(55, 3, info);
    EXPECT_EQ(info.CblAsiID, 0);
    EXPECT_EQ(info.ErrorText, u"El artículo 1 no tiene cuenta contable asignada."_qs);
    EXPECT_FALSE(fake.calls.contains(cbGetCbteCblAsiID));
    EXPECT_EQ(fake.lastArguments.value(cbGenCbteCblAsi), (VariantArray{u"sesion-1"_qs, 55, 3, false}));

    reply = Variant();
    // Values unlike the defaults, so that a service that cleared info on an empty reply would be
    // caught.
    info = {12, u"previo"_qs};
    service.GenerateCbteAsientoInfo(55, 0, info);
    EXPECT_EQ(info.CblAsiID, 12);
    EXPECT_EQ(info.ErrorText, u"previo"_qs);
    // Covers both calls: the error text goes back to the caller in info and is not shown to the
    // clerk.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(CblServiceFake, DeletingAsksFirstAndOnlyForAVoucherWithAnEntry)
{
    // The answer is what the recorded box returns when asked, and the reply is the server's word
    // on the deletion: 1 gives true, 0 false. In the first case the Yes changes nothing, since
    // entry 0 means there is none to delete.
    const struct
    {
        Variant existing;
        int answer;
        Variant reply;
        bool result;
        bool deleteCalled;
    } cases[] = {
        {0, mrYes, 1, false, false},
        {8, mrNo, 1, false, false},
        {8, mrYes, 1, true, true},
        {8, mrYes, 0, false, true},
    };
    for (const auto& c : cases) {
        existingEntry = c.existing;
        reply = c.reply;
        fake.calls.clear();
        boxes.boxes.clear();
        boxes.answers = {c.answer};
        EXPECT_EQ(service.DeleteCbteAsiento(55, true), c.result);
        EXPECT_EQ(fake.calls.contains(cbDeleteCbteCblAsi), c.deleteCalled);
        // One box in each case, either the notice or the question. An ASSERT, because the element
        // is read right after.
        ASSERT_EQ(boxes.boxes.size(), 1);
        if (c.existing.toInt() <= 0) {
            // Nothing to delete: told so, nothing asked.
            EXPECT_EQ(boxes.boxes[0].text, u"El comprobante no tiene asientos asociados."_qs);
            EXPECT_EQ(boxes.boxes[0].caption, u"Información"_qs);
        } else {
            EXPECT_EQ(boxes.boxes[0].text, u"¿Borra el asiento del comprobante seleccionado?"_qs);
            EXPECT_EQ(boxes.boxes[0].caption, u"Confirmar"_qs);
        }
    }
    EXPECT_EQ(fake.lastArguments.value(cbDeleteCbteCblAsi), (VariantArray{u"sesion-1"_qs, 55, true}));
}

TEST_F(CblServiceFake, OnlyTheJournalEntriesGroupManagesEntries)
{
    // The same service object answers differently once the bit is set, so the group has to be
    // looked up at each question and not kept.
    EXPECT_FALSE(service.CanManageAsientos());
    ActivateBit(CblAsientosGroup, UserSession().Grupos);
    EXPECT_TRUE(service.CanManageAsientos());
}

// Each wrapper sends its number with the session first and its arguments in order.
TEST_F(CblServiceFake, WrappersSendTheirArgumentsInTheServersOrder)
{
    const TDateTime d1 = TDateTime::encodeDate(2026, 1, 1);
    const TDateTime d2 = TDateTime::encodeDate(2026, 3, 31);
    Variant out;
    const struct
    {
        std::function<void()> run;
        int number;
        // Without the session, which the loop below puts in front. A Variant() at the end is an
        // empty slot that is sent after the inputs; it is expected also where the call in the
        // table names no variable for it.
        VariantArray arguments;
    } cases[] = {
        {[&] { service.GetCblCtaSaldo(2, 14, d1, d2); }, 2, {2, 14, d1, d2}},
        {[&] { service.GetLastCblCod(u"1.1"_qs, 1); }, 5, {u"1.1"_qs, 1}},
        {[&] { service.ExistsCblCodCta(u"1.1.01"_qs, 3, 1); }, 14, {u"1.1.01"_qs, 3, 1}},
        {[&] { service.DeleteCblAsi(40); }, 19, {40}},
        {[&] { service.CheckCblEjerRango(d1, d2, 2); }, 20, {d1, d2, 2}},
        {[&] { service.CheckCblEjerEstado(2, 1); }, 21, {2, 1}},
        {[&] { service.GenCblAsiAgrupDia(4, 2, d1); }, 28, {4, 2, d1, Variant()}},
        {[&] { service.DeleteCblAsiAgrup(d2); }, 29, {d2}},
        {[&] { service.GetCblAsiAgrupCbtes(1, 2, d1, d2, out); }, 30, {1, 2, d1, d2, Variant()}},
        {[&] { service.GenCblAsiAgrupMes(4, 2, 2026, 2); }, 31, {4, 2, 2026, 2, Variant()}},
        {[&] { service.GetCblMayorCbtes(14, 2, d1, d2, out); }, 32, {14, 2, d1, d2, Variant()}},
        {[&] { service.SetCbtesGenAsi(Variant::arrayOf({5, 6}), false, out); }, 34,
         {Variant::arrayOf({5, 6}), false, Variant()}},
        {[&] { service.IsCblSubPeriodoCerrado(2, d1); }, 35, {2, d1}},
        {[&] { service.GetCblAsiAgrupDet(2, d1, d2, 1, out); }, 37, {2, d1, d2, 1, Variant()}},
    };
    for (const auto& c : cases) {
        c.run();
        VariantArray expected = c.arguments;
        expected.prepend(u"sesion-1"_qs);
        // Looked up by number, so a wrapper that used a wrong number would find nothing here and
        // fail; the number is printed to tell which one.
        EXPECT_EQ(fake.lastArguments.value(c.number), expected) << c.number;
    }
}

// A movement list with the ledger's columns.
class MovementList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rows.SetNegativeKeys(false);
        rows.AddField(u"ORDEN"_qs, ftInteger, 0);
        // SALDO takes the single balance of CalcSaldos(); the DEUDOR and ACREEDOR pair takes the
        // split one of CalcMayorSaldos().
        for (const QString& name : {u"DEBE"_qs, u"HABER"_qs, u"SALDO_DEUDOR"_qs, u"SALDO_ACREEDOR"_qs, u"SALDO"_qs})
            rows.AddField(name, ftCurrency, 0);
        rows.CreateDataSet();
    }

    // Amounts come as text so that they are parsed as decimals and never pass through a double.
    void add(int orden, const char16_t* debe, const char16_t* haber)
    {
        rows.Append();
        rows.FieldByName(u"ORDEN"_qs)->SetAsInteger(orden);
        rows.FieldByName(u"DEBE"_qs)->SetAsCurrency(Currency::parse(debe));
        rows.FieldByName(u"HABER"_qs)->SetAsCurrency(Currency::parse(haber));
        rows.Post();
    }

    // "debe haber deudor acreedor" of each row, null shown as "-".
    QStringList shown()
    {
        QStringList result;
        // Walks the list to its end and leaves the cursor there, so call it after any check on the
        // current row.
        rows.First();
        while (!rows.Eof()) {
            QStringList cells;
            for (const QString& name : {u"DEBE"_qs, u"HABER"_qs, u"SALDO_DEUDOR"_qs, u"SALDO_ACREEDOR"_qs}) {
                TField* field = rows.FieldByName(name);
                // Null and zero must look different, since the tests tell an emptied side from a
                // balance of 0.
                cells.append(field->IsNull() ? u"-"_qs : field->AsCurrency().toString());
            }
            result.append(cells.join(u' '));
            rows.Next();
        }
        return result;
    }

    // Returns the closing balance, in which credit counts as positive, and fills both balance
    // columns of the rows on the way.
    Currency mayor(const char16_t* inicial)
    {
        return TCblService::CalcMayorSaldos(rows, u"DEBE"_qs, Currency::parse(inicial), u"HABER"_qs,
                                            u"SALDO_DEUDOR"_qs, u"SALDO_ACREEDOR"_qs);
    }

    TFBClientDataSet rows;
};

// The opening 100 is a credit balance. The debit of 30 leaves 100 - 30 = 70 and the credit of 200
// makes 270, both on the creditor side. The zero side of each movement turns null, hence the
// dashes.
TEST_F(MovementList, TheLedgerBalanceSplitsIntoItsSideAndEachMovementKeepsItsOwn)
{
    add(1, u"30", u"0");
    add(2, u"0", u"200");
    EXPECT_EQ(mayor(u"100"), Currency::parse(u"270"));
    EXPECT_EQ(shown(), (QStringList{u"30 - - 70"_qs, u"- 200 - 270"_qs}));

    rows.EmptyDataSet();
    // From 0, a debit of 50 gives -50, shown as 50 on the debtor side without its sign. The credit
    // of 50 brings it back to 0, and a zero balance fills both sides with 0 and leaves neither
    // null.
    add(1, u"50", u"0");
    add(2, u"0", u"50");
    EXPECT_EQ(mayor(u"0"), Currency());
    EXPECT_EQ(shown(), (QStringList{u"50 - 50 -"_qs, u"- 50 0 0"_qs}));
}

TEST_F(MovementList, BalancesComeBackToTheRowTheCursorWasOn)
{
    add(1, u"10", u"0");
    add(2, u"0", u"4");
    add(3, u"1", u"1");
    // Puts the cursor on the second row, neither end of the list, where a walk that did not
    // restore it would hardly stop.
    rows.First();
    rows.Next();
    // 5 - 10 = -5, then -5 + 4 = -1, and the row with 1 on both sides leaves -1. The single
    // balance keeps its sign.
    EXPECT_EQ(TCblService::CalcSaldos(rows, u"DEBE"_qs, Currency::parse(u"5"), u"HABER"_qs, u"SALDO"_qs),
              Currency::parse(u"-1"));
    EXPECT_EQ(rows.FieldByName(u"ORDEN"_qs)->AsInteger(), 2);
    EXPECT_EQ(rows.FieldByName(u"SALDO"_qs)->AsCurrency(), Currency::parse(u"-1"));
    // A movement on both sides keeps both.
    rows.Last();
    EXPECT_FALSE(rows.FieldByName(u"DEBE"_qs)->IsNull());
    EXPECT_FALSE(rows.FieldByName(u"HABER"_qs)->IsNull());

    // Without movements the opening balance comes back unchanged.
    rows.EmptyDataSet();
    EXPECT_EQ(mayor(u"12.5"), Currency::parse(u"12.5"));
}

// The whole road: the clerk's call, the server's entry, the entry dataset.
class CblServiceServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdb.reset(CreateDataModule<TMDB>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdb.reset();
        InProcessServerFixture::TearDown();
    }

    std::unique_ptr<TMDB> mdb;
};

TEST_F(CblServiceServer, ASeededInvoiceGetsABalancedEntryWithItsRoundingCent)
{
    // A connection of the test's own to the server's database file, used to write the voucher, its
    // line and its tax without going through the client.
    Database database(DatabaseSettings::sqlite(databaseFile));
    const int cbte = database
                         .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, "
                                          "USR_ID) VALUES (1, 1, 1, '2026-10-05', 121.01, 121.01, 1)"_qs,
                                          {}, u"CBTE_ID"_qs)
                         .toInt();
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, IMPORTE, ART_CLASIF_ID) "
                  "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 2, 50, 121.01, 1 FROM ARTICULOS ORDER BY ART_ID LIMIT 1"_qs,
                  {cbte});
    database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, IMPORTE, MONTO_IMPTO) "
                  "SELECT ?, 100, 17, IMPTO_ID, 21, 21 FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs,
                  {cbte});
    RecordingMessageBoxes boxes;
    // Nothing below makes sense without an entry, so a failure ends the test here.
    ASSERT_TRUE(CblService().GenerateCbteAsiento(cbte, 0, true));
    EXPECT_TRUE(boxes.boxes.isEmpty());

    // The generation returns just true or false, so the entry's id is asked for separately.
    const int entry = CblService().GetCbteCblAsiID(cbte);
    // The parameter is set before Open(), which fetches by it. Just the header is opened here; its
    // lines are then read through tbCblAsiDet.
    mdb->tbCblAsi->Params().ParamByName(u"CBL_ASI_ID"_qs).SetAsInteger(entry);
    mdb->tbCblAsi->Open();
    QStringList lines;
    Currency debit, credit;
    for (mdb->tbCblAsiDet->First(); !mdb->tbCblAsiDet->Eof(); mdb->tbCblAsiDet->Next()) {
        const Currency debe = mdb->tbCblAsiDet->FieldByName(u"IMP_DEBE"_qs)->AsCurrency();
        const Currency haber = mdb->tbCblAsiDet->FieldByName(u"IMP_HABER"_qs)->AsCurrency();
        debit += debe;
        credit += haber;
        lines.append(u"%1 %2 %3"_qs.arg(mdb->tbCblAsiDet->FieldByName(u"CBL_CODCTA"_qs)->AsString(), debe.toString(),
                                        haber.toString()));
    }
    mdb->tbCblAsi->Close();
    EXPECT_EQ(debit, credit);
    // Two units at 50 are 100 and the tax is 21, which makes 121, but the voucher says 121.01. The
    // cent left over is credited to this account, and without it the two sides would differ.
    EXPECT_TRUE(lines.contains(u"5.1.01.002 0 0.01"_qs)) << lines.join(u" | ").toStdString();

    // Asked again, the clerk hears the voucher has its entry.
    EXPECT_FALSE(CblService().GenerateCbteAsiento(cbte, 0, true));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"El comprobante ya tiene asiento."_qs);
}

} // namespace CblServiceTest
