/*
 * Checks the voucher data module from its dataset catalogue to the calls it makes on the server.
 * Many tests script the replies through fake.Answer and fake.packets, fill the module's datasets,
 * trigger a post, a save or an open, and then compare the fields and the arguments the fake
 * recorded. Others run SQL on the in-process server and read what the module loads from it. Detail
 * rows hang on the current master row, so the order of opening, appending and posting matters
 * throughout. Several tables of cases reuse one row or dataset, which also shows that results are
 * recomputed and not left over.
 */
#include "uMDCTestFixture.h"

#include "midas/Params.h"
#include "packet/ApplyResult.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "server/RdmMDC.h"

#include <gtest/gtest.h>

namespace MDCTest {

// A packet of rows: the fields as "NAME:type" (i integer, d date, s text) and the values in that order.
Variant packetOf(const QStringList& fields, const QList<VariantArray>& rows)
{
    TClientDataSet rowsSet;
    for (const QString& field : fields) {
        // Only "i" and "d" are recognised; any other letter makes a string field, so a mistyped
        // type shows up as text and not as an error.
        const QString type = field.section(u':', 1);
        rowsSet.AddField(field.section(u':', 0, 0), type == u"i" ? ftInteger : type == u"d" ? ftDate : ftString, 10);
    }
    rowsSet.CreateDataSet();
    for (const VariantArray& row : rows) {
        rowsSet.Append();
        // Values go in by position, so a row must follow the order of the field list and must not
        // be longer than it. A shorter row leaves its last fields unset.
        for (int i = 0; i < row.size(); ++i)
            rowsSet.Fields(i)->SetValue(row[i]);
        rowsSet.Post();
    }
    // The packet is taken from a local dataset that is destroyed on return, so the caller works
    // with the Variant alone.
    return rowsSet.Data();
}


// ---------------------------------------------------------------- the catalogue

TEST_F(MDCFixture, TheModuleHoldsItsDatasetsWithTheirProvidersParametersAndKeys)
{
    // Pins the size of the declaration table: adding or removing a dataset has to be matched here
    // on purpose. The other catalogue tests loop over the same table and would not notice a lost
    // entry.
    EXPECT_EQ(MDCDataSets().size(), 93);
    const struct
    {
        const char* dataSet;
        const char* provider;
    } providers[] = {
        {"tbCbte", "prCbte"},
        {"tbCreditosForUpd", "prCreditoForUpd"},
        {"tbCliServicios", "tbCliServicios"},
        {"tbAyudasEcon", ""},
        {"tbCbteDeducDet", ""},
        {"tbCliPresup", ""},
        {"tbCbteDet", ""},
        {"tbCbte_Imput", "prCbte_Imput"},
    };
    for (const auto& c : providers)
        EXPECT_EQ(mdc->DataSet(QString::fromLatin1(c.dataSet))->ProviderName(), QString::fromLatin1(c.provider))
            << c.dataSet;
    EXPECT_EQ(mdc->tbAyudasEcon->RemoteServer(), &mdc->shcMDC()) << "it has the connection without a provider";

    // Nested details reach their master through "qr" + their name.
    EXPECT_EQ(mdc->tbCbteDet->DataSetField(), mdc->tbCbte->FieldByName(u"qrCbteDet"_qs));
    EXPECT_EQ(mdc->tbCbteDetImpto->DataSetField(), mdc->tbCbteDet->FieldByName(u"qrCbteDetImpto"_qs));
    EXPECT_EQ(mdc->tbCbte_ImputDet->DataSetField(), mdc->tbCbte_Imput->FieldByName(u"qrCbte_ImputDet"_qs));
    EXPECT_EQ(mdc->tbCbteDeducDetImpto->DataSetField(), mdc->tbCbteDeducDet->FieldByName(u"qrCbteDeducDetImpto"_qs));

    for (const TMDCDataSetDecl& decl : MDCDataSets()) {
        const QString name = QString::fromUtf16(decl.name);
        // Four datasets are expected without temporary negative keys and the rest of the table
        // with them. A new dataset that numbers its own rows has to join this list, or the
        // comparison fails under its name.
        const bool keysOff = name == u"tbAyudasDet" || name == u"tbCbteDeducDet" || name == u"tbFPCptosAux" ||
                             name == u"tbCbteDetCbteRel";
        EXPECT_EQ(mdc->DataSet(name)->NegativeKeys(), !keysOff) << name.toStdString();
    }

    // A balance is identified by voucher, account and voucher type together, while the imputation
    // balance needs voucher and account and the voucher itself its id alone. Code that locates
    // rows has to supply the whole key.
    EXPECT_EQ(mdc->tbCbteSaldos->GetKeyField(), u"CBTE_ID;CTA_ID;CBTETIPO_ID"_qs);
    EXPECT_EQ(mdc->tbCbteSaldosImput->GetKeyField(), u"CBTE_ID;CTA_ID"_qs);
    EXPECT_EQ(mdc->tbCbte->GetKeyField(), u"CBTE_ID"_qs);

    TParams& dateControl = mdc->tbCbteCtrlFec->Params();
    // The same parameter name appears twice, so a lookup by name cannot tell the two apart. They
    // are checked by index, which is also how the date control test reads the first one.
    ASSERT_EQ(dateControl.Count(), 2);
    EXPECT_EQ(dateControl[0].Name(), u"CBTEDEF_ID"_qs);
    EXPECT_EQ(dateControl[1].Name(), u"CBTEDEF_ID"_qs);
    EXPECT_EQ(mdc->tbCbteSaldos->Params().Count(), 11);
    EXPECT_EQ(mdc->tbVwCbtes->Params().ParamByName(u"CBTE_EST_ID"_qs).Value().toInt(), 0);

    // The two parts of the format are split by a semicolon: the first is for positive amounts and
    // the second for negative ones, which keeps the minus sign before the currency sign.
    EXPECT_EQ(fieldOf(mdc->tbCbte, "IMPORTE")->DisplayFormat(), u"$ #,##0.00;-$ #,##0.00"_qs);
    EXPECT_EQ(fieldOf(mdc->tbCbteDet, "CANT")->DisplayLabel(), u"Cant."_qs);
    EXPECT_EQ(fieldOf(mdc->tbCbteDet, "PR_NETO")->Scale(), 4);
    EXPECT_TRUE(fieldOf(mdc->tbCbte, "FEC_EMISION")->Required());
    EXPECT_EQ(fieldOf(mdc->tbCbte, "BZO_ID")->ProviderFlags(), 0) << "join fields are never written back";
}

// ---------------------------------------------------------------- new rows

TEST_F(MDCFixture, NewRowsTakeTheirDefaults)
{
    // Set before the first Append, because the new voucher is expected to carry this user in
    // USR_ID.
    UserSession().UsrID = 7;
    openVoucher();
    mdc->tbCbte->Append();
    createEmpty(mdc->tbRecibo);
    mdc->tbRecibo->Append();
    // The balance gets its CBTE_ID by hand below, so temporary keys are switched off before the
    // dataset is created. It is posted before the imputation line is appended, since that line
    // belongs to it.
    mdc->tbCbteSaldos->SetNegativeKeys(false);
    createEmpty(mdc->tbCbteSaldos);
    mdc->tbCbteSaldos->Append();
    setField(mdc->tbCbteSaldos, "CBTE_ID", 1);
    mdc->tbCbteSaldos->Post();
    mdc->tbCbteImputDet->Append();
    createEmpty(mdc->tbCbteDtoRgo);
    mdc->tbCbteDtoRgo->Append();
    createEmpty(mdc->tbCbteCancelVenc);
    mdc->tbCbteCancelVenc->Append();

    // Apart from the balance, the rows are still unposted when they are read, so these values must
    // come from the Append itself. The key fields hold the temporary -1, USR_ID holds the 7 set
    // above, and the rest are constants of the module.
    const struct
    {
        TClientDataSet* dataSet;
        const char* field;
        Variant expected;
    } cases[] = {
        {mdc->tbCbte, "CBTE_ID", -1},
        {mdc->tbCbte, "ID", -1},
        {mdc->tbCbte, "CBTE_EST_ID", -1},
        {mdc->tbCbte, "USR_ID", 7},
        {mdc->tbCbte, "DISCRIMINA_IVA", u"N"_qs},
        {mdc->tbCbte, "CBTE_ELECTR", u"N"_qs},
        {mdc->tbCbte, "SALDO", Currency()},
        {mdc->tbRecibo, "CBTE_LETRA", u"X"_qs},
        {mdc->tbRecibo, "CBTEDEF_ID", -1},
        {mdc->tbCbteImputDet, "PORC_MAX_DTO", Currency::fromInt(100)},
        {mdc->tbCbteImputDet, "ART_DTO_RGO_ID", -1},
        {mdc->tbCbteImputDet, "TIENE_IMPTOS", u"N"_qs},
        {mdc->tbCbteDtoRgo, "DTO_RGO_CLASIF_ID", 2},
        {mdc->tbCbteCancelVenc, "PACTADO", u"N"_qs},
        {mdc->tbCbteCancelVenc, "COD_QRY_ID", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldOf(c.dataSet, c.field)->Value(), c.expected)
            << c.dataSet->objectName().toStdString() << "." << c.field;
}

// Covers three ways of numbering: footer rows count from 0, voucher lines take a temporary
// negative key, and deduction lines count from 1.
TEST_F(MDCFixture, FooterRowsAndLinesNumberThemselves)
{
    openVoucher();
    mdc->tbCbte->Append();
    setField(mdc->tbCbte, "CBTEDEF_ID", 1);
    // FEC_EMISION is a required field, so the header could not be posted without it, and the
    // footer rows and lines below need a header to belong to.
    setField(mdc->tbCbte, "FEC_EMISION", TDateTime::encodeDate(2024, 3, 1));
    mdc->tbCbte->Post();
    mdc->tbCbtePie->Append();
    EXPECT_EQ(fieldOf(mdc->tbCbtePie, "NRO_ORDEN")->AsInteger(), 0) << "the first footer row";
    mdc->tbCbtePie->Post();
    // The first footer row has been posted, so the next one gets 1. It is cancelled afterwards
    // because only its number was of interest.
    mdc->tbCbtePie->Append();
    EXPECT_EQ(fieldOf(mdc->tbCbtePie, "NRO_ORDEN")->AsInteger(), 1);
    mdc->tbCbtePie->Cancel();

    mdc->tbCbteDet->Append();
    EXPECT_EQ(fieldOf(mdc->tbCbteDet, "CANT")->AsCurrency(), Currency::fromInt(1));
    EXPECT_EQ(fieldOf(mdc->tbCbteDet, "BORRAR_ITEM")->AsString(), u"N"_qs);
    EXPECT_EQ(fieldOf(mdc->tbCbteDet, "CBTEDET_ID")->AsInteger(), -1);
    mdc->tbCbteDet->Cancel();

    // Rows numbered by their own handler keep that number.
    createEmpty(mdc->tbCbteDeducDet);
    // tbCbteDeducDet is one of the datasets that do without negative keys, so 1 and 2 are its own
    // count. The Post inside the loop is needed for the second row to see the first.
    for (int expected : {1, 2}) {
        mdc->tbCbteDeducDet->Append();
        EXPECT_EQ(fieldOf(mdc->tbCbteDeducDet, "CBTEDEDUCDET_ID")->AsInteger(), expected);
        EXPECT_EQ(fieldOf(mdc->tbCbteDeducDet, "MTO_IMPTOS")->AsCurrency(), Currency());
        mdc->tbCbteDeducDet->Post();
    }
}

// ---------------------------------------------------------------- payment values

class MDCValues : public MDCFixture
{
protected:
    void SetUp() override
    {
        MDCFixture::SetUp();
        // 2023: 13 March is a holiday; 10 March a Friday.
        fake.Answer = [this](int dispId, VariantArray& args) -> Variant {
            // The day is the second argument and is compared in milliseconds, so a date carrying a
            // time of day would not match. Any other call gets an unassigned reply.
            if (dispId == csIsFeriado)
                return holidays.contains(args[1].toDateTime().toMSecs()) ? 1 : 0;
            return Variant();
        };
        holidays.insert(TDateTime::encodeDate(2023, 3, 13).toMSecs());
        // The values dataset starts open and empty, so that cheque() can append to it straight
        // away.
        createEmpty(mdc->tbFPValores);
    }

    // A cheque ready to post, with the dates given.
    void cheque(int hours, TDateTime issued, TDateTime voucher, TDateTime due, int minimumDays)
    {
        // Fills what the checks on value type 2 ask for and leaves the row unposted. A caller can
        // then spoil one field and know that the message on Post comes from that field, or post it
        // as it is to see the computed dates.
        TClientDataSet* values = mdc->tbFPValores;
        values->Append();
        setField(values, "VAL_TIPO_ID", 2);
        setField(values, "IMPORTE", Currency::fromInt(100));
        setField(values, "CTA_ID", 5);
        setField(values, "BCO_ID", 3);
        setField(values, "BCO_NRO_SUC", u"001"_qs);
        setField(values, "CP", u"2000"_qs);
        setField(values, "NRO_CHQ", u"123"_qs);
        setField(values, "BCO_NRO_CTA", u"555"_qs);
        setField(values, "HS_CLERING", hours);
        setField(values, "FEC_EMISION", issued);
        setField(values, "FEC_CBTE", voucher);
        setField(values, "FEC_CD", due);
        setField(values, "DIAS_MIN_VENC", minimumDays);
    }

    // Holds each holiday as the milliseconds of its midnight. The reply function reads the set
    // when it is called, so days may be added after the function has been installed.
    QSet<qint64> holidays;
};

TEST_F(MDCValues, AChequeIsCreditedAfterItsClearingBusinessDays)
{
    const auto date = [](int day) { return TDateTime::encodeDate(2023, 3, day); };
    const struct
    {
        int hours;
        int issued, voucher, due, minimumDays;
        // Clearing days are the hours divided by 24 and rounded up: 12 gives 1, 36 and 48 give 2.
        // Credit days run from the voucher's date to the credited date and are raised to the
        // minimum, so 1 to 15 March gives 14, while 1 to 11 March gives 10 and becomes 30. A due
        // date on a Saturday stays where it is when there is no clearing.
        int clearingDays, credited, creditDays;
    } cases[] = {
        {48, 1, 1, 10, 0, 2, 15, 14}, // Friday 10, then Tuesday 14 (13 is a holiday), then Wednesday 15
        {12, 1, 1, 10, 0, 1, 14, 13},
        {36, 1, 1, 10, 0, 2, 15, 14}, // a day and a half of clearing is two days
        {0, 1, 1, 10, 0, 0, 10, 9},   // no clearing: the collection date itself
        {0, 1, 12, 10, 0, 0, 12, 0},  // the voucher's date is later than the cheque's
        {0, 1, 1, 11, 30, 0, 11, 30}, // ten days of accreditation, thirty at least
        {24, 1, 1, 11, 0, 1, 15, 14}, // Saturday: first the next business day (Tuesday 14), then one more
    };
    for (const auto& c : cases) {
        cheque(c.hours, date(c.issued), date(c.voucher), date(c.due), c.minimumDays);
        mdc->tbFPValores->Post();
        const std::string label = std::to_string(c.hours) + "h due " + std::to_string(c.due);
        EXPECT_EQ(fieldOf(mdc->tbFPValores, "DIAS_CLEARING")->AsInteger(), c.clearingDays) << label;
        EXPECT_EQ(fieldOf(mdc->tbFPValores, "FECHA")->AsDateTime(), date(c.credited)) << label;
        EXPECT_EQ(fieldOf(mdc->tbFPValores, "DIAS_ACRED")->AsInteger(), c.creditDays) << label;
        // The coefficient is the amount times the credit days, so a cheque of 100 credited after
        // 14 days weighs 1400.
        EXPECT_EQ(fieldOf(mdc->tbFPValores, "COEF")->AsCurrency(), Currency::fromInt(100) * qint64(c.creditDays))
            << label;
        // The total is only checked for holding a value at all; its amount follows from the COEF
        // compared just above.
        EXPECT_EQ(mdc->tbFPValores->FieldByName(u"TotalCoef"_qs)->Value().isEmptyOrNull(), false);
        // Leaves each case with a single row, so neither the current row nor the total carries
        // anything over from the case before.
        mdc->tbFPValores->EmptyDataSet();
    }
}

TEST_F(MDCValues, AnIncompleteValueIsRefusedAndStaysInEditWithItsData)
{
    const TDateTime first = TDateTime::encodeDate(2023, 3, 1);
    // One field of an otherwise complete cheque is replaced, so the expected message can only come
    // from that field. The last case of type 2 sets the due date to 1 February, before the issue
    // date of 1 March. Types 4 and 9 have requirements of their own, a card and a retention date.
    const struct
    {
        int type;
        const char* clear;
        Variant value;
        const char* message;
    } cases[] = {
        {2, "IMPORTE", Currency(), "El importe ingresado no es válido."},
        {2, "CTA_ID", 0, "Debe ingresar la cuenta."},
        {2, "FEC_EMISION", Variant::null(), "Debe ingresar la fecha de emisión."},
        {2, "FEC_CD", Variant::null(), "Debe ingresar la fecha de vencimiento"},
        {2, "BCO_ID", 0, "Debe ingresar el banco."},
        {2, "BCO_NRO_SUC", Variant::null(), "Debe ingresar Nº de sucursal del banco."},
        {2, "CP", Variant::null(), "Debe ingresar la plaza (código postal)."},
        {2, "NRO_CHQ", Variant::null(), "Debe ingresar el Nº de cheque."},
        {2, "BCO_NRO_CTA", Variant::null(), "Debe ingresar el Nº de cuenta."},
        {2, "FEC_CD", TDateTime::encodeDate(2023, 2, 1),
         "La fecha de cobro debe ser mayor o igual que la fecha de emisión."},
        {4, "TRJ_ID", 0, "Debe seleccionar una tarjeta."},
        {9, "FECHA", Variant::null(), "Debe ingresar la fecha de retención."},
    };
    for (const auto& c : cases) {
        cheque(0, first, first, TDateTime::encodeDate(2023, 3, 10), 0);
        // Comes after cheque(), which has set type 2; the field under test is written last so that
        // nothing overwrites it.
        setField(mdc->tbFPValores, "VAL_TIPO_ID", c.type);
        setField(mdc->tbFPValores, c.clear, c.value);
        EXPECT_EQ(cliErrorOf([this] { mdc->tbFPValores->Post(); }), QString::fromUtf8(c.message)) << c.clear;
        // A refusal must leave the row in insert state with what was typed, so the clerk can
        // correct it and post again. The cheque number is still 123 unless it was the field
        // blanked for this case.
        EXPECT_EQ(mdc->tbFPValores->State(), dsInsert) << c.clear;
        EXPECT_EQ(fieldOf(mdc->tbFPValores, "NRO_CHQ")->AsString(), c.clear == std::string("NRO_CHQ") ? QString() : u"123"_qs);
        mdc->tbFPValores->Cancel();
    }

    // A value taken from an account is not checked by its type again.
    cheque(0, first, first, TDateTime::encodeDate(2023, 3, 10), 0);
    setField(mdc->tbFPValores, "VAL_ID", 44);
    setField(mdc->tbFPValores, "NRO_CHQ", Variant::null());
    // A missing cheque number was refused in the table above. With a VAL_ID set, the same gap
    // posts without a message.
    EXPECT_EQ(cliErrorOf([this] { mdc->tbFPValores->Post(); }), QString());
}

// The values an account holds come from its movements on the in-process
// server; the process's value types are a stand-in offering cheques only.
TEST_F(MDCValues, AnAccountsValuesAreLoadedFromItsMovements)
{
    const int box = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
    // Adds a movement to the account. Without a value it inserts one first and takes the highest
    // VAL_ID as its own, which relies on no other insert in between. Passing the returned id back
    // in makes a second movement on the same value, as for the cheque that comes in with direction
    // 1 and leaves with direction 2.
    const auto move = [&](int type, int direction, int state, const char* day, double amount, QVariant value = {}) {
        if (!value.isValid()) {
            exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs, {type, amount});
            value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs);
        }
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "VALUES (?, ?, ?, ?, ?, ?)"_qs,
             {box, value, direction, state, QString::fromLatin1(day), amount});
        return value;
    };
    move(1, 1, 4, "2026-04-02", 700.00);                          // pending crediting: offered
    const QVariant gone = move(2, 1, 1, "2026-04-03", 3000.00);   // a cheque that went out again
    move(2, 2, 1, "2026-04-05", 3000.00, gone);

    // Call 29 is answered with a list and any other call with an unassigned value. Its arguments
    // are checked after the load.
    fake.Answer = [](int dispId, VariantArray&) -> Variant {
        return dispId == 29 ? Variant(VariantArray{1, 4}) : Variant();
    };
    createEmpty(mdc->tbValTipos);
    mdc->tbValTipos->Append();
    setField(mdc->tbValTipos, "VAL_TIPO_ID", 2);
    setField(mdc->tbValTipos, "VAL_TIPO", u"Cheque de terceros"_qs);
    setField(mdc->tbValTipos, "VALEST_FIN_ID", 3);
    setField(mdc->tbValTipos, "CTAMOV_EST_ID", 1);
    mdc->tbValTipos->Post();
    // The packet is taken from the module's own dataset, so it has the fields the module reads. It
    // must be taken before Close, and the dataset is pointed at the fake only afterwards, so that
    // the module's next open gets this one row.
    fake.packets.insert(u"prValTipos"_qs, mdc->tbValTipos->Data());
    mdc->tbValTipos->Close();
    mdc->tbValTipos->SetRemoteServer(&fake);

    TClientDataSet* values = mdc->tbFPValores;
    values->Append();
    // An unrelated value already in the list. The load without merge has to drop it, or four rows
    // would be counted below instead of three.
    setField(values, "VAL_ID", 999999);
    setField(values, "VAL_TIPO_ID", 1);
    setField(values, "IMPORTE", Currency::fromInt(1));
    setField(values, "CTA_ID", box);
    values->Post();

    const TDateTime voucherDay = TDateTime::encodeDate(2026, 6, 1);
    mdc->LoadFPValoresFromCta(8, box, voucherDay, false, false);
    // mid(1) leaves out the first argument. Of the other two, the 8 is the number passed to the
    // load.
    EXPECT_EQ(fake.lastArguments.value(29).mid(1), (VariantArray{8, 6}));
    // The load opens two helper datasets for its own use and must close both again.
    EXPECT_FALSE(mdc->tbCtasMovVal->Active());
    EXPECT_FALSE(mdc->tbValTipos->Active());
    // The demo's opening cash and cheque, and the pending cash; not the
    // annulled income, the cash paid out nor the cheque gone out.
    const struct
    {
        // The state of the cheque is 3 because the served row for type 2 has VALEST_FIN_ID 3. Cash
        // has no row in the served types, so its state stays null.
        const char* amount;
        int type;
        const char* day;
        Variant state;
    } loaded[] = {
        {"150000", 1, "2026-01-02", Variant::null()},
        {"25000", 2, "2026-02-10", 3},
        {"700", 1, "2026-04-02", Variant::null()},
    };
    // The rows are walked in step with the table, so a wrong count has to stop the test before the
    // fields are compared.
    ASSERT_EQ(values->RecordCount(), 3);
    values->First();
    for (const auto& row : loaded) {
        const TDateTime day = TDateTime::fromQDate(QDate::fromString(QString::fromLatin1(row.day), Qt::ISODate));
        EXPECT_EQ(fieldOf(values, "IMPORTE")->AsCurrency(), money(row.amount)) << row.amount;
        EXPECT_EQ(fieldOf(values, "VAL_TIPO_ID")->AsInteger(), row.type) << row.amount;
        EXPECT_EQ(fieldOf(values, "VAL_EST_ID")->Value(), row.state) << row.amount;
        EXPECT_EQ(fieldOf(values, "CTA_ID")->AsInteger(), box) << row.amount;
        // The voucher's date is the day given to the load, while FECHA and FEC_EMISION keep the
        // day of the movement. CTA_MOV_ID has to be filled, so that the value remains tied to the
        // movement it came from.
        EXPECT_EQ(fieldOf(values, "FEC_CBTE")->AsDateTime(), voucherDay) << row.amount;
        EXPECT_EQ(fieldOf(values, "FECHA")->AsDateTime(), day) << row.amount;
        EXPECT_EQ(fieldOf(values, "FEC_EMISION")->AsDateTime(), day) << row.amount;
        EXPECT_EQ(fieldOf(values, "SELEC")->AsString(), u"N"_qs) << row.amount;
        EXPECT_FALSE(fieldOf(values, "CTA_MOV_ID")->IsNull()) << row.amount;
        values->Next();
    }

    // Loading again with merge edits the same values in place.
    mdc->LoadFPValoresFromCta(8, box, voucherDay, true, false);
    // Appending in place of matching by value would give six rows here.
    EXPECT_EQ(values->RecordCount(), 3);
}

