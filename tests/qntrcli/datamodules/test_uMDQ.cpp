/*
 * Checks the TMDQ data module against an in-process server: the tests write vouchers and the
 * imputations between them by SQL, then fill the module's datasets and compare the rows that come
 * back. The fixture's voucher() returns the new id and impute() links such ids; the fill or open
 * call has to follow them, since it reads what the tables hold at that moment. Statement rows,
 * descriptions and days late are compared with values worked out by hand. The remaining tests
 * cover value kinds, account holdings and the editing of a definition's property values.
 */
#include "qntrcli/datamodules/uMDQ.h"

#include "InProcessServerFixture.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace MDQTest {

// The provider test passes this same id, so there it is the first argument of the fill, not the
// id, that keeps the client's voucher out.
constexpr int Client = 900;

class MDQServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because md comes from it; the session is handed to the modules after
        // mdq has been created.
        InProcessServerFixture::SetUp();
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        // Definition 72 is what the reversal voucher of the statement test uses, and its
        // description comes back in the expected row as "Reversión 3-n/A".
        exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
             "VALUES (72, 1, 2, 1, 'Reversión')"_qs);
    }
    void TearDown() override
    {
        // The module is released while the server it works with is still up.
        mdq.reset();
        InProcessServerFixture::TearDown();
    }

    // A voucher of the client numbered after its id, at point of sale 3.
    int voucher(int definition, const QString& date, double amount, double balance, int state = 1)
    {
        // The counter gives a provisional number, replaced below by the id. The values follow the
        // column order, so the state is bound second although it is the last parameter of the
        // function.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, "
             "IMPORTE, SALDO, USR_ID) VALUES (?, ?, ?, ?, 3, ?, 'A', ?, ?, 1)"_qs,
             {definition, state, Client, date, ++m_number, amount, balance});
        // The highest id is the row just inserted, which holds as long as ids grow and nothing
        // else inserts in between.
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        // With number and id equal, the expected text follows from the id alone: a voucher with id
        // 57 reads "3-57/A".
        exec(u"UPDATE CBTES SET CBTE_NRO = CBTE_ID WHERE CBTE_ID = ?"_qs, {id});
        return id;
    }
    // recorder: the voucher recording the imputation when it is not the payer (a reversal).
    void impute(int cancelled, int payer, double amount, int recorder = 0)
    {
        // Zero stands for no separate recorder, so the payer records its own payment. The recorder
        // goes to CBTE_ID and supplies the emission date, while the payer stays in CBTE_APLIC_ID.
        // An id with no voucher behind it would insert nothing, because the row comes from a
        // SELECT on CBTES.
        const int by = recorder ? recorder : payer;
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
             "SELECT ?, ?, ?, ?, 1, ?, FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs,
             {by, cancelled, payer, amount, Client, by});
    }
    // The year is fixed to match the 2026 dates the vouchers are written with.
    static TDateTime day(int month, int dayOfMonth) { return TDateTime::encodeDate(2026, month, dayOfMonth); }

    std::unique_ptr<TMDQ> mdq;
    int m_number = 0;
};

// Keeps an empty amount apart from a zero one: a statement row with no credit must compare equal
// to nullopt, not to 0.
std::optional<double> amountOf(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FieldByName(QString::fromLatin1(name));
    if (field->IsNull())
        return std::nullopt;
    return field->AsCurrency().toDouble();
}

// Every dataset opens with the fields it declares.
TEST_F(MDQServer, EveryDatasetOpens)
{
    for (QObject* component : mdq->Components().Components()) {
        auto* dataSet = qobject_cast<TFBClientDataSet*>(component);
        // A dataset that names no provider has nothing to ask the server for, so it is passed
        // over.
        if (!dataSet || dataSet->ProviderName().isEmpty())
            continue;
        SCOPED_TRACE(dataSet->objectName().toStdString());
        dataSet->Open();
        // The batch generations' lists show the demo's members and accounts
        // unasked, and the orders to pay by transfer the demo's orders.
        if (!QStringList{u"prCliGenCuotas"_qs, u"prCliCtasGenCbtes"_qs, u"prCbtesPorPagarTrf"_qs}.contains(
                dataSet->ProviderName())) {
            // No parameter has been given a value here, so these queries come back without rows.
            EXPECT_EQ(dataSet->RecordCount(), 0);
        }
        dataSet->Close();
    }
}

