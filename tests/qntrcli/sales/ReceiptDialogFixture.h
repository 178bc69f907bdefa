/*
 * Lets a test open a receipt dialog modally, work on it in a callback and have it closed again
 * without saving. Cases that need particular debts call emptyOwedList first and then owedVoucher
 * for each voucher, which writes one row to tbCbteSaldos and its lines to tbCbteImputDet; imputed
 * then reads the amount assigned to a voucher. Two ParamSys settings are kept by SetUp and put
 * back by TearDown, so a test may change them freely.
 */
#pragma once

#include "qntrcli/vouchers/VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/TextEdits.h"

#include <QString>

#include <functional>

// A receipt dialog driven modally on the demo database, and owed vouchers
// written straight into the balance list where the demo has none of the
// shape a case needs.
class ReceiptDialogFixture : public VoucherEngineFixture
{
protected:
    // One line of an owed voucher. Amounts are text, so that they are parsed straight to Currency
    // without passing through a floating-point number.
    struct Line
    {
        const char* saldo;
        // Percentage of the line's balance that may be discounted.
        const char* porcMaxDto = "0";
        // A surcharge line is written with class 10 and ART_DTO_RGO_ID 2, and its artClasifID is
        // ignored.
        bool surcharge = false;
        int artClasifID = 1;
    };

    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        RegisterTreasuryServices();
        keptRecImputAutomatic = ParamSys().RecImputAutomatic;
        keptCalcRgosByFecEmision = ParamSys().CalcRgosByFecEmision;
        client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    }
    void TearDown() override
    {
        ParamSys().RecImputAutomatic = keptRecImputAutomatic;
        ParamSys().CalcRgosByFecEmision = keptCalcRgosByFecEmision;
        VoucherEngineFixture::TearDown();
    }

    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

    // Opens the dialog of the class for the process, lets act work on it and
    // closes it without saving.
    template <class Dialog>
    void drive(int prcID, const std::function<void(Dialog&)>& act)
    {
        // The predicate picks the window by its class, so act never receives a window of another
        // type.
        DriveModal([prcID] { Dialog::NewCbte(prcID); },
                   [](QWidget* window) { return qobject_cast<Dialog*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& dialog = *qobject_cast<Dialog*>(window);
                       // The exception is turned into a test failure here so that acClose still
                       // runs; if it escaped, the dialog would be left open.
                       try {
                           act(dialog);
                       } catch (const Exception& error) {
                           ADD_FAILURE() << error.message().toStdString();
                       }
                       dialog.acClose()->Execute();
                   });
    }

    void setFecEmision(TDateTime fecha)
    {
        TFBClientDataSet& receipt = *mdc->tbRecibo;
        // A receipt already being inserted or edited is left in that state.
        if (!receipt.IsEditing())
            receipt.Edit();
        receipt.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(fecha);
    }

    // The owed list emptied, to be filled with owedVoucher.
    void emptyOwedList()
    {
        mdc->CreateEmpty(*mdc->tbCbteSaldos);
        // The server's rows carry their keys; these are written whole.
        mdc->tbCbteSaldos->SetNegativeKeys(false);
        // The lines need the same treatment, since owedVoucher sets CBTEDET_ID itself and ties
        // each line to its voucher by CBTE_ID.
        mdc->tbCbteImputDet->SetNegativeKeys(false);
    }

    // An owed voucher due at the date with its lines; a surcharge line adds
    // to IMP_RGO and to the final balance.
    void owedVoucher(int cbteID, TDateTime fecVenc, const QList<Line>& lines, int lnCredID = 0)
    {
        TFBClientDataSet& rows = *mdc->tbCbteSaldos;
        Currency saldo;
        Currency rgo;
        // Splits the total by kind of line: a normal line of 100 and a surcharge of 10 give SALDO
        // 100, IMP_RGO 10 and SALDO_FINAL 110.
        for (const Line& line : lines)
            (line.surcharge ? rgo : saldo) += money(line.saldo);
        rows.Append();
        setRow(rows, "CBTE_ID", cbteID);
        setRow(rows, "CTA_ID", 1);
        setRow(rows, "CBTETIPO_ID", 1);
        setRow(rows, "CBTEDEF_ID", 1);
        setRow(rows, "BZO_ID", 1);
        setRow(rows, "ID", client);
        setRow(rows, "CBTE_PARENT_ID", cbteID);
        // The issue date equals the due date, so a case can't tell the two apart by this row.
        setRow(rows, "FEC_EMISION", fecVenc);
        setRow(rows, "FEC_VENC", fecVenc);
        setRow(rows, "IMPORTE", saldo);
        setRow(rows, "SALDO", saldo);
        setRow(rows, "IMP_RGO", rgo);
        setRow(rows, "IMP_DTO", Currency());
        setRow(rows, "SALDO_FINAL", saldo + rgo);
        setRow(rows, "MONTO_IMPUT", Currency());
        setRow(rows, "LN_CRED_ID", lnCredID);
        // The voucher is posted before its lines, so that they are added to a row that already
        // exists.
        rows.Post();
        TFBClientDataSet& detail = *mdc->tbCbteImputDet;
        int number = 0;
        for (const Line& line : lines) {
            detail.Append();
            // Line keys derive from the voucher's: voucher 7 gets 71, 72 and so on. Ten lines fit,
            // as an eleventh would be 81, the first line of voucher 8.
            setRow(detail, "CBTEDET_ID", cbteID * 10 + ++number);
            setRow(detail, "CBTE_ID", cbteID);
            setRow(detail, "ART_ID", number);
            setRow(detail, "ART_CLASIF_ID", line.surcharge ? 10 : line.artClasifID);
            setRow(detail, "IMPORTE", money(line.saldo));
            setRow(detail, "SALDO", money(line.saldo));
            setRow(detail, "IMP_IMPUT", Currency());
            setRow(detail, "IMP_DTO_RGO", Currency());
            setRow(detail, "PORC_DTO_RGO", Currency());
            setRow(detail, "PORC_MAX_DTO", money(line.porcMaxDto));
            setRow(detail, "ART_DTO_RGO_ID", line.surcharge ? 2 : -1);
            // Lines always get 0 here, even when the voucher itself was given a credit line id.
            setRow(detail, "LN_CRED_ID", 0);
            detail.Post();
        }
    }

    // Moves the dataset to the voucher as a side effect. If the voucher isn't found, the failure
    // is recorded but doesn't stop the test, and the amount returned is no longer that voucher's.
    Currency imputed(int cbteID)
    {
        TFBClientDataSet& rows = *mdc->tbCbteSaldos;
        EXPECT_TRUE(rows.Locate(u"CBTE_ID"_qs, cbteID));
        return rows.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency();
    }

    // Compares what the user sees, formatting included, not the number behind it.
    static QString shown(const TCurrencyEdit* box) { return box->text(); }

    static void setRow(TClientDataSet& rows, const char* name, const Variant& value)
    {
        rows.FieldByName(QLatin1String(name))->SetValue(value);
    }
    // This overload takes Currency values through SetAsCurrency, while ids, dates and plain
    // numbers go through the Variant one.
    static void setRow(TClientDataSet& rows, const char* name, Currency value)
    {
        rows.FieldByName(QLatin1String(name))->SetAsCurrency(value);
    }

    RecordingMessageBoxes boxes;
    int client = 0;
    bool keptRecImputAutomatic = false;
    bool keptCalcRgosByFecEmision = false;
};