// The row stays unposted, so the text must be built from the current field values. Type 2 names
// the cheque's number and its collection date, type 1 adds the currency, and type 12 is the bare
// name. Only the first 22 characters of the cheque text are compared, which ends right after
// "Cobro:" and its two spaces.
TEST_F(MDCValues, TheValueTextFollowsItsType)
{
    mdc->tbFPValores->Append();
    setField(mdc->tbFPValores, "VAL_TIPO", u"Cheque"_qs);
    setField(mdc->tbFPValores, "VAL_TIPO_ID", 2);
    setField(mdc->tbFPValores, "NRO_CHQ", u"77"_qs);
    setField(mdc->tbFPValores, "BANCO", u"Banco Nación"_qs);
    EXPECT_EQ(mdc->GetValorDscr(*mdc->tbFPValores).left(22), u"Cheque Nº 77  Cobro:  "_qs);
    setField(mdc->tbFPValores, "VAL_TIPO_ID", 1);
    setField(mdc->tbFPValores, "MONEDA", u"Pesos"_qs);
    EXPECT_EQ(mdc->GetValorDscr(*mdc->tbFPValores), u"Cheque - Pesos"_qs);
    setField(mdc->tbFPValores, "VAL_TIPO_ID", 12);
    EXPECT_EQ(mdc->GetValorDscr(*mdc->tbFPValores), u"Cheque"_qs);
}

// ---------------------------------------------------------------- balances and imputation lines

class MDCBalances : public MDCFixture
{
protected:
    void SetUp() override
    {
        MDCFixture::SetUp();
        // Switched off before the dataset is created, because balance() assigns CBTE_ID itself.
        // The tests then start with balance 1, which owes 200 and is the current row.
        mdc->tbCbteSaldos->SetNegativeKeys(false);
        createEmpty(mdc->tbCbteSaldos);
        balance(1, "200");
    }