// The statement of the module's rules, fed by the server in its own order:
// a voucher of 100 cancelled by 30 and 70; one owed with no imputation; one
// settled without an imputation row (annulled); one paid and then reopened by
// a reversal, which shows its own voucher and date.
TEST_F(MDQServer, TheCurrentAccountInterleavesVouchersWithTheirImputations)
{
    const int invoice = voucher(1, u"2026-03-01"_qs, 100, 0);
    const int owed = voucher(1, u"2026-03-02"_qs, 40, 40);
    // The last argument is the state: 0 marks this voucher as annulled, where the others keep the
    // default 1.
    const int annulled = voucher(1, u"2026-03-03"_qs, 25, 0, 0);
    const int reopened = voucher(1, u"2026-03-04"_qs, 60, 60);
    // The later receipt is created and imputed before the earlier one, so neither id order nor
    // insertion order gives the expected sequence; the 5 March receipt must still come ahead of
    // the 10 March one.
    const int second = voucher(4, u"2026-03-10"_qs, 70, 0);
    const int first = voucher(4, u"2026-03-05"_qs, 30, 0);
    const int paid = voucher(4, u"2026-03-06"_qs, 60, 0);
    const int reversal = voucher(72, u"2026-03-08"_qs, 60, 0);
    impute(invoice, second, 70);
    impute(invoice, first, 30);
    impute(reopened, paid, 60);
    // The payer is still the receipt, but the reversal records the row, so the same 60 appears a
    // second time on the opposite side.
    impute(reopened, paid, 60, reversal);

    mdq->FillCbteSaldosAux(1, Client, day(1, 1), day(12, 31));

    struct Row
    {
        int kind;
        int cbteId;
        std::optional<double> debit, credit;
        double runningBalance, balance;
        QString description;
        TDateTime due;
    };
    // The running balance restarts at each voucher: the first goes 100, then 100 - 30 = 70, then
    // 70 - 70 = 0, and the reopened one goes 60, 0 and back to 60. The other balance is the
    // voucher's own and is repeated on its imputation rows. The annulled voucher carries 25 on
    // both sides, which brings it to 0 without a second row.
    const Row expected[] = {
        {0, invoice, 100, std::nullopt, 100, 0, u"Factura 3-%1/A"_qs.arg(invoice), TDateTime()},
        {1, first, std::nullopt, 30, 70, 0, u"   Recibo 3-%1/A"_qs.arg(first), day(3, 5)},
        {1, second, std::nullopt, 70, 0, 0, u"   Recibo 3-%1/A"_qs.arg(second), day(3, 10)},
        {0, owed, 40, std::nullopt, 40, 40, u"Factura 3-%1/A"_qs.arg(owed), TDateTime()},
        {0, annulled, 25, 25, 0, 0, u"Factura 3-%1/A"_qs.arg(annulled), TDateTime()},
        {0, reopened, 60, std::nullopt, 60, 60, u"Factura 3-%1/A"_qs.arg(reopened), TDateTime()},
        {1, paid, std::nullopt, 60, 0, 60, u"   Recibo 3-%1/A"_qs.arg(paid), day(3, 6)},
        {1, reversal, 60, std::nullopt, 60, 60, u"   Reversión 3-%1/A"_qs.arg(reversal), day(3, 8)},
    };
    TClientDataSet& rows = *mdq->tbCbteSaldosAux;
    // The dataset that feeds the statement is already closed when the fill returns; the rows live
    // on in tbCbteSaldosAux.
    EXPECT_FALSE(mdq->tbCtaCteCbteImput->Active());
    ASSERT_EQ(rows.RecordCount(), int(std::size(expected)));
    rows.First();
    for (const Row& row : expected) {
        SCOPED_TRACE(row.description.toStdString());
        EXPECT_EQ(rows.FieldByName(u"CBTE_TIPO_AUX"_qs)->AsInteger(), row.kind);
        EXPECT_EQ(rows.FieldByName(u"CBTE_ID"_qs)->AsInteger(), row.cbteId);
        EXPECT_EQ(amountOf(rows, "DEBITO"), row.debit);
        EXPECT_EQ(amountOf(rows, "CREDITO"), row.credit);
        EXPECT_EQ(amountOf(rows, "SALDO_CBTE"), row.runningBalance);
        EXPECT_EQ(amountOf(rows, "SALDO"), row.balance);
        EXPECT_EQ(rows.FieldByName(u"CbteDscr"_qs)->AsString(), row.description);
        EXPECT_EQ(rows.FieldByName(u"CTAMOV_EST_ID"_qs)->AsInteger(), -1);
        // The due date of a voucher row is left blank in the table above and not compared. An
        // imputation row shows its recorder's date in both fields, so the reversal gives 8 March
        // and not the receipt's 6 March.
        if (row.kind == 1) {
            EXPECT_EQ(rows.FieldByName(u"FEC_EMISION"_qs)->AsDateTime(), row.due);
            EXPECT_EQ(rows.FieldByName(u"FEC_VENC"_qs)->AsDateTime(), row.due);
        }
        rows.Next();
    }
    // Back to the first invoice, which has two imputations and must therefore carry the flag.
    rows.First();
    EXPECT_EQ(rows.FieldByName(u"TIENE_IMPUT"_qs)->AsString(), u"S"_qs);

    mdq->CloseCbteSaldosAux();
    EXPECT_FALSE(rows.Active());
}