    // Posts a balance with nothing imputed yet and leaves it current, so the next line() goes
    // under it. Account and type are the same for all, which makes the voucher id the part of the
    // key that must differ.
    void balance(int id, const char* finalBalance)
    {
        mdc->tbCbteSaldos->Append();
        setField(mdc->tbCbteSaldos, "CBTE_ID", id);
        setField(mdc->tbCbteSaldos, "CTA_ID", 1);
        setField(mdc->tbCbteSaldos, "CBTETIPO_ID", 1);
        setField(mdc->tbCbteSaldos, "SALDO_FINAL", money(finalBalance));
        setField(mdc->tbCbteSaldos, "MONTO_IMPUT", Currency());
        mdc->tbCbteSaldos->Post();
    }
    // Leaves the line unposted on purpose: the caller may add fields first, and the checks that
    // run on Post are often what is being tested. The line belongs to whichever balance is
    // current.
    void line(const char* balanceText, const char* percent, const char* discount, const char* imputed)
    {
        mdc->tbCbteImputDet->Append();
        setField(mdc->tbCbteImputDet, "SALDO", money(balanceText));
        setField(mdc->tbCbteImputDet, "PORC_DTO_RGO", money(percent));
        setField(mdc->tbCbteImputDet, "IMP_DTO_RGO", money(discount));
        setField(mdc->tbCbteImputDet, "IMP_IMPUT", money(imputed));
    }
};

TEST_F(MDCBalances, AnImputationLineSettlesItsDiscountBeforePosting)
{
    const struct
    {
        // On a balance of 100, ten percent turns the typed discount of 50 into 10, and a discount
        // of 20 without a percentage gives twenty percent. A zero balance or negative entries
        // settle at zero. The refusals are 120 percent against the default maximum of 100, a
        // discount of 150 on 100, and 95 imputed where 100 less the discount of 10 leaves 90.
        const char *balance, *percent, *discount, *imputed;
        const char *percentAfter, *discountAfter;
        const char* message;
    } cases[] = {
        {"100", "10", "50", "0", "10", "10", ""}, // the percentage wins
        {"100", "0", "20", "0", "20", "20", ""},
        {"0", "10", "0", "0", "0", "0", ""},
        {"100", "-5", "-5", "0", "0", "0", ""},
        {"100", "120", "0", "0", "", "", "El porcentaje de descuento debe ser menor o igual que el descuento "
                                         "permitido según configuración del concepto."},
        {"100", "0", "150", "0", "", "", "El monto de descuento debe ser menor o igual que el saldo del concepto."},
        {"100", "10", "0", "95", "", "",
         "El monto a imputar debe ser menor o igual que el saldo final del concepto."},
    };
    for (const auto& c : cases) {
        line(c.balance, c.percent, c.discount, c.imputed);
        const QString message = cliErrorOf([this] { mdc->tbCbteImputDet->Post(); });
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.balance << "/" << c.percent << "/" << c.discount;
        // An accepted line is deleted and a refused one cancelled, so each case starts without
        // lines from the one before. A refused line is still in insert state at that point.
        if (message.isEmpty()) {
            EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "PORC_DTO_RGO")->AsCurrency(), money(c.percentAfter));
            EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "IMP_DTO_RGO")->AsCurrency(), money(c.discountAfter));
            mdc->tbCbteImputDet->Delete();
        } else {
            EXPECT_EQ(mdc->tbCbteImputDet->State(), dsInsert);
            mdc->tbCbteImputDet->Cancel();
        }
    }
}

// Traces one line of 100 with a discount of 10 and 90 imputed. The final balance is 100 - 10 = 90,
// the largest discount is 30 percent or 30, and the least that can be paid is 100 - 30 = 70. The
// total imputed is 90 + 10 = 100.
TEST_F(MDCBalances, ImputationLinesComputeTheirLimits)
{
    line("100", "0", "10", "90");
    setField(mdc->tbCbteImputDet, "PORC_MAX_DTO", Currency::fromInt(30));
    mdc->tbCbteImputDet->Post();
    EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "SaldoFinal")->AsCurrency(), Currency::fromInt(90));
    EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "MontoMinimo")->AsCurrency(), Currency::fromInt(70));
    EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "ImpMaxDto")->AsCurrency(), Currency::fromInt(30));
    EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "ImputTotal")->AsCurrency(), Currency::fromInt(100));
    EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "MontoImput")->AsCurrency(), Currency::fromInt(100))
        << "imputing the whole balance counts the discount";
}

TEST_F(MDCBalances, ABalanceRefusesMoreThanItOwes)
{
    mdc->tbCbteSaldos->Edit();
    // One more than the 200 the balance owes, the smallest whole amount that must be refused. The
    // row stays in edit with the 201 still in it.
    setField(mdc->tbCbteSaldos, "MONTO_IMPUT", Currency::fromInt(201));
    EXPECT_EQ(cliErrorOf([this] { mdc->tbCbteSaldos->Post(); }),
              u"El monto a imputar debe ser menor o igual que el saldo final."_qs);
    EXPECT_EQ(mdc->tbCbteSaldos->State(), dsEdit);
    EXPECT_EQ(fieldOf(mdc->tbCbteSaldos, "MONTO_IMPUT")->AsCurrency(), Currency::fromInt(201));
    mdc->tbCbteSaldos->Cancel();

    // Deleting a balance takes its lines along.
    line("100", "0", "0", "0");
    // The line is posted first, so the balance really has a detail row when it is deleted.
    mdc->tbCbteImputDet->Post();
    mdc->tbCbteSaldos->Delete();
    EXPECT_EQ(mdc->tbCbteSaldos->RecordCount(), 0);
}

TEST_F(MDCBalances, ImputingABalanceFillsItsLinesAndSurchargesArePaidWhole)
{
    mdc->tbCbteSaldos->Edit();
    setField(mdc->tbCbteSaldos, "IMP_RGO", Currency::fromInt(20));
    // The amount to spread is worked out from the surcharge and the discount of the balance, so
    // both are set before UpdateSaldosImput reads them.
    setField(mdc->tbCbteSaldos, "IMP_DTO", Currency());
    mdc->tbCbteSaldos->Post();
    const struct
    {
        const char* balance;
        // Kind -1 is an ordinary line and kind 2 a surcharge, which is how the line of 20 is told
        // apart from the others.
        int kind;
    } lines[] = {{"120", -1}, {"60", -1}, {"20", 2}};
    for (const auto& l : lines) {
        line(l.balance, "0", "0", "0");
        setField(mdc->tbCbteImputDet, "ART_DTO_RGO_ID", l.kind);
        mdc->tbCbteImputDet->Post();
    }
    // Sums the balances of the surcharge lines alone: 20 out of the 200 on the three lines.
    EXPECT_EQ(SumImputDetSaldoRgo(), Currency::fromInt(20));

    // Walks the lines of the current balance from first to last and leaves the cursor at the end,
    // so the code below goes back to the first line before editing it.
    const auto imputed = [this] {
        QList<int> amounts;
        for (mdc->tbCbteImputDet->First(); !mdc->tbCbteImputDet->Eof(); mdc->tbCbteImputDet->Next())
            amounts.append(fieldOf(mdc->tbCbteImputDet, "IMP_IMPUT")->AsInteger());
        return amounts;
    };
    // 200 - 20 + 0 + 20 to spread: 120, then 60, then the 20 of the surcharge.
    mdc->UpdateSaldosImput(true);
    EXPECT_EQ(imputed(), (QList<int>{120, 60, 20}));
    EXPECT_EQ(fieldOf(mdc->tbCbteSaldos, "MONTO_IMPUT")->AsInteger(), 200);
    mdc->UpdateSaldosImput(false);
    // Clearing takes the two ordinary lines back to zero but leaves the surcharge line at its 20,
    // since a surcharge is paid whole or not spread at all.
    EXPECT_EQ(imputed(), (QList<int>{0, 0, 20}));
    EXPECT_EQ(fieldOf(mdc->tbCbteSaldos, "MONTO_IMPUT")->AsInteger(), 0);

    // The balance's least imputable amount is the sum of its lines' minimums.
    mdc->tbCbteImputDet->First();
    mdc->tbCbteImputDet->Edit();
    setField(mdc->tbCbteImputDet, "PORC_MAX_DTO", Currency::fromInt(50));
    mdc->tbCbteImputDet->Post();
    // An edit and post without changes makes the balance compute MinimoImput again after its line
    // has changed. The first line may now be discounted by half, so 60 of its 120 must be paid.
    // The other two keep the default maximum of 100 percent and add nothing.
    mdc->tbCbteSaldos->Edit();
    mdc->tbCbteSaldos->Post();
    EXPECT_EQ(fieldOf(mdc->tbCbteSaldos, "MinimoImput")->AsInteger(), 60 + 0 + 0);
}

TEST_F(MDCBalances, ASavedReceiptSendsItsCounterpartyAndValuesBesideItsRows)
{
    Variant sent;
    int deltaRows = 0;
    fake.Answer = [&](int dispId, VariantArray& args) -> Variant {
        if (dispId != MultiApplyCall)
            return Variant();
        // args[0] works in both directions: it brings the changes in and takes the results back.
        // The entries are therefore counted before it is overwritten with a null result, and the
        // returned 0 reports no errors.
        sent = args[2][4];
        deltaRows = args[0].count();
        args[0] = Variant::arrayOf({Variant::null()});
        return 0;
    };
    createEmpty(mdc->tbRecibo);
    mdc->tbRecibo->Append();
    setField(mdc->tbRecibo, "IMPORTE", Currency::fromInt(70));
    mdc->tbRecibo->Post();
    createEmpty(mdc->tbCbteDatos);
    mdc->tbCbteDatos->Append();
    setField(mdc->tbCbteDatos, "RZ_SOC", u"Ana"_qs);
    mdc->tbCbteDatos->Post();
    mdc->SaveRecibo();
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent[0], mdc->tbCbteDatos->Data());
    EXPECT_TRUE(sent[1].isNull()) << "a closed companion still fills its position";
    EXPECT_EQ(deltaRows, 1);
    EXPECT_EQ(mdc->tbRecibo->ChangeCount(), 0) << "merged once the server took it";
    // The test never builds the footer itself: saving the receipt has to add the total row, with
    // the receipt's amount of 70.
    ASSERT_EQ(mdc->tbRecPie->RecordCount(), 1);
    EXPECT_EQ(fieldOf(mdc->tbRecPie, "IMPORTE")->AsInteger(), 70);
}

// The texts are computed from the row when it is posted, and reading them back after Post is how
// both the balances and the settlements are checked.
TEST_F(MDCBalances, BalancesNameTheirVoucherOrTheQuotaOfItsParent)
{
    const struct
    {
        // Classification 2 adds its name after a dash. An AFIP name replaces the description and
        // drops the letter, giving "Factura B 3-15". A balance with a parent shows the quotas
        // before the letter, as in "3-15/12-B"; the 12 is set in all cases but used only there.
        int parent, classification;
        const char* afipName;
        const char* description;
    } cases[] = {
        {0, 1, "", "Factura 3-15/B"},
        {0, 2, "", "Factura - Ventas 3-15/B"},
        {0, 1, "Factura B", "Factura B 3-15"},
        {9, 1, "", "Factura 3-15/12-B"},
    };
    for (const auto& c : cases) {
        // The same balance is edited for every case, so a text that was not computed again would
        // still show the previous case.
        mdc->tbCbteSaldos->Edit();
        setField(mdc->tbCbteSaldos, "CBTE_PARENT_ID", c.parent);
        setField(mdc->tbCbteSaldos, "CBTECLASIF_ID", c.classification);
        setField(mdc->tbCbteSaldos, "AFIP_CBTE_DSCR", QString::fromUtf8(c.afipName));
        setField(mdc->tbCbteSaldos, "CBTE_DSCR", u"Factura"_qs);
        setField(mdc->tbCbteSaldos, "CBTE_CLASIF", u"Ventas"_qs);
        setField(mdc->tbCbteSaldos, "CBTE_PTOVTA", 3);
        setField(mdc->tbCbteSaldos, "CBTE_NRO", 15);
        setField(mdc->tbCbteSaldos, "CBTE_LETRA", u"B"_qs);
        setField(mdc->tbCbteSaldos, "CBTE_PARENT_CUOTAS", 12);
        setField(mdc->tbCbteSaldos, "FEC_IMPUT", TDateTime::encodeDate(2024, 7, 9));
        mdc->tbCbteSaldos->Post();
        EXPECT_EQ(fieldOf(mdc->tbCbteSaldos, "CbteDscr")->AsString(), QString::fromUtf8(c.description));
        EXPECT_EQ(fieldOf(mdc->tbCbteSaldos, "Periodo")->AsString(), u"07/2024"_qs);
    }

    createEmpty(mdc->tbCbteLiquidacion);
    const struct
    {
        // Type 5 with classification 28 shows the month of FEC_IMPUT in the text and in
        // FecPeriodo. Type 5 with classification 2 shows the 4 quotas instead, and type 1 shows
        // neither. Classification 1 leaves its name out, just as in the balances above.
        int type, classification;
        const char* description;
        const char* period;
    } settlements[] = {
        {1, 1, "Factura 3-15/B", ""},
        {5, 28, "Factura Ventas (jul 2024) 3-15/B", "jul 2024"},
        {5, 2, "Factura Ventas 3-15/4-B", ""},
        {1, 2, "Factura Ventas 3-15/B", ""},
    };
    for (const auto& c : settlements) {
        TClientDataSet* rows = mdc->tbCbteLiquidacion;
        rows->Append();
        setField(rows, "CBTETIPO_ID", c.type);
        setField(rows, "CBTECLASIF_ID", c.classification);
        setField(rows, "CBTE_DSCR", u"Factura"_qs);
        setField(rows, "CBTE_CLASIF", u"Ventas"_qs);
        setField(rows, "CBTE_PTOVTA", 3);
        setField(rows, "CBTE_NRO", 15);
        setField(rows, "CBTE_LETRA", u"B"_qs);
        setField(rows, "CUOTAS", 4);
        setField(rows, "FEC_IMPUT", TDateTime::encodeDate(2024, 7, 9));
        setField(rows, "IMPORTE", Currency::fromInt(100));
        setField(rows, "MONTO_IMPUT", Currency::fromInt(30));
        rows->Post();
        EXPECT_EQ(fieldOf(rows, "CbteDscr")->AsString(), QString::fromUtf8(c.description));
        EXPECT_EQ(fieldOf(rows, "FecPeriodo")->AsString(), QString::fromUtf8(c.period));
        // The final balance is what is left after imputing: 100 - 30 = 70.
        EXPECT_EQ(fieldOf(rows, "SaldoFinal")->AsInteger(), 70);
    }
}

// Spreading 150 over two lines of 100 gives 100 and then 50. With 250 both lines fill up and the
// result stops at 200, so the caller learns how much was placed. An amount of zero leaves both
// lines at zero.
TEST_F(MDCBalances, SpreadingFillsTheLinesInOrder)
{
    mdc->tbCbteSaldosImput->SetNegativeKeys(false);
    createEmpty(mdc->tbCbteSaldosImput);
    const struct
    {
        QList<int> lines;
        int headerBalance;
        int amount;
        QList<int> imputed;
        int result;
    } cases[] = {
        {{100, 100}, 200, 150, {100, 50}, 150},
        {{100, 100}, 200, 250, {100, 100}, 200},
        {{100, 100}, 200, 0, {0, 0}, 0},
        {{}, 80, 50, {}, 50},  // without lines: the smaller of amount and balance
        {{}, 80, 100, {}, 80},
    };
    int id = 0;
    for (const auto& c : cases) {
        TClientDataSet* balances = mdc->tbCbteSaldosImput;
        balances->Append();
        // A new id for each case gives it a balance of its own. The lines of earlier cases stay
        // with their balances, so the spread and the check below see only the lines just added.
        setField(balances, "CBTE_ID", ++id);
        setField(balances, "CTA_ID", 1);
        setField(balances, "SALDO", Currency::fromInt(c.headerBalance));
        balances->Post();
        for (int lineBalance : c.lines) {
            mdc->tbCbteSaldosImputDet->Append();
            setField(mdc->tbCbteSaldosImputDet, "SALDO", Currency::fromInt(lineBalance));
            setField(mdc->tbCbteSaldosImputDet, "IMP_IMPUT", Currency());
            mdc->tbCbteSaldosImputDet->Post();
        }
        EXPECT_EQ(mdc->SpreadSaldosImputDet(Currency::fromInt(c.amount)), Currency::fromInt(c.result)) << c.amount;
        QList<int> imputed;
        for (mdc->tbCbteSaldosImputDet->First(); !mdc->tbCbteSaldosImputDet->Eof(); mdc->tbCbteSaldosImputDet->Next())
            imputed.append(fieldOf(mdc->tbCbteSaldosImputDet, "IMP_IMPUT")->AsInteger());
        EXPECT_EQ(imputed, c.imputed) << c.amount;
    }
}

TEST_F(MDCBalances, ImputedBalancesBecomeReceiptImputationRows)
{
    openVoucher();
    createEmpty(mdc->tbRecibo);
    mdc->tbRecibo->Append();
    setField(mdc->tbRecibo, "FEC_EMISION", TDateTime::encodeDate(2024, 5, 2));
    setField(mdc->tbRecibo, "IMPORTE", Currency::fromInt(150));
    mdc->tbRecibo->Post();
    // A second balance with nothing imputed, which must not reach the receipt. Appending it makes
    // it current, so the test has to go back to the first before editing.
    balance(2, "50");
    mdc->tbCbteSaldos->First();
    mdc->tbCbteSaldos->Edit();
    setField(mdc->tbCbteSaldos, "MONTO_IMPUT", Currency::fromInt(150));
    setField(mdc->tbCbteSaldos, "IMP_DTO", Currency::fromInt(10));
    setField(mdc->tbCbteSaldos, "IMP_RGO", Currency::fromInt(20));
    mdc->tbCbteSaldos->Post();
    // A line of 160 with a discount of 10 and 150 paid. In the receipt it counts for 160, because
    // the discount settles part of the debt too. The CBTEDET_ID given next ties it to a line of
    // the voucher.
    line("160", "0", "10", "150");
    setField(mdc->tbCbteImputDet, "CBTEDET_ID", 9);
    mdc->tbCbteImputDet->Post();
    // The engine's surcharge has no voucher line: it travels as a surcharge row only.
    line("20", "0", "0", "20");
    setField(mdc->tbCbteImputDet, "ART_DTO_RGO_ID", 2);
    setField(mdc->tbCbteImputDet, "IMPORTE", Currency::fromInt(20));
    mdc->tbCbteImputDet->Post();

    // The rows are copied first and the total is built afterwards from the receipt, whose amount
    // is the 150 set above.
    mdc->CopySaldosToRecImput();
    mdc->FillRecPieTotal();
    ASSERT_EQ(mdc->tbRecImput->RecordCount(), 1) << "only balances imputed now";
    EXPECT_EQ(fieldOf(mdc->tbRecImput, "CBTE_CANCEL_ID")->AsInteger(), 1);
    // The row points both ways: CBTE_CANCEL_ID is the voucher being paid, and CBTE_PARENT_ID is
    // the receipt, still under its temporary key -1.
    EXPECT_EQ(fieldOf(mdc->tbRecImput, "CBTE_PARENT_ID")->AsInteger(), -1);
    EXPECT_EQ(fieldOf(mdc->tbRecImput, "FEC_EMISION")->AsDateTime(), TDateTime::encodeDate(2024, 5, 2));
    ASSERT_EQ(mdc->tbRecImputDet->RecordCount(), 1);
    EXPECT_EQ(fieldOf(mdc->tbRecImputDet, "MONTO_IMPUT")->AsCurrency(), Currency::fromInt(160));
    // One row is the discount of 10 from the first line, under id 1, and the other is the
    // surcharge of 20, under id 2. The surcharge is absent from the detail rows, where one row was
    // expected.
    ASSERT_EQ(mdc->tbRecImputDtoRgo->RecordCount(), 2);
    mdc->tbRecImputDtoRgo->First();
    EXPECT_EQ(fieldOf(mdc->tbRecImputDtoRgo, "ART_DTO_RGO_ID")->AsInteger(), 1);
    EXPECT_EQ(fieldOf(mdc->tbRecImputDtoRgo, "MONTO_DTO_RGO")->AsCurrency(), Currency::fromInt(10));
    mdc->tbRecImputDtoRgo->Next();
    EXPECT_EQ(fieldOf(mdc->tbRecImputDtoRgo, "ART_DTO_RGO_ID")->AsInteger(), 2);
    EXPECT_EQ(fieldOf(mdc->tbRecImputDtoRgo, "MONTO_DTO_RGO")->AsCurrency(), Currency::fromInt(20));
    ASSERT_EQ(mdc->tbRecPie->RecordCount(), 1);
    EXPECT_EQ(fieldOf(mdc->tbRecPie, "TEXTO")->AsString(), u"Total"_qs);
    EXPECT_EQ(fieldOf(mdc->tbRecPie, "IMPORTE")->AsCurrency(), Currency::fromInt(150));
}

// ---------------------------------------------------------------- voucher header and lines

TEST_F(MDCFixture, TheSaleConditionBringsItsPaymentForm)
{
    // Answers with ten times the condition, so the result shows which condition was asked about: 3
    // gives 30 and 2 gives 20.
    fake.Answer = [](int dispId, VariantArray& args) -> Variant {
        return dispId == mcGetCondVtaFPagoID ? Variant(args[1].toInt() * 10) : Variant();
    };
    openVoucher();
    mdc->tbCbte->Append();
    setField(mdc->tbCbte, "COND_VTA_ID", 3);
    EXPECT_EQ(fieldOf(mdc->tbCbte, "F_PAGO_ID")->AsInteger(), 30);
    // Condition 0 must clear the payment form, so the 30 from the previous condition does not stay
    // behind.
    setField(mdc->tbCbte, "COND_VTA_ID", 0);
    EXPECT_TRUE(fieldOf(mdc->tbCbte, "F_PAGO_ID")->IsNull());

    // Posting fills a missing payment form too.
    setField(mdc->tbCbte, "COND_VTA_ID", 2);
    // Written after the condition, which has already filled the field. With the form back at 0,
    // the 20 found after Post can only come from the posting itself.
    setField(mdc->tbCbte, "F_PAGO_ID", 0);
    setField(mdc->tbCbte, "CBTEDEF_ID", 1);
    setField(mdc->tbCbte, "FEC_EMISION", TDateTime::encodeDate(2024, 1, 2));
    mdc->tbCbte->Post();
    EXPECT_EQ(fieldOf(mdc->tbCbte, "F_PAGO_ID")->AsInteger(), 20);
    EXPECT_EQ(fake.lastArguments.value(mcGetCondVtaFPagoID).first(), Variant(UserSession().SID));
}

// The answer about an article is remembered while the voucher is open, because asking again for
// every line would mean repeated calls. Closing the voucher has to forget it.
TEST_F(MDCFixture, AnArticleIsAskedWhetherItKeepsSerialsOncePerOpenVoucher)
{
    int asked = 0;
    // Replaces the module's question with a counter, so that the number of times it is asked can
    // be compared. Article 5 keeps serials and the others do not.
    mdc->IsArtSerial = [&asked](int ArtID) {
        ++asked;
        return ArtID == 5;
    };
    mdc->GetArtClasifID = [](int) { return 4; };
    openVoucher();
    mdc->tbCbte->Append();
    setField(mdc->tbCbte, "CBTEDEF_ID", 1);
    setField(mdc->tbCbte, "FEC_EMISION", TDateTime::encodeDate(2024, 1, 2));
    mdc->tbCbte->Post();
    // Four lines but two different articles, so two questions are expected. The repeated 5 after
    // the 6 shows that more than the last answer is remembered.
    for (int article : {5, 5, 6, 5}) {
        mdc->tbCbteDet->Append();
        setField(mdc->tbCbteDet, "CBTE_ID", -1);
        setField(mdc->tbCbteDet, "ART_ID", article);
        setField(mdc->tbCbteDet, "COD_ART", u"A"_qs);
        setField(mdc->tbCbteDet, "DESCRIPCION", u"Artículo"_qs);
        setField(mdc->tbCbteDet, "IMPORTE", Currency::fromInt(10));
        setField(mdc->tbCbteDet, "CANT", Currency::fromInt(3));
        mdc->tbCbteDet->Post();
        EXPECT_EQ(fieldOf(mdc->tbCbteDet, "Serial")->AsString(), article == 5 ? u"S"_qs : u"N"_qs);
        EXPECT_EQ(fieldOf(mdc->tbCbteDet, "ART_CLASIF_ID")->AsInteger(), 4) << "filled before posting";
        EXPECT_EQ(fieldOf(mdc->tbCbteDet, "ImpTotal")->AsCurrency(), Currency::fromInt(30));
    }
    EXPECT_EQ(asked, 2);
    // This total adds IMPORTE without the quantity: four lines of 10 give 40, while each line's
    // own ImpTotal is 10 times 3.
    EXPECT_EQ(mdc->tbCbteDet->FieldByName(u"Total"_qs)->Value().toCurrency(), Currency::fromInt(40));

    // A line goes with its taxes and stock movements.
    mdc->tbCbteDetImpto->Append();
    mdc->tbCbteDetImpto->Post();
    mdc->tbStockMov->Append();
    mdc->tbStockMov->Post();
    mdc->tbCbteDet->Delete();
    mdc->tbCbteDet->First();
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 3);

    mdc->tbCbte->Close();
    EXPECT_FALSE(mdc->tbCbteVenc->Active()) << "the due dates close with the voucher";
    openVoucher();
    mdc->tbCbte->Append();
    setField(mdc->tbCbte, "CBTEDEF_ID", 1);
    setField(mdc->tbCbte, "FEC_EMISION", TDateTime::encodeDate(2024, 1, 2));
    mdc->tbCbte->Post();
    mdc->tbCbteDet->Append();
    setField(mdc->tbCbteDet, "CBTE_ID", -1);
    // Article 5 was already asked about in the first voucher, so a third question proves that the
    // remembered answers went away with it.
    setField(mdc->tbCbteDet, "ART_ID", 5);
    setField(mdc->tbCbteDet, "COD_ART", u"A"_qs);
    setField(mdc->tbCbteDet, "DESCRIPCION", u"Artículo"_qs);
    mdc->tbCbteDet->Post();
    EXPECT_EQ(asked, 3) << "a new voucher asks again";
}