// A provider's current account asks for the providers' relation class; a
// client's vouchers are not the provider's.
TEST_F(MDQServer, AProvidersStatementHoldsOnlyItsOwnVouchers)
{
    voucher(1, u"2026-03-01"_qs, 100, 100);
    mdq->FillCbteSaldosAux(2, Client, day(1, 1), day(12, 31));
    // The parameter can still be read after the fill, which shows which relation class was asked
    // for.
    EXPECT_EQ(mdq->tbCtaCteCbteImput->Params().ParamByName(u"CBTEREL_CLASIF_ID"_qs).Value().toInt(), 5);
    EXPECT_TRUE(mdq->tbCbteSaldosAux->Active());
    // An account without vouchers gives an open, empty dataset rather than a closed one.
    EXPECT_EQ(mdq->tbCbteSaldosAux->RecordCount(), 0);
}

// The description of a row by its kind, class and principal voucher.
TEST_F(MDQServer, ARowIsDescribedByItsKindClassAndPrincipal)
{
    // No voucher is written in this test; the fill serves to open the dataset so that rows can be
    // appended by hand.
    mdq->FillCbteSaldosAux(1, Client, day(1, 1), day(12, 31));
    TClientDataSet& rows = *mdq->tbCbteSaldosAux;
    // Kind 1 is indented by three spaces. Class 2 adds the classification, with a dash in kind 0
    // and without one in kind 1. A kind 0 row with a principal drops the classification and puts
    // the principal's 6 instalments after the number, as in "3-12/6-X", whereas a kind 1 row keeps
    // its plain number.
    const struct
    {
        int kind, cbteClass, parent;
        QString expected, expectedParent;
    } cases[] = {
        {1, 1, 0, u"   Recibo 3-12/X"_qs, QString()},
        {1, 2, 0, u"   Recibo Mostrador 3-12/X"_qs, QString()},
        {0, 1, 0, u"Recibo 3-12/X"_qs, QString()},
        {0, 2, 0, u"Recibo - Mostrador 3-12/X"_qs, QString()},
        {0, 2, 77, u"Recibo 3-12/6-X"_qs, u"Préstamo 5-44-B (Común)"_qs},
        {1, 1, 77, u"   Recibo 3-12/X"_qs, u"Préstamo 5-44-B (Común)"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        rows.Append();
        rows.FieldByName(u"CBTE_TIPO_AUX"_qs)->SetAsInteger(c.kind);
        rows.FieldByName(u"CBTECLASIF_ID"_qs)->SetAsInteger(c.cbteClass);
        rows.FieldByName(u"CBTE_DSCR"_qs)->SetAsString(u"Recibo"_qs);
        rows.FieldByName(u"CBTE_CLASIF"_qs)->SetAsString(u"Mostrador"_qs);
        rows.FieldByName(u"CBTE_PTOVTA"_qs)->SetAsInteger(3);
        rows.FieldByName(u"CBTE_NRO"_qs)->SetAsInteger(12);
        rows.FieldByName(u"CBTE_LETRA"_qs)->SetAsString(u"X"_qs);
        // Without a principal these fields stay null, and the description of the principal must
        // then be empty.
        if (c.parent) {
            rows.FieldByName(u"CBTE_PARENT_ID"_qs)->SetAsInteger(c.parent);
            rows.FieldByName(u"CBTE_PARENT_DSCR"_qs)->SetAsString(u"Préstamo"_qs);
            rows.FieldByName(u"CBTE_PARENT_CLASIF"_qs)->SetAsString(u"Común"_qs);
            rows.FieldByName(u"CBTE_PARENT_PTOVTA"_qs)->SetAsInteger(5);
            rows.FieldByName(u"CBTE_PARENT_NRO"_qs)->SetAsInteger(44);
            rows.FieldByName(u"CBTE_PARENT_LETRA"_qs)->SetAsString(u"B"_qs);
            rows.FieldByName(u"CBTE_PARENT_CUOTAS"_qs)->SetAsInteger(6);
        }
        rows.Post();
        EXPECT_EQ(rows.FieldByName(u"CbteDscr"_qs)->AsString(), c.expected);
        EXPECT_EQ(rows.FieldByName(u"CbteParentDscr"_qs)->AsString(), c.expectedParent);
    }
}

// Days late count from the due date to the last payment, never below zero.
TEST_F(MDQServer, DaysLateCountFromTheDueDateToThePayment)
{
    // From 10 to 15 March is 5 days; a payment on 7 March would give -3 and is held at 0.
    const struct
    {
        QString due, payment;
        int daysLate;
    } cases[] = {
        {u"2026-03-10"_qs, u"2026-03-15"_qs, 5},
        {u"2026-03-10"_qs, u"2026-03-10"_qs, 0},
        {u"2026-03-10"_qs, u"2026-03-07"_qs, 0},
    };
    for (const auto& c : cases) {
        const int invoice = voucher(1, u"2026-03-01"_qs, 100, 0);
        // The voucher helper writes no due date, so it is set here before the payment is imputed.
        exec(u"UPDATE CBTES SET FEC_VENC = ? WHERE CBTE_ID = ?"_qs, {c.due, invoice});
        impute(invoice, voucher(4, c.payment, 100, 0), 100);
    }
    mdq->OpenCliCtaCteDet(Client, day(1, 1), day(12, 31));
    TClientDataSet& rows = *mdq->tbCliCtaCteDet;
    // The invoices share one emission date, and the loop below expects their rows in the order
    // they were created.
    ASSERT_EQ(rows.RecordCount(), int(std::size(cases)));
    rows.First();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payment.toStdString());
        EXPECT_EQ(rows.FieldByName(u"DiasAtraso"_qs)->AsInteger(), c.daysLate);
        EXPECT_TRUE(rows.FieldByName(u"CbteParentAux"_qs)->AsString().contains(u"Factura"_qs));
        rows.Next();
    }
    mdq->CloseCliCtaCteDet();
    EXPECT_FALSE(rows.Active());
}