// The due dates are derived from the header fields, so each case writes a whole header and has the
// dates built from it.
TEST_F(MDCFixture, DueDatesFollowTheVoucherHeader)
{
    openVoucher();
    const auto dueDates = [this](Variant first, Variant second, int condition, int surchargeArticle) {
        // Emptied first so that the header is the only row. The count returned is that of the due
        // dates after building, which must replace those of the previous call: the second and
        // third case both expect 1.
        mdc->tbCbte->EmptyDataSet();
        mdc->tbCbte->Append();
        setField(mdc->tbCbte, "CBTE_ID", -1);
        setField(mdc->tbCbte, "CBTEDEF_ID", 1);
        setField(mdc->tbCbte, "FEC_EMISION", TDateTime::encodeDate(2024, 1, 2));
        setField(mdc->tbCbte, "IMPORTE", Currency::fromInt(500));
        setField(mdc->tbCbte, "FEC_VENC", first);
        setField(mdc->tbCbte, "FEC_VENC2", second);
        setField(mdc->tbCbte, "COND_VTA_ID", condition);
        setField(mdc->tbCbte, "VENC2_ART_ID", surchargeArticle);
        mdc->tbCbte->Post();
        mdc->BuildCbteVenc(*mdc->tbCbte);
        return mdc->tbCbteVenc->RecordCount();
    };
    // Setting a sale condition makes the module ask for its payment form, so some usable reply is
    // needed for any call.
    fake.Answer = [](int, VariantArray&) { return Variant(1); };
    const TDateTime first = TDateTime::encodeDate(2024, 2, 1);
    const TDateTime second = TDateTime::encodeDate(2024, 2, 11);
    EXPECT_EQ(dueDates(Variant::null(), second, 2, 0), 0) << "no first due date, no due dates";
    EXPECT_EQ(dueDates(first, Variant::null(), 2, 0), 1);
    mdc->tbCbteVenc->First();
    EXPECT_EQ(fieldOf(mdc->tbCbteVenc, "IMPORTE")->AsCurrency(), Currency::fromInt(500));
    EXPECT_EQ(fieldOf(mdc->tbCbteVenc, "NRO_VENC")->AsInteger(), 1);
    // The second date is given here as well, but condition 1 has to ignore it.
    EXPECT_EQ(dueDates(first, second, 1, 0), 1) << "a second due date only on sale condition 2";
    EXPECT_EQ(dueDates(first, second, 2, 9), 2);
    mdc->tbCbteVenc->Last();
    EXPECT_TRUE(fieldOf(mdc->tbCbteVenc, "IMPORTE")->IsNull()) << "without a function the second has no amount";
    ASSERT_EQ(mdc->tbCbteVencDet->RecordCount(), 1);
    // The surcharge period starts the day after the first due date, so 1 February gives 2
    // February. Its article is the VENC2_ART_ID of the header.
    EXPECT_EQ(fieldOf(mdc->tbCbteVencDet, "FEC_INI")->AsDateTime(), TDateTime::encodeDate(2024, 2, 2));
    EXPECT_EQ(fieldOf(mdc->tbCbteVencDet, "ART_ID")->AsInteger(), 9);
}

// ---------------------------------------------------------------- envelopes and saves

TEST_F(MDCFixture, AVoucherEnvelopeSendsEveryPositionEvenWithoutCompanions)
{
    openVoucher();
    mdc->tbCbte->SetExtraData(u"extra"_qs);
    Variant ownerData;
    // The handler is called directly, so the data that would go along with a save can be examined
    // without sending anything.
    mdc->tbCbte->BeforeApplyUpdates(*mdc->tbCbte, ownerData);
    ASSERT_TRUE(ownerData.isArray());
    ASSERT_EQ(ownerData.count(), 12);
    ASSERT_TRUE(mdc->tbCbteVenc->Active()) << "the due dates open with the voucher";
    // Open or closed, a companion without rows sends no field list.
    for (int position : {0, 3, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_TRUE(ownerData[position].isNull()) << position;
    // These two positions hold pairs and keep their shape even without rows: a null first and an
    // unassigned second. The other companions are a plain null.
    for (int position : {1, 2}) {
        ASSERT_EQ(ownerData[position].count(), 2) << position;
        EXPECT_TRUE(ownerData[position][0].isNull()) << position;
        EXPECT_TRUE(ownerData[position][1].isUnassigned()) << position;
    }
    EXPECT_EQ(ownerData[11], Variant(u"extra"_qs));

    // One companion gets a row and the other stays open but empty. The first must then travel as
    // its whole packet in position 0, while position 3 must still be null.
    createEmpty(mdc->tbCbteDatos);
    createEmpty(mdc->tbCbteGtias);
    mdc->tbCbteDatos->Append();
    setField(mdc->tbCbteDatos, "RZ_SOC", u"Ana"_qs);
    mdc->tbCbteDatos->Post();
    mdc->tbCbte->BeforeApplyUpdates(*mdc->tbCbte, ownerData);
    EXPECT_EQ(ownerData[0], mdc->tbCbteDatos->Data());
    EXPECT_TRUE(ownerData[3].isNull());

    // The receipt and the cash voucher have shorter envelopes of 5 and 3 positions. The extra data
    // goes last in all three, so its index differs: 11, 4 and 2.
    mdc->tbRecibo->BeforeApplyUpdates(*mdc->tbRecibo, ownerData);
    ASSERT_EQ(ownerData.count(), 5);
    EXPECT_EQ(ownerData[0], mdc->tbCbteDatos->Data());
    EXPECT_TRUE(ownerData[4].isNull());
    mdc->tbCbteCaja->SetExtraData(3);
    mdc->tbCbteCaja->BeforeApplyUpdates(*mdc->tbCbteCaja, ownerData);
    ASSERT_EQ(ownerData.count(), 3);
    EXPECT_EQ(ownerData[2], Variant(3));
}

TEST_F(MDCFixture, SaveCbtePlacesTheCompanionsByPosition)
{
    Variant sent;
    fake.Answer = [&sent](int dispId, VariantArray& args) -> Variant {
        if (dispId != MultiApplyCall)
            return Variant();
        // The whole argument is kept, because both the session in its first entry and the owner
        // data in its fifth are checked.
        sent = args[2];
        args[0] = Variant::arrayOf({Variant::null()});
        return 0;
    };
    openVoucher();
    TCbteData data;
    // Each item holds a hundred times its own index, so a value found in the envelope tells where
    // it came from.
    for (int item = 0; item < 13; ++item)
        data[size_t(item)] = item * 100;
    mdc->SaveCbte({mdc->tbCbte}, data);
    ASSERT_TRUE(sent.isArray());
    EXPECT_EQ(sent[0][0].toString(), u"SID"_qs);
    const Variant ownerData = sent[4];
    ASSERT_EQ(ownerData.count(), 11);
    EXPECT_EQ(ownerData[0], Variant(0));
    // Items 1 and 2 share position 1, and items 3 and 4 share position 2. From there on an item
    // sits two positions earlier than its index: position 3 holds item 5, or 500, and position 10
    // holds item 12, or 1200.
    EXPECT_EQ(ownerData[1], Variant::arrayOf({100, 200}));
    EXPECT_EQ(ownerData[2], Variant::arrayOf({300, 400}));
    for (int position = 3; position < 11; ++position)
        EXPECT_EQ(ownerData[position], Variant((position + 2) * 100)) << position;
}

// The rows keep their temporary values until the reply arrives. The server's values then have to
// replace them in every dataset that was saved, and the rows must count as unchanged.
TEST_F(MDCFixture, ASavedVoucherTakesTheServersNumberAndKeysIntoItsRows)
{
    fake.Answer = [](int dispId, VariantArray& args) -> Variant {
        if (dispId != MultiApplyCall)
            return Variant();
        ApplyResult voucher;
        voucher.changedValues.append({0, 0, {{u"CBTE_ID"_qs, 501}, {u"CBTE_NRO"_qs, 42}}});
        ApplyResult counterparty;
        counterparty.changedValues.append({0, 0, {{u"CBTE_DATO_ID"_qs, 77}, {u"CBTE_ID"_qs, 501}}});
        // Results are matched to datasets by position, so this order has to agree with the list
        // given to SaveCbte: the voucher first, then the counterparty.
        args[0] = Variant::arrayOf({voucher.toVariant(), counterparty.toVariant()});
        return 0;
    };
    openVoucher();
    mdc->tbCbte->Append();
    setField(mdc->tbCbte, "CBTE_ID", -1);
    // A number that differs from the 42 in the reply, so the check after saving cannot pass by
    // chance.
    setField(mdc->tbCbte, "CBTE_NRO", 777);
    for (int i = 0; i < mdc->tbCbte->FieldCount(); ++i) {
        TField* field = mdc->tbCbte->Fields(i);
        // Gives a value by type to whatever required field is still empty. The test then keeps
        // posting when the module's list of required fields changes.
        if (field->Required() && field->IsNull())
            switch (field->DataType()) {
            case ftString: field->SetAsString(u"N"_qs); break;
            case ftDate:
            case ftDateTime: field->SetAsDateTime(TDateTime::encodeDate(2026, 5, 4)); break;
            default: field->SetAsInteger(1);
            }
    }
    mdc->tbCbte->Post();
    createEmpty(mdc->tbCbteDatos);
    mdc->tbCbteDatos->Append();
    // The counterparty refers to the voucher by the same temporary -1, and after saving both rows
    // must show 501.
    setField(mdc->tbCbteDatos, "CBTE_ID", -1);
    mdc->tbCbteDatos->Post();

    mdc->SaveCbte({mdc->tbCbte, mdc->tbCbteDatos}, TCbteData());
    EXPECT_EQ(fieldOf(mdc->tbCbte, "CBTE_NRO")->AsInteger(), 42);
    EXPECT_EQ(fieldOf(mdc->tbCbte, "CBTE_ID")->AsInteger(), 501);
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "CBTE_DATO_ID")->AsInteger(), 77);
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "CBTE_ID")->AsInteger(), 501);
    EXPECT_EQ(mdc->tbCbte->ChangeCount(), 0);
    EXPECT_EQ(mdc->tbCbteDatos->ChangeCount(), 0);
}

// A save of several datasets succeeds or fails as a whole, yet the error must be shown only for
// the dataset that caused it.
TEST_F(MDCFixture, WhenTheSecondOfThreeDatasetsFailsOnlyItIsReconciled)
{
    QStringList providers;
    fake.Answer = [&providers](int dispId, VariantArray& args) -> Variant {
        if (dispId != MultiApplyCall)
            return Variant();
        // Each entry of args[1] holds the server module and the provider name. They are joined
        // with a colon so that both, and the order of sending, are compared at the end.
        for (int i = 0; i < args[1].count(); ++i)
            providers.append(args[1][i][0].toString() + u':' + args[1][i][1].toString());
        ApplyResult failed;
        failed.rolledBack = true;
        failed.errors.append({0, 0, u"Nota repetida."_qs, aecRule, QString()});
        // One result per dataset in the order sent: only the second has errors, the nulls have
        // nothing to report. The returned 1 is the number of errors that the message repeats.
        args[0] = Variant::arrayOf({Variant::null(), failed.toVariant(), Variant::null()});
        return 1;
    };
    TFBClientDataSet* dataSets[] = {mdc->tbCbteDatos, mdc->tbCbteRet, mdc->tbCbteDtoRgo};
    QList<int> reconciled(3, 0);
    for (int i = 0; i < 3; ++i) {
        createEmpty(dataSets[i]);
        dataSets[i]->Append();
        dataSets[i]->Post();
        dataSets[i]->OnReconcileError = [&reconciled, i](TClientDataSet& dataSet, const EReconcileError& error,
                                                         TUpdateKind kind, TReconcileAction& action) {
            // Counts the call and then hands over to the module's default handler, so the message
            // is still the one a user would get. The index is captured by value because the loop
            // variable is gone when the handler runs.
            ++reconciled[i];
            MDC().DefaultReconcileError(dataSet, error, kind, action);
        };
    }
    Variant ownerData;
    const QString message =
        cliErrorOf([&] { mdc->ApplyUpdatesMulti({dataSets[0], dataSets[1], dataSets[2]}, ownerData); });
    EXPECT_TRUE(message.startsWith(u"Se ha producido 1 error."_qs)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"Nota repetida."_qs)) << message.toStdString();
    EXPECT_EQ(reconciled, (QList<int>{0, 1, 0}));
    for (TFBClientDataSet* dataSet : dataSets)
        EXPECT_EQ(dataSet->ChangeCount(), 1) << dataSet->objectName().toStdString() << " keeps its change";
    EXPECT_EQ(providers, (QStringList{u"rdmMDC:prCbteDatos"_qs, u"rdmMDC:prCbteRet"_qs, u"rdmMDC:prCbteDtoRgo"_qs}));
}

// ---------------------------------------------------------------- calls and small operations

TEST_F(MDCFixture, TheGlobalFactorRoundsEachPercentageToTheBookDecimals)
{
    createEmpty(mdc->tbCbteDtoRgo);
    const struct
    {
        // The factors multiply: 1.10 times 0.95 is 1.045. Each percentage is rounded first, so
        // 2.555 with two decimals becomes 2.56 and gives 1.0256, and 2.5 with none becomes 3 and
        // gives 1.03. Without rows the factor is 1, which leaves an amount as it is.
        QList<const char*> percents;
        int decimals;
        const char* factor;
    } cases[] = {
        {{"10", "-5"}, 2, "1.045"},
        {{"2.5"}, 2, "1.025"},
        {{"2.555"}, 2, "1.0256"},
        {{"2.5"}, 0, "1.03"},
        {{}, 2, "1"},
    };
    for (const auto& c : cases) {
        mdc->tbCbteDtoRgo->EmptyDataSet();
        for (const char* percent : c.percents) {
            mdc->tbCbteDtoRgo->Append();
            setField(mdc->tbCbteDtoRgo, "PORC", money(percent));
            mdc->tbCbteDtoRgo->Post();
        }
        EXPECT_EQ(mdc->CalcDtoRgoFactor(c.decimals), money(c.factor)) << c.factor;
    }
}

TEST(IntInArray, TakesTheFirstAndLastElementsAsBounds)
{
    const struct
    {
        // Both bounds belong to the range, and a single element serves as both. Elements in
        // between are ignored, so 300 is outside 100, 500, 199, whose upper bound is 199. Reversed
        // bounds contain nothing, and an unassigned value gives false.
        Variant values;
        int value;
        bool in;
    } cases[] = {
        {Variant::arrayOf({100, 199}), 150, true},   {Variant::arrayOf({100, 199}), 99, false},
        {Variant::arrayOf({100, 199}), 199, true},   {Variant::arrayOf({1}), 1, true},
        {Variant::arrayOf({199, 100}), 150, false},  {Variant::arrayOf({100, 500, 199}), 300, false},
        {Variant(), 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntInArray(c.values, c.value), c.in) << c.value;
}

TEST_F(MDCFixture, ChequeNumbersAreRefusedWithTheirReasons)
{
    int bookAnswer = 0;
    bool taken = false;
    // The reply function reads the two variables by reference, so a case changes the answers by
    // assigning them, without installing a new function.
    fake.Answer = [&](int dispId, VariantArray&) -> Variant {
        if (dispId == mcGetChequeraIDByNroChq)
            return bookAnswer;
        if (dispId == mcExistsChqNro)
            return taken;
        return Variant();
    };
    const struct
    {
        // The reply to the first question is either a cheque book's id or a negative reason: -2
        // for a book that is not active and -1 for no book. The number is checked for being taken
        // where a book was found, here 8.
        int book;
        bool taken;
        const char* message;
    } cases[] = {
        {-2, false, "El Nro. de cheque pertenece a una chequera que no está activa."},
        {-1, false, "El Nro. de cheque ingresado no corresponde a ninguna chequera registrada."},
        {8, true, "El Nro. de cheque ingresado ya fue cargado"},
        {8, false, ""},
    };
    for (const auto& c : cases) {
        bookAnswer = c.book;
        taken = c.taken;
        EXPECT_EQ(cliErrorOf([this] { mdc->GetChequeraIDForNewChq(3, u"0001"_qs); }), QString::fromUtf8(c.message));
    }
    // The second question is asked with the book that was found, 8, and not with the 3 passed by
    // the caller.
    EXPECT_EQ(fake.lastArguments.value(mcExistsChqNro).mid(1), (VariantArray{8, u"0001"_qs}));
}

// Callers give neither the session nor the user; the wrappers add both. The session goes first,
// but the place of the user differs: last for the voucher's state and fifth of ten for the process
// log.
TEST_F(MDCFixture, WrappersSendTheSessionAndTheUserWhereTheServerWantsThem)
{
    UserSession().UsrID = 12;
    mdc->SetCbteEstado(40, 3);
    EXPECT_EQ(fake.lastArguments.value(mcSetCbteEstado), (VariantArray{UserSession().SID, 40, 3, 12}));
    mdc->SavePrcLog(1, 2, 3, u"Título"_qs, QString(), true, Variant(), false);
    const VariantArray log = fake.lastArguments.value(mcSavePrcLog);
    ASSERT_EQ(log.size(), 10);
    EXPECT_EQ(log[4], Variant(12));
    EXPECT_TRUE(log[6].isNull()) << "an empty log sends Null";
}

TEST_F(MDCFixture, VoucherBooksOpenOnTheirAssignmentsAndStandOnTheAskedOne)
{
    fake.packets.insert(u"prTalonario"_qs,
                        packetOf({u"PC_USR_TAL_ID:i"_qs, u"TAL_ID:i"_qs, u"PTO_VTA:i"_qs, u"DEFECTO:s"_qs},
                                 {{1, 10, 1, u"N"_qs}, {2, 20, 2, u"S"_qs}, {3, 30, 3, u"N"_qs}}));
    mdc->tbTalonario->SetRemoteServer(&fake);
    const Variant ids = Variant::arrayOf({1, 2, 3});
    const auto book = [this] { return fieldOf(mdc->tbTalonario, "TAL_ID")->AsInteger(); };
    const struct
    {
        int pointOfSale;
        bool locateDefault;
        int book;
    } cases[] = {{9, true, 20}, {9, false, 10}, {3, true, 30}, {0, true, 20}, {0, false, 10}};
    // No book has point of sale 9, so the cursor goes to the default, 20, or stays on the first,
    // 10, when the default is not wanted. Point of sale 3 finds book 30 and wins over the default.
    // Zero behaves like a point of sale that is not found.
    for (const auto& c : cases) {
        mdc->OpenTalonariosByPtoVta(ids, c.pointOfSale, c.locateDefault);
        EXPECT_EQ(book(), c.book) << c.pointOfSale << c.locateDefault;
    }
    // The ids travel as one condition in the open request, with the field name first and the
    // operator third. The name carries its table, which the local field does not.
    const Variant conditions = fake.lastEnvelope.value(u"prTalonario"_qs)[2];
    ASSERT_EQ(conditions.count(), 1);
    EXPECT_EQ(conditions[0][0].toString(), u"PC_USR_TAL.PC_USR_TAL_ID"_qs);
    EXPECT_EQ(conditions[0][2].toInt(), int(coInList));
    mdc->OpenTalonariosByTal(ids, 30);
    EXPECT_EQ(book(), 30);
    mdc->OpenTalonarios(7, true);
    EXPECT_FALSE(mdc->tbTalonario->Active()) << "a single id is no list of books";

    // Without a credit line the article list is left as it was.
    fake.packets.insert(u"prArtLinea"_qs, packetOf({u"ART_ID:i"_qs}, {{4}, {5}}));
    mdc->tbArtLinea->SetRemoteServer(&fake);
    mdc->OpenArtLinea(3, 0);
    // Moves off the first row, so the cursor tells whether the next call touched the dataset:
    // opening it again would put it back on article 4.
    mdc->tbArtLinea->Last();
    mdc->OpenArtLinea(0, 5);
    ASSERT_TRUE(mdc->tbArtLinea->Active());
    EXPECT_EQ(fieldOf(mdc->tbArtLinea, "ART_ID")->AsInteger(), 5) << "neither closed nor opened again";
}

// The row found gives its id, a day outside the row gives -2, and a definition without any row
// gives -1. Callers can therefore tell a closed period from one that is not controlled.
TEST_F(MDCFixture, ADateControlRowCoversItsDaysInclusive)
{
    mdc->tbCbteCtrlFec->SetRemoteServer(&fake);
    const auto date = [](int month, int day) { return TDateTime::encodeDate(2024, month, day); };
    fake.packets.insert(u"prCbteCtrlFec"_qs, packetOf({u"CBTE_CTRLFEC_ID:i"_qs, u"FEC_INI:d"_qs, u"FEC_FIN:d"_qs},
                                                      {{5, date(3, 1), date(3, 31)}}));
    const struct
    {
        TDateTime day;
        int id;
    } cases[] = {{date(3, 1), 5}, {date(3, 31), 5}, {date(2, 29), -2}, {date(4, 1), -2}, {date(3, 15), 5}};
    // Both ends of the period count, so 1 and 31 March give 5, while 29 February and 1 April, the
    // days next to them, give -2.
    for (const auto& c : cases)
        EXPECT_EQ(mdc->GetCbteCtrlFecID(8, c.day), c.id) << c.day.day();
    EXPECT_FALSE(mdc->tbCbteCtrlFec->Active());
    // Read by index because both parameters of this dataset have the same name.
    EXPECT_EQ(mdc->tbCbteCtrlFec->Params()[0].Value().toInt(), 8);
    fake.packets.insert(u"prCbteCtrlFec"_qs, packetOf({u"CBTE_CTRLFEC_ID:i"_qs, u"FEC_INI:d"_qs, u"FEC_FIN:d"_qs}, {}));
    EXPECT_EQ(mdc->GetCbteCtrlFecID(8, date(3, 1)), -1) << "a definition without a date control";
}

TEST_F(MDCFixture, TheCounterpartyRowIsRebuiltFromTheChosenProvider)
{
    createEmpty(mdc->tbCbteDatos);
    // The dataset's own empty packet serves as the reply, so the fill opens a row set with the
    // fields it expects and nothing in it.
    fake.packets.insert(u"prCbteDatos"_qs, mdc->tbCbteDatos->Data());
    mdc->tbCbteDatos->Close();
    mdc->tbCbteDatos->SetRemoteServer(&fake);
    // A locally made packet marks no key to put a temporary one in.
    mdc->tbCbteDatos->SetNegativeKeys(false);
    fake.packets.insert(
        u"prProveedor"_qs,
        packetOf({u"PROV_ID:i"_qs, u"RZ_SOC:s"_qs, u"CUIT:s"_qs, u"IVA_CLASIF_ID:i"_qs, u"IVA_CLASIF:s"_qs,
                  u"DOC_TIPO_ID:i"_qs, u"NRO_DOC:i"_qs, u"NRO_TEL:s"_qs, u"MAIL:s"_qs, u"NOM_FANTASIA:s"_qs,
                  u"COD_PROV:s"_qs, u"IMPTO_GAN_CLASIF_ID:i"_qs, u"IMPTO_SS_CLASIF_ID:i"_qs, u"IB_TIPO_ID:i"_qs,
                  u"CONV_MULTI:s"_qs},
                 {{12, u"Acme SA"_qs, u"30712345674"_qs, 1, u"Responsable Inscripto"_qs, 80, 0, u"4444"_qs,
                   u"a@b.ar"_qs, u"Acme"_qs, u"P12"_qs, 2, 3, 4, u"S"_qs}}));
    mdo->tbProveedor->SetRemoteServer(&fake);
    // The fill takes its data from the provider that is open at that moment, so this call has to
    // come first.
    mdo->OpenProveedor(12);

    mdc->FillCbteDatosProv();
    ASSERT_EQ(mdc->tbCbteDatos->RecordCount(), 1);
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "RZ_SOC")->AsString(), u"Acme SA"_qs);
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "COD_BZO")->AsString(), u"P12"_qs);
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "CBTE_ID")->AsInteger(), -1);
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "FullDom")->AsString(), u"S/D"_qs) << "no address was open";
    // The dataset is opened on an id that stands for no stored row, and the new row is built on
    // top of that.
    EXPECT_EQ(mdc->tbCbteDatos->Params().ParamByName(u"CBTE_DATO_ID"_qs).Value().toInt(), -1);

    mdc->FillCbteDatosProv();
    EXPECT_EQ(mdc->tbCbteDatos->RecordCount(), 1) << "rebuilt, not added to";

    // The same record is used for both calls, so values of provider 12 that were not reset would
    // show up in the second. ConvMulti goes back to "N" and not to an empty text.
    TCbteDataRecord data;
    mdc->FillProvCbteData(12, data);
    EXPECT_EQ(data.BzoID, 2);
    EXPECT_EQ(data.ID, 12);
    EXPECT_EQ(data.Cuit, u"30712345674"_qs);
    EXPECT_EQ(data.Codigo, u"P12"_qs);
    EXPECT_EQ(data.IbTipoID, 4);
    EXPECT_EQ(data.ConvMulti, u"S"_qs);
    mdc->FillProvCbteData(-1, data);
    EXPECT_EQ(data.RzSoc, QString()) << "no provider: a reset record";
    EXPECT_EQ(data.ConvMulti, u"N"_qs);
}

// ---------------------------------------------------------------- voucher service

TEST_F(MDCFixture, TheVoucherServiceAsksTheVoucherModule)
{
    fake.Answer = [](int dispId, VariantArray& args) -> Variant {
        switch (dispId) {
        case csGetCbteInfo:
            // The first element comes back as CbteDefID. The fifth repeats the id that was asked
            // for, which ties the reply to the question.
            return Variant::arrayOf({4, 1, 2, 0, args[1].toInt(), u"a"_qs, u"b"_qs, u"c"_qs});
        case csGetUsrPcDepIDs:
            return Variant::arrayOf({args[1], args[2], args[3]});
        case csIsTasasActualizadas:
            return true;
        default:
            return Variant();
        }
    };
    UserSession().UsrID = 3;
    UserSession().LoginInfo.ComputerName = u"CAJA1"_qs;
    TCbteService& service = GetCbteService();
    const TCbteKeyInfo key = service.GetCbteKey(77);
    EXPECT_EQ(key.CbteDefID, 4);
    EXPECT_EQ(key.CbteID, 77);
    // The caller passes just the profile, 2. The user and the computer name come from the session
    // data set above, and the reply repeats all three in the order received.
    EXPECT_EQ(service.GetPcUsrDepIds(2), Variant::arrayOf({3, u"CAJA1"_qs, 2}));
    EXPECT_TRUE(service.IsTasasActualizadas(1, TDateTime::encodeDate(2024, 1, 1)));
    // This call has no scripted reply, and its unassigned value must reach the caller unchanged.
    EXPECT_TRUE(service.GetPrcFilterIds(5, 11).isUnassigned());

    // Business days: Saturday 2 March 2024 moves to Monday 4; a holiday on the Monday to Tuesday.
    fake.Answer = [](int dispId, VariantArray& args) -> Variant {
        return dispId == csIsFeriado && args[1].toDateTime() == TDateTime::encodeDate(2024, 3, 4) ? 1 : 0;
    };
    EXPECT_EQ(service.AddDiasHabiles(TDateTime::encodeDate(2024, 3, 2), 0), TDateTime::encodeDate(2024, 3, 5));
    // From Friday 1 March one business day ahead skips the weekend and the holiday on Monday 4,
    // which again gives Tuesday 5. The same result from two starting days shows that the holiday
    // is passed over in both cases.
    EXPECT_EQ(service.AddDiasHabiles(TDateTime::encodeDate(2024, 3, 1), 1), TDateTime::encodeDate(2024, 3, 5));
}