// The main cash box holds 110,000 in cash and a cheque of 25,000 on 1/3.
TEST_F(MDQServer, ValueKindsAreNamedAndAnAccountsHoldingsListedByKind)
{
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (4, 80)"_qs);
    const int value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
    EXPECT_EQ(mdq->GetValTipoID(value), 4);
    EXPECT_EQ(mdq->GetValTipoDscr(4), u"Tarjeta de crédito"_qs);
    const int box = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
    const Variant holdings = mdq->GetValTiposSaldos(box, day(3, 1));
    // The holdings arrive as an encoded packet, not as a dataset, so they are decoded and read
    // from the store of the first level.
    ASSERT_EQ(holdings.type(), VarType::Bytes);
    const DataPacket packet = decodePacket(holdings.toBytes());
    const RecordStore& rows = packet.levels[0].store;
    ASSERT_EQ(rows.rowCount(), 2);
    // The two kinds must stay in separate rows, cash first, instead of being added up to 135,000.
    EXPECT_EQ(rows.value(RecordStore::RowId(0), rows.indexOf(u"IMPORTE"_qs)).toCurrency(), Currency::fromInt(110000));
    EXPECT_EQ(rows.value(RecordStore::RowId(1), rows.indexOf(u"IMPORTE"_qs)).toCurrency(), Currency::fromInt(25000));
}

} // namespace MDQTest