// Opening takes two steps: the server first names the ids allowed for the profile, and the dataset
// is then opened on those ids. A null in the first step must stop the second.
TEST_F(MDCFixture, TheDepositsOfAProfileOpenOnlyWhenTheServerNamesSome)
{
    fake.Answer = [](int, VariantArray&) { return Variant::null(); };
    mdl->OpenPcUsrDepositosByPerfil(1, true);
    EXPECT_FALSE(mdl->List(u"tbPcUsrDepositos"_qs)->Active());
    mdl->OpenAfipCbteTipos(3);
    EXPECT_FALSE(mdl->List(u"tbAfipCbteTipos"_qs)->Active()) << "left as it was";
    EXPECT_EQ(fake.lastArguments.value(csGetPrcConfigIDs).mid(1), (VariantArray{3, 21}));

    fake.Answer = [](int, VariantArray&) { return Variant::arrayOf({4, 6}); };
    TFBClientDataSet* deposits = mdl->List(u"tbPcUsrDepositos"_qs);
    // The dataset is pointed at the fake only for the second part, since in the first it must not
    // be opened at all.
    deposits->SetRemoteServer(&fake);
    fake.packets.insert(u"prPcUsrDepositos"_qs, packetOf({u"PC_USR_DEP_ID:i"_qs, u"DEFECTO:s"_qs},
                                                         {{4, u"N"_qs}, {6, u"S"_qs}}));
    mdl->OpenPcUsrDepositosByPerfil(2, true);
    ASSERT_TRUE(deposits->Active()) << "opened on the ids the server named";
    // The default deposit is the second row, so finding 6 shows that the cursor was moved and not
    // left on the first row.
    EXPECT_EQ(fieldOf(deposits, "PC_USR_DEP_ID")->AsInteger(), 6) << "on the default deposit";
    // The ids from the first reply have to appear as the values of the open condition, and the
    // profile goes last in the question that produced them.
    EXPECT_EQ(fake.lastEnvelope.value(u"prPcUsrDepositos"_qs)[2][0][1], Variant::arrayOf({4, 6}));
    EXPECT_EQ(fake.lastArguments.value(csGetUsrPcDepIDs).last(), Variant(2));
}

// ---------------------------------------------------------------- footer, sums and display texts

TEST_F(MDCFixture, FooterTotalsAndSumsReadTheRowsTheyAreAskedFor)
{
    openVoucher();
    mdc->tbCbte->Append();
    setField(mdc->tbCbte, "CBTEDEF_ID", 1);
    setField(mdc->tbCbte, "FEC_EMISION", TDateTime::encodeDate(2024, 1, 2));
    setField(mdc->tbCbte, "DISCRIMINA_IVA", u"S"_qs);
    mdc->tbCbte->Post();
    for (int amount : {100, 50}) {
        mdc->tbCbteDet->Append();
        setField(mdc->tbCbteDet, "CBTE_ID", -1);
        setField(mdc->tbCbteDet, "ART_ID", 1);
        setField(mdc->tbCbteDet, "ART_CLASIF_ID", 1);
        setField(mdc->tbCbteDet, "COD_ART", u"A"_qs);
        setField(mdc->tbCbteDet, "DESCRIPCION", u"Artículo"_qs);
        setField(mdc->tbCbteDet, "IMPORTE", Currency::fromInt(amount));
        mdc->tbCbteDet->Post();
    }
    // The total is written into the header's IMPORTE, so the header is put in edit state first.
    // The two lines of 100 and 50 give the 150.
    mdc->tbCbte->Edit();
    mdc->UpdateCbtePieTotal();
    EXPECT_EQ(fieldOf(mdc->tbCbte, "IMPORTE")->AsCurrency(), Currency::fromInt(150)) << "the lines' sum";
    EXPECT_EQ(fieldOf(mdc->tbCbtePie, "TEXTO")->AsString(), u"Total"_qs);
    EXPECT_EQ(fieldOf(mdc->tbCbtePie, "NRO_ORDEN")->AsInteger(), 0);
    mdc->tbCbte->Post();

    const struct
    {
        // Kind 17 shows the tax in its Total column and any other kind shows the taxable base.
        // Three rows of that kind have order numbers 100, 150 and 200, which lets the sums below
        // tell the range from the kind.
        int order, kind;
        const char* deleted;
        int base, tax;
    } pies[] = {{100, 17, "S", 1000, 210}, {150, 17, "", 500, 105}, {200, 17, "", 1, 1}, {1, 3, "", 80, 0}};
    for (const auto& pie : pies) {
        mdc->tbCbtePie->Append();
        setField(mdc->tbCbtePie, "NRO_ORDEN", pie.order);
        setField(mdc->tbCbtePie, "BZO_ID", pie.kind);
        setField(mdc->tbCbtePie, "DEL", QString::fromLatin1(pie.deleted));
        setField(mdc->tbCbtePie, "BASE_IMPONIBLE", Currency::fromInt(pie.base));
        setField(mdc->tbCbtePie, "MONTO_IMPTO", Currency::fromInt(pie.tax));
        setField(mdc->tbCbtePie, "IMPORTE", Currency::fromInt(pie.base + pie.tax));
        mdc->tbCbtePie->Post();
        EXPECT_EQ(fieldOf(mdc->tbCbtePie, "Total")->AsCurrency(),
                  Currency::fromInt(pie.kind == 17 ? pie.tax : pie.base))
            << pie.order;
    }
    const Variant taxRows = Variant::arrayOf({100, 199});
    // A row counts when its kind matches, its order lies within the bounds and its DEL flag equals
    // the last argument. "S" therefore picks the 210 of row 100 and an empty flag the 105 of row
    // 150. Row 200 lies outside 100 to 199 in both sums.
    EXPECT_EQ(mdc->SumPieByBzo(*mdc->tbCbtePie, u"MONTO_IMPTO"_qs, 17, taxRows, u"S"_qs), Currency::fromInt(210));
    EXPECT_EQ(mdc->SumPieByBzo(*mdc->tbCbtePie, u"MONTO_IMPTO"_qs, 17, taxRows, QString()), Currency::fromInt(105));
    EXPECT_EQ(mdc->SumPieByBzo(*mdc->tbCbtePie, u"BASE_IMPONIBLE"_qs, 3, Variant::arrayOf({1}), QString()),
              Currency::fromInt(80));

    createEmpty(mdc->tbFPValores);
    for (const char* selected : {"S", "N", "S"}) {
        mdc->tbFPValores->Append();
        setField(mdc->tbFPValores, "SELEC", QString::fromLatin1(selected));
        setField(mdc->tbFPValores, "IMPORTE", Currency::fromInt(10));
        setField(mdc->tbFPValores, "CTA_ID", 1);
        mdc->tbFPValores->Post();
    }
    mdc->tbFPValores->First();
    // Two of the three rows are marked "S", so 20 of the 30 are added. The sum has to walk all
    // rows, yet a grid showing them must not jump.
    EXPECT_EQ(mdc->SumSelected(*mdc->tbFPValores, u"IMPORTE"_qs, true), Currency::fromInt(20));
    EXPECT_EQ(mdc->tbFPValores->RecNo(), 1) << "the cursor stays where it was";
}

// Each tax row turns into an amount, and the amounts are added to the settlement, whose own 1000
// is the base.
TEST_F(MDCFixture, AServiceSettlementRecomputesItsTaxes)
{
    createEmpty(mdc->tbCbteLiqSrv);
    mdc->tbCbteLiqSrv->Append();
    setField(mdc->tbCbteLiqSrv, "IMPORTE", Currency::fromInt(1000));
    mdc->tbCbteLiqSrv->Post();
    const struct
    {
        const char *rate, *fixed;
    } taxes[] = {{"21", "0"}, {"0", "50"}, {"10.5", "7"}};
    for (const auto& tax : taxes) {
        mdc->tbCbteLiqSrvImpto->Append();
        setField(mdc->tbCbteLiqSrvImpto, "ALICUOTA", money(tax.rate));
        setField(mdc->tbCbteLiqSrvImpto, "MONTO_FIJO", money(tax.fixed));
        mdc->tbCbteLiqSrvImpto->Post();
    }
    // With false the amounts are worked out again from rate or fixed sum: 21 percent of 1000 is
    // 210, then 50, then 7 in place of the 105 that 10.5 percent would give.
    mdc->CalcLiqSrvImptos(false);
    EXPECT_EQ(fieldOf(mdc->tbCbteLiqSrv, "MONTO_IMPTOS")->AsCurrency(), money("267")) << "210 + 50 + the fixed 7, which wins over a rate";
    EXPECT_EQ(fieldOf(mdc->tbCbteLiqSrv, "IMPORTE_TOTAL")->AsCurrency(), money("1267"));

    // Keeping the amounts only adds them up again; a rate clears the fixed amount.
    mdc->tbCbteLiqSrvImpto->First();
    mdc->tbCbteLiqSrvImpto->Edit();
    setField(mdc->tbCbteLiqSrvImpto, "IMPORTE", Currency::fromInt(200));
    mdc->tbCbteLiqSrvImpto->Post();
    mdc->tbCbteLiqSrvImpto->Last();
    mdc->tbCbteLiqSrvImpto->Edit();
    // The last row has a rate as well, so a fixed amount written here must be cleared by the next
    // call.
    setField(mdc->tbCbteLiqSrvImpto, "MONTO_FIJO", Currency::fromInt(7));
    mdc->tbCbteLiqSrvImpto->Post();
    // With true the stored amounts are kept, so the 200 typed by hand survives although the rate
    // would give 210: 200 + 50 + 7 = 257.
    mdc->CalcLiqSrvImptos(true);
    EXPECT_EQ(fieldOf(mdc->tbCbteLiqSrv, "MONTO_IMPTOS")->AsCurrency(), money("257"));
    EXPECT_EQ(fieldOf(mdc->tbCbteLiqSrvImpto, "MONTO_FIJO")->AsCurrency(), Currency());
}

// The columns checked here are computed when the row is posted, and "S/D" stands in where there is
// nothing to show.
TEST_F(MDCFixture, DisplayTextsNameTheirRows)
{
    createEmpty(mdc->tbCbteDatos);
    mdc->tbCbteDatos->Append();
    mdc->tbCbteDatos->Post();
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "FullDom")->AsString(), u"S/D"_qs);
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "Telefono")->AsString(), u"S/D"_qs);
    mdc->tbCbteDatos->Edit();
    setField(mdc->tbCbteDatos, "DOMICILIO", u"Mitre 10"_qs);
    setField(mdc->tbCbteDatos, "LOCALIDAD", u"Rosario"_qs);
    setField(mdc->tbCbteDatos, "CP", u"2000"_qs);
    mdc->tbCbteDatos->Post();
    // Street and locality are separated by two spaces and the postcode follows in brackets, so the
    // comparison is sensitive to spacing.
    EXPECT_EQ(fieldOf(mdc->tbCbteDatos, "FullDom")->AsString(), u"Mitre 10  Rosario (2000)"_qs);

    createEmpty(mdc->tbCbteLiqBco);
    const struct
    {
        // A row in state 0 is not processed and loses its credit flag. In state 1 an open balance
        // is processed without a credit. A zero balance is processed only when a credit was asked
        // for, and that is the one case where the flag stays "S". AUX_DRAW_ID numbers these four
        // situations from 0 to 3.
        int state;
        const char* balance;
        const char* newCredit;
        int draw;
        const char* process;
        const char* newCreditAfter;
    } states[] = {
        {0, "10", "S", 0, "N", "N"},
        {1, "10", "S", 1, "S", "N"},
        {1, "0", "S", 2, "S", "S"},
        {1, "0", "N", 3, "N", "N"},
    };
    for (const auto& c : states) {
        mdc->tbCbteLiqBco->Append();
        setField(mdc->tbCbteLiqBco, "CBTE_EST_ID", c.state);
        setField(mdc->tbCbteLiqBco, "SALDO_CBTE", money(c.balance));
        setField(mdc->tbCbteLiqBco, "GEN_NCR", QString::fromLatin1(c.newCredit));
        setField(mdc->tbCbteLiqBco, "CBTECLASIF_ID", 1);
        setField(mdc->tbCbteLiqBco, "CBTE_DSCR", u"Factura"_qs);
        setField(mdc->tbCbteLiqBco, "CBTE_PTOVTA", 2);
        setField(mdc->tbCbteLiqBco, "CBTE_NRO", 45);
        setField(mdc->tbCbteLiqBco, "CBTE_LETRA", u"B"_qs);
        mdc->tbCbteLiqBco->Post();
        EXPECT_EQ(fieldOf(mdc->tbCbteLiqBco, "AUX_DRAW_ID")->AsInteger(), c.draw) << c.state << c.balance;
        EXPECT_EQ(fieldOf(mdc->tbCbteLiqBco, "Procesar")->AsString(), QString::fromLatin1(c.process));
        EXPECT_EQ(fieldOf(mdc->tbCbteLiqBco, "GEN_NCR")->AsString(), QString::fromLatin1(c.newCreditAfter));
        EXPECT_EQ(fieldOf(mdc->tbCbteLiqBco, "CbteDscr")->AsString(), u"Factura 2-45/B"_qs);
    }
}

// Every dataset of the voucher module opens empty with the fields the module
// declares for it.
TEST_F(MDCFixture, EveryServedDatasetOpensWithTheFieldsTheModuleReads)
{
    QStringList failures;
    for (const TMDCDataSetDecl& decl : MDCDataSets()) {
        const QString provider = QString::fromUtf16(decl.provider);
        // Datasets without a provider have nothing to ask the server for, so they cannot be opened
        // this way.
        if (provider.isEmpty())
            continue;
        TFBClientDataSet* dataSet = mdc->DataSet(QString::fromUtf16(decl.name));
        // Gives each parameter a value that should match no stored row, since it is the field list
        // of the reply that matters here.
        for (int i = 0; i < dataSet->Params().Count(); ++i)
            dataSet->Params()[i].SetValue(-1);
        try {
            dataSet->Open();
            dataSet->Close();
        } catch (const Exception& error) {
            // Collected and not thrown on, so that one run names all the datasets whose fields
            // disagree with the server.
            failures.append(dataSet->objectName() + u": "_qs + error.message());
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A voucher saved without its key is saved a second time when its reply was
// lost and the clerk saves again.
TEST_F(MDCFixture, EveryDatasetWhoseProviderTakesASaveKeySendsIt)
{
    // The server module is created for its provider declarations alone; nothing is sent to it.
    const RdmMDC server;
    QStringList missing;
    for (const TMDCDataSetDecl& decl : MDCDataSets()) {
        const QString provider = QString::fromUtf16(decl.provider);
        if (provider.isEmpty() || !server.providers().contains(provider))
            continue;
        // Providers that issue vouchers answer a repeated save before applying.
        const ProviderDecl& issuing = server.providers().find(provider);
        // A provider takes the key if it has a step before applying and its CLAVE_GRAB column
        // belongs to a table and is written on update. A column of that name which is just read or
        // computed does not count.
        const bool takesKey = issuing.beforeApply
                              && std::any_of(issuing.columns.begin(), issuing.columns.end(),
                                             [](const ProviderColumn& column) {
                                                 return column.name == u"CLAVE_GRAB" && !column.table.isEmpty()
                                                        && column.inUpdate;
                                             });
        // The dataset must then declare the field too, since a column missing on the client would
        // not travel with the row.
        if (takesKey && !mdc->DataSet(QString::fromUtf16(decl.name))->FindField(u"CLAVE_GRAB"_qs))
            missing.append(QString::fromUtf16(decl.name));
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_qs).toStdString();
}

} // namespace MDCTest

namespace MDCTest {

// The calls the server's voucher module already answers, reached the way the
// program reaches them.
TEST_F(MDCFixture, TheServerAnswersTheVoucherServiceAndTheModulesCalls)
{
    // Sends the module's calls to the child server of this process in place of the scripted
    // replies, so dispatch numbers and argument lists are tried against the real receiver.
    mdc->SetServerSource([this]() -> IAppServer& { return md->GetChildServer(ChildModuleProperty(u"rdmMDC"_qs)); });
    TCbteService& service = GetCbteService();
    const TDateTime saturday = TDateTime::encodeDate(2024, 3, 2);
    // Compared loosely, as a later day from Monday to Friday, because the holidays stored on the
    // server decide the exact date.
    const TDateTime next = service.AddDiasHabiles(saturday, 0);
    EXPECT_GT(next, saturday);
    EXPECT_LE(next.dayOfWeekIso(), 5) << "a bank business day";
    EXPECT_NO_THROW(service.GetPrcFilterIds(1, 11));
    // Id -1 stands for no stored record, so the reply may be zero or negative but not a usable id.
    // The calls around it need only be answered without an error.
    EXPECT_LE(service.GetCbteImprFiscalId(-1), 0);
    EXPECT_NO_THROW(mdc->GetCondVtaFPagoID(1));
    EXPECT_NO_THROW(mdc->GetAfipCbteTipoLetra(1));
}

} // namespace MDCTest

namespace MDCTest {

// The counterparty row takes the demo member's person, VAT class and default
// address, phone and e-mail, and the demo bank branch's own data.
TEST_F(MDCFixture, TheCounterpartyRowIsFilledFromAClientOrABank)
{
    const int client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
    // The client must be open before the fill, which copies from the open record. The 1 passed to
    // the fill is the class of address wanted.
    mdo->OpenCliente(client);
    mdc->FillCbteDatosCli(1);
    TClientDataSet* data = mdc->tbCbteDatos;
    const struct
    {
        const char* field;
        QString value;
    } fromClient[] = {
        {"RZ_SOC", u"Pérez Juan Carlos"_qs},
        {"CUIT", u"20251234567"_qs},
        {"IVA_CLASIF", scalar(u"SELECT IVA_CLASIF FROM IVA_CLASIF WHERE IVA_CLASIF_ID = 4"_qs).toString()},
        {"DOC_TIPO_ID", u"1"_qs},
        {"NRO_DOC", u"25123456"_qs},
        {"NRO_TEL", u"351 4223344"_qs},
        {"MAIL", u"jcperez@correo.com.ar"_qs},
        {"DOMICILIO", u"Av. San Martín 1450"_qs},
        {"LOC_ID", u"1"_qs},
        {"COD_BZO", u"A000001"_qs},
    };
    for (const auto& c : fromClient)
        EXPECT_EQ(fieldOf(data, c.field)->AsString(), c.value) << c.field;
    EXPECT_FALSE(mdo->tbPerDom->Active()) << "the addresses opened for the copy are closed again";
    // What the client's row itself carries for other readers.
    EXPECT_EQ(fieldOf(mdo->tbCliente, "CALLE")->AsString(), u"Av. San Martín"_qs);
    EXPECT_EQ(fieldOf(mdo->tbCliente, "PROVINCIA")->AsString(),
              scalar(u"SELECT p.PROVINCIA FROM LOCALIDADES l JOIN PROVINCIAS p ON p.PCIA_ID = l.PCIA_ID "
                     "WHERE l.LOC_ID = 1"_qs)
                  .toString());

    const int branch = scalar(u"SELECT BCO_ID FROM BANCOS WHERE NRO_SUC = '0213'"_qs).toInt();
    // The branch gets an address and a telephone of its own first, so that the copied values can
    // be told from those left by the client in the same dataset.
    exec(u"UPDATE BANCOS SET DOMICILIO = 'Av. Colón 145' WHERE BCO_ID = ?"_qs, {branch});
    exec(u"INSERT INTO PER_TEL (PER_ID, COD_AREA, NRO_TEL, DEFECTO) "
         "SELECT PER_ID, '0810', '6660000', 'S' FROM BANCOS WHERE BCO_ID = ?"_qs,
         {branch});
    mdo->OpenBanco(branch);
    mdc->FillCbteDatosBanco();
    const struct
    {
        const char* field;
        QString value;
    } fromBank[] = {
        {"RZ_SOC", u"Banco de la Nación Argentina"_qs},
        {"CUIT", u"30500010912"_qs},
        {"IVA_CLASIF_ID", u"2"_qs},
        {"DOMICILIO", u"Av. Colón 145"_qs},
        {"NRO_TEL", u"0810 6660000"_qs},
        {"NOM_FANTASIA", u"Córdoba centro"_qs},
        {"LOC_ID", u"1"_qs},
    };
    for (const auto& c : fromBank)
        EXPECT_EQ(fieldOf(data, c.field)->AsString(), c.value) << c.field;

    // A provider's row reads as a client's: the VAT book and the payment
    // order print its VAT class, locality and postcode.
    const int provider = scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs).toInt();
    const int person = scalar(u"SELECT PER_ID FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {provider}).toInt();
    exec(u"UPDATE PERSONAS SET IVA_CLASIF_ID = 1 WHERE PER_ID = ?"_qs, {person});
    // The person's addresses are removed and one is added, so the address that is copied is known
    // for certain.
    exec(u"DELETE FROM PER_DOM WHERE PER_ID = ?"_qs, {person});
    exec(u"INSERT INTO PER_DOM (PER_ID, CALLE, NUMERO, LOC_ID, DEFECTO) VALUES (?, 'Bv. Illia', '120', 1, 'S')"_qs,
         {person});
    mdo->OpenProveedor(provider);
    // Here the addresses are opened by the test: the provider fill uses those that are open and
    // shows "S/D" without them, while the client fill opens and closes them itself.
    mdo->OpenPerDom(person);
    mdc->FillCbteDatosProv();
    const struct
    {
        const char* field;
        QString value;
    } fromProvider[] = {
        {"IVA_CLASIF_ID", u"1"_qs},
        {"IVA_CLASIF", scalar(u"SELECT IVA_CLASIF FROM IVA_CLASIF WHERE IVA_CLASIF_ID = 1"_qs).toString()},
        {"LOC_ID", u"1"_qs},
        {"LOCALIDAD", scalar(u"SELECT LOCALIDAD FROM LOCALIDADES WHERE LOC_ID = 1"_qs).toString()},
        {"CP", scalar(u"SELECT CP FROM LOCALIDADES WHERE LOC_ID = 1"_qs).toString()},
        {"COD_BZO", scalar(u"SELECT COD_PROV FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {provider}).toString()},
    };
    for (const auto& c : fromProvider) {
        // These values come from queries, so an empty one would match an empty field and prove
        // nothing.
        EXPECT_FALSE(c.value.isEmpty()) << c.field;
        EXPECT_EQ(fieldOf(data, c.field)->AsString(), c.value) << c.field;
    }
    // Only the start is compared, because the number is appended to the street.
    EXPECT_TRUE(fieldOf(data, "DOMICILIO")->AsString().startsWith(u"Bv. Illia"_qs));
}

} // namespace MDCTest

namespace MDCTest {

// A member's voucher takes the first address of the class asked for, else the
// first default one, else none: never merely the first address on file.
TEST_F(MDCFixture, TheCounterpartyAddressIsTheClassAskedForElseTheDefault)
{
    const int client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
    const int person = scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toInt();
    // Adds the three address classes only where they are missing, so the test runs whether or not
    // the demo data already has them.
    for (int addressClass = 1; addressClass <= 3; ++addressClass)
        exec(u"INSERT INTO DOM_CLASIF (DOM_CLASIF_ID, COD_CLASIF, DOM_CLASIF) SELECT ?, ?, ? "
             "WHERE NOT EXISTS (SELECT 1 FROM DOM_CLASIF WHERE DOM_CLASIF_ID = ?)"_qs,
             {addressClass, u"Z%1"_qs.arg(addressClass), u"Clase %1"_qs.arg(addressClass), addressClass});
    exec(u"DELETE FROM PER_DOM WHERE PER_ID = ?"_qs, {person});
    const auto addAddress = [&](const QString& street, int addressClass, const QString& isDefault) {
        exec(u"INSERT INTO PER_DOM (PER_ID, CALLE, NUMERO, LOC_ID, DOM_CLASIF_ID, DEFECTO) VALUES (?, ?, '1', 1, ?, ?)"_qs,
             {person, street, addressClass, isDefault});
    };
    // The order of insertion matters. The first address on file is neither a default nor of class
    // 3, so taking simply the first would be noticed, and the second address of class 3 shows that
    // the earlier one is preferred.
    addAddress(u"Calle Uno"_qs, 1, u"N"_qs);
    addAddress(u"Calle Defecto"_qs, 2, u"S"_qs);
    addAddress(u"Calle Tres"_qs, 3, u"N"_qs);
    addAddress(u"Otra Tres"_qs, 3, u"N"_qs);
    mdo->OpenCliente(client);
    // Refills the counterparty for one class and returns its address. The client's addresses must
    // be closed again each time, or the next fill could start from rows already open.
    const auto addressFor = [&](int addressClass) {
        mdc->FillCbteDatosCli(addressClass);
        EXPECT_FALSE(mdo->tbPerDom->Active());
        return fieldOf(mdc->tbCbteDatos, "DOMICILIO")->AsString();
    };
    const struct
    {
        // Classes 3, 1 and 2 find an address of their own, though only that of class 2 is the
        // default. Class 4 has none and falls back to the default.
        int addressClass;
        const char* street;
    } cases[] = {{3, "Calle Tres"}, {1, "Calle Uno"}, {2, "Calle Defecto"}, {4, "Calle Defecto"}};
    for (const auto& c : cases)
        EXPECT_TRUE(addressFor(c.addressClass).startsWith(QString::fromUtf8(c.street))) << c.addressClass;

    // With the default removed there are still four addresses on file, so an empty text shows that
    // none is picked merely for being there.
    exec(u"UPDATE PER_DOM SET DEFECTO = 'N' WHERE PER_ID = ?"_qs, {person});
    EXPECT_EQ(addressFor(4), QString()) << "no address of the class and none by default";
}

} // namespace MDCTest