namespace MDQTest {

// A definition's property values are shown with their definition and saved
// one by one; a property cannot be added through the list.
TEST_F(MDQServer, ADefinitionsPropertyValueIsEditedButNoneAdded)
{
    TClientDataSet& properties = *mdq->tbBzoPropDefEdit;
    // The parameter is set before opening because it decides which definition's values are
    // fetched.
    properties.Params().ParamByName(u"CBTEDEF_ID"_qs).SetAsInteger(1);
    properties.Open();
    const int stored = scalar(u"SELECT COUNT(*) FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = 1"_qs).toInt();
    ASSERT_EQ(properties.RecordCount(), stored);
    // Moves the cursor to the row edited below; a failed search would leave the edit on some other
    // property, hence the assert.
    ASSERT_TRUE(properties.Locate(u"PROP_NAME"_qs, u"IMPUT_DET"_qs));
    EXPECT_EQ(properties.FieldByName(u"CbteDscrFull"_qs)->AsString(), u"[Clientes] Factura - Común"_qs);
    properties.Edit();
    properties.FieldByName(u"VALOR"_qs)->SetAsString(u"S"_qs);
    properties.Post();
    // No errors are tolerated and the result is the number of errors, so 0 means the edit was
    // stored. The query after it confirms this in the table itself.
    EXPECT_EQ(properties.ApplyUpdates(0), 0);
    EXPECT_EQ(scalar(u"SELECT VALOR FROM BZO_PROP_DEF WHERE ID = 1 AND BZOPROP_ID = 27"_qs).toString(), u"S"_qs);

    properties.Append();
    properties.FieldByName(u"BZO_ID"_qs)->SetAsInteger(6);
    properties.FieldByName(u"BZOPROP_ID"_qs)->SetAsInteger(41);
    properties.FieldByName(u"ID"_qs)->SetAsInteger(1);
    properties.FieldByName(u"VALOR"_qs)->SetAsString(u"S"_qs);
    properties.Post();
    // The appended row is accepted locally by Post and refused only when it is applied, which
    // counts as one error and leaves the stored count as it was.
    EXPECT_EQ(properties.ApplyUpdates(0), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = 1"_qs).toInt(), stored);
}

} // namespace MDQTest
