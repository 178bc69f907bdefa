/*
 * Fills the datasets a voucher's report reads, then prints it. A report number picks a routine
 * from the preparations table; the routine opens the module's shared datasets through select, and
 * PrintRepTpl runs the template over them. PrintCbteReports does this for each report row of the
 * user's book, while a book with a fiscal printer goes to PrintCbteFiscal. Because the datasets
 * are shared and closed again by CloseCbteDataSets, values needed later are copied out first. The
 * rest prints system reports or answers questions about a voucher's definition and due state.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uFiscalPrinterServices.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uRepSys.h"
#include "report/Report.h"
#include "report/ReportExpressions.h"
#include "report/uDBReport.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QDate>
#include <QScopeGuard>
#include <QSet>

#include <utility>

namespace MDRCbtePrintUnit {

// One filter on a dataset. Leaving out op means equality, so {field, value} is enough in most
// uses.
struct Condition
{
    QString field;
    Variant value;
    quint8 op = coEqual;
};

// What one preparation asks of a dataset: its parameters, conditions and
// order (an order given also clears the previous one).
struct Selection
{
    // The order of the members matters, since callers fill the struct by position: {{}, {{field,
    // value}}} has no parameters and one condition.
    QList<std::pair<QString, Variant>> params {};
    QList<Condition> conditions {};
    QStringList orders {};
};

// Reopens a dataset for one request. Conditions of the previous use are always dropped, but
// parameters are only overwritten, so one that is not named here keeps its old value.
void select(TFBClientDataSet& dataSet, const Selection& selection)
{
    dataSet.Close();
    dataSet.ClearConditions();
    // Without an order in the selection the dataset's current order stays. Report 115 relies on
    // this: it sets its own order before calling select.
    if (!selection.orders.isEmpty()) {
        dataSet.ClearOrderBy();
        for (const QString& order : selection.orders)
            dataSet.AddOrderBy(order, false);
    }
    for (const auto& [name, value] : selection.params)
        dataSet.Params().ParamByName(name).SetValue(value);
    for (const Condition& condition : selection.conditions)
        dataSet.AddCondition(condition.field, condition.value, condition.op, false);
    dataSet.Open();
}

// The usual request: the CBTE_ID parameter plus optional conditions and order. Use it only for
// datasets that have that parameter; others filter with a condition on CBTE_ID.
Selection byCbte(int CbteID, QList<Condition> conditions = {}, QStringList orders = {})
{
    return {{{u"CBTE_ID"_qs, CbteID}}, std::move(conditions), std::move(orders)};
}

// Null and text values give the fallback, so a voucher without a book reads as -1 and not as a
// conversion error.
int integerOr(const Variant& value, int fallback)
{
    return value.isNumeric() ? value.toInt() : fallback;
}

// The voucher of "CBTES" = [CBTE_ID, CBTEDEF_ID]; -1 when the array is empty.
int voucherOf(const TVariables& Variables)
{
    const Variant cbtes = Variables.GetValue(u"CBTES"_qs);
    // A missing variable is an error for the user; an empty or non-numeric first place gives -1.
    if (!cbtes.isArray())
        RaiseCliError(u"Se debe seleccionar un comprobante."_qs);
    return cbtes.count() > 0 ? integerOr(cbtes[0], -1) : -1;
}

// Builds the array in the order voucherOf reads it: voucher first, definition second.
Variant cbtesVariable(int CbteID, int CbteDefID)
{
    return Variant::arrayOf({CbteID, CbteDefID});
}

// The provider gives a row per account movement: a value the voucher moved
// the same way through two accounts (the cash box and the member's savings
// account) would print twice and its values would not add up to the total.
// The first movement stays, the account the voucher's dialog showed it in;
// a value that leaves one account and enters another (a transfer between
// boxes) prints both ways, so the print names where it went.
void keepOneRowPerValue(TFBClientDataSet& values)
{
    // A single row cannot repeat itself, and an empty dataset has nothing to walk through.
    if (values.RecordCount() < 2)
        return;
    // The flag is lifted because rows are deleted below, and its former value is put back at the
    // end.
    const bool readOnly = values.ReadOnly();
    values.SetReadOnly(false);
    // The rows before the cursor are the kept ones; deleting the last row
    // leaves the cursor on the row before it, not at the end.
    QSet<std::pair<qint64, int>> printed;
    values.First();
    // Ends when the distinct movements seen equal the rows left. With rows A, A, B: A is kept (1
    // of 3), the second A is deleted (2 rows left), B is kept (2 of 2) and the loop stops. An
    // end-of-data test would not do, because deleting the last row moves the cursor back.
    while (printed.size() < values.RecordCount()) {
        // The operation is part of the key, so one value that goes out and comes in counts as two
        // movements and both rows stay.
        const std::pair<qint64, int> movement{values.FieldByName(u"VAL_ID"_qs)->AsLargeInt(),
                                              values.FieldByName(u"CTAMOV_OPER_ID"_qs)->AsInteger()};
        if (printed.contains(movement)) {
            values.Delete();
        } else {
            printed.insert(movement);
            values.Next();
        }
    }
    // Folds the deletions into the data, so they do not stand as pending changes of the dataset.
    values.MergeChangeLog();
    values.SetReadOnly(readOnly);
    values.First();
}

// Reports that print the voucher's values should open them through here and not through select, or
// a value moved through two accounts would show twice.
void selectValues(TMDR& mdr, const Selection& selection)
{
    select(*mdr.tbCbteVal, selection);
    keepOneRowPerValue(*mdr.tbCbteVal);
}

} // namespace MDRCbtePrintUnit

using namespace MDRCbtePrintUnit;

// --- Preparation ------------------------------------------------------------

void TMDR::PrepareRepCbte(int CbteID)
{
    // The general preparation, used for report numbers outside the table and for fiscal printing.
    // The header is opened first because the footer's filter depends on a field of it.
    TFBClientDataSet& datos = *DataSetByName(u"tbCbteDatos"_qs);
    select(*tbCbte, byCbte(CbteID));
    select(datos, byCbte(CbteID));
    select(*tbCbteDet, byCbte(CbteID, {}, {u"CBTEDET.CBTEDET_ID"_qs}));
    QList<Condition> footer;
    // When the voucher does not itemise the tax ("N"), only footer rows with an order number below
    // 100 are read; otherwise the whole footer is.
    if (tbCbte->FieldByName(u"DISCRIMINA_IVA"_qs)->AsString() == u"N")
        footer.append({u"CBTEPIE.NRO_ORDEN"_qs, 100, coLess});
    select(*tbCbtePie, byCbte(CbteID, footer, {u"CBTEPIE.NRO_ORDEN"_qs}));
    selectValues(*this, byCbte(CbteID));
    // Runs after selectValues, so the step that removes repeated values sees only the provider's
    // rows.
    AddPlaceholderRow(*tbCbteVal, {u"VAL_ID"_qs}, 1);
    // This dataset takes the voucher under two parameters, and both get the same id.
    select(*tbRecVal, {{{u"CBTE_ID"_qs, CbteID}, {u"CBTE_REC_ID"_qs, CbteID}}});
    AddPlaceholderRow(*tbRecVal, {u"ID"_qs}, 1);
    OpenAfipCbte(CbteID);
}

void TMDR::PrepareRepAECCbte(const TVariables& Variables)
{
    // Stops with a message when "CBTES" is missing, before a dataset is touched.
    const int cbteId = voucherOf(Variables);
    TFBClientDataSet& loans = *DataSetByName(u"tbAECEmitidas"_qs);
    TFBClientDataSet& instalments = *DataSetByName(u"tbCuotasAec"_qs);
    TFBClientDataSet& accounts = *DataSetByName(u"tbCliCtaDef"_qs);
    TFBClientDataSet& guarantors = *DataSetByName(u"tbCbteCliFianzas"_qs);
    const auto closeAll = qScopeGuard([&] {
        for (TFBClientDataSet* dataSet : {&loans, &instalments, tbClientes, &accounts, tbCli_Ficha, &guarantors})
            dataSet->Close();
    });
    // The loan is opened first because the client comes from it, and the client's row then gives
    // the person whose accounts are read. The order of these steps follows that chain.
    select(loans, {{}, {{u"VW_CBTES.CBTE_ID"_qs, cbteId}}});
    select(instalments, {{{u"CBTE_ID"_qs, cbteId}, {u"CBTEREL_CLASIF_ID"_qs, 2}}});
    const Variant client = loans.FieldByName(u"CLI_ID"_qs)->Value();
    select(*tbClientes, {{}, {{u"CLI.CLI_ID"_qs, client}}});
    select(accounts, {{{u"PER_ID"_qs, tbClientes->FieldByName(u"PER_ID"_qs)->Value()}}});
    select(*tbCli_Ficha, {{{u"CLI_ID"_qs, client}}});
    select(guarantors, byCbte(cbteId));
}

namespace MDRCbtePrintUnit {

// What a receipt took beyond what it paid and charged stays in favour of the
// client as the receipt's own balance: counted from what it paid when issued,
// which later uses of that balance leave as it was.
Currency receiptRemainder(TFBClientDataSet& Receipt, TFBClientDataSet& Imputations, TFBClientDataSet& Lines,
                          int CbteID)
{
    // Example: a receipt of 1000 with 700 imputed to vouchers and lines of 100 leaves 200. The
    // result can be zero or negative; prepareReceipt shows it only when it is above zero.
    Currency left = Receipt.FieldByName(u"IMPORTE"_qs)->AsCurrency();
    // Only rows where the receipt is both the voucher and the one applied are subtracted.
    // Imputations made later by other vouchers are passed over, which keeps the figure as it was
    // at issue.
    for (Imputations.First(); !Imputations.Eof(); Imputations.Next())
        if (Imputations.FieldByName(u"CBTE_ID"_qs)->AsInteger() == CbteID
            && Imputations.FieldByName(u"CBTE_APLIC_ID"_qs)->AsInteger() == CbteID)
            left -= Imputations.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency();
    for (Lines.First(); !Lines.Eof(); Lines.Next())
        left -= Lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
    return left;
}

// The receipt's credit line, or else what it left in favour, goes to
// SaldoAFavorText; true when the receipt prints with the alternate template.
bool prepareReceipt(TMDR& mdr, int CbteID)
{
    // Opens the lines twice: first only the credit article, to find the credit text, then the
    // lines to be printed. The balance is worked out only if no credit line was found.
    TFBClientDataSet& lines = *mdr.tbRecDet;
    TFBClientDataSet& receipt = *mdr.tbRec;
    TFBClientDataSet& datos = *mdr.DataSetByName(u"tbRecDatos"_qs);
    TFBClientDataSet& imputDet = *mdr.DataSetByName(u"tbRecImputDet"_qs);
    TFBClientDataSet& imput = *mdr.DataSetByName(u"tbRecImput"_qs);
    TFBClientDataSet& creditNotes = *mdr.DataSetByName(u"tbCbteImputNCF"_qs);
    const auto closeAll = qScopeGuard([&] {
        for (TFBClientDataSet* dataSet : {&lines, &receipt, &datos, &imputDet, &imput, mdr.tbRecVal, &creditNotes})
            dataSet->Close();
    });
    constexpr int CreditArticle = 63;
    select(lines, byCbte(CbteID, {{u"CBTEDET.ART_ID"_qs, CreditArticle}}));
    Currency credit;
    // Remembered in a variable because the same dataset is reopened below with another filter.
    const bool creditLine = !lines.IsEmpty();
    if (creditLine) {
        credit = lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
        mdr.SaldoAFavorText = lines.FieldByName(u"DESCRIPCION"_qs)->AsString() + u": $"_qs
                              + FormatCurr(u"#,##0.00"_qs, credit);
    }
    select(receipt, byCbte(CbteID));
    select(datos, byCbte(CbteID));
    select(imputDet, byCbte(CbteID));
    // Imputations of definition 14 are left out, both for the print and for receiptRemainder,
    // which walks the same dataset.
    select(imput, byCbte(CbteID, {{u"VW_CBTES.CBTEDEF_ID"_qs, 14, coNotEqual}}));
    // The credit line is hidden because its text is already in SaldoAFavorText, except when it is
    // the whole receipt. With a total of 500 and a credit of 120 article 63 is filtered out; with
    // a credit of 500 it stays, as the receipt would otherwise have no lines.
    QList<Condition> rest;
    if (receipt.FieldByName(u"IMPORTE"_qs)->AsCurrency() != credit)
        rest.append({u"CBTEDET.ART_ID"_qs, CreditArticle, coNotEqual});
    select(lines, byCbte(CbteID, rest));
    // Must come after the receipt, its imputations and its lines are open, since the remainder is
    // counted from all three.
    if (!creditLine) {
        const Currency left = receiptRemainder(receipt, imput, lines, CbteID);
        if (left > Currency())
            mdr.SaldoAFavorText = u"Saldo a favor: $"_qs + FormatCurr(u"#,##0.00"_qs, left);
    }
    select(*mdr.tbRecVal, {{{u"CBTE_ID"_qs, CbteID}, {u"CBTE_REC_ID"_qs, CbteID}}});
    select(creditNotes, byCbte(CbteID));
    // The alternate template needs a receipt with printed lines and no row in tbCbteImputNCF. The
    // answer is worked out before the guard closes both datasets.
    return creditNotes.IsEmpty() && !lines.IsEmpty();
}

// The receipt or payment order with its imputations and values; the
// payment order also with its retention certificates.
void prepareImputations(TMDR& mdr, int CbteID, bool PaymentOrder)
{
    // Serves both kinds of voucher: a receipt leaves out imputed vouchers of type 2, while a
    // payment order lists them all and also opens its retentions.
    select(*mdr.tbRec, byCbte(CbteID));
    select(*mdr.DataSetByName(u"tbRecDatos"_qs), byCbte(CbteID));
    QList<Condition> imputed;
    if (!PaymentOrder)
        imputed.append({u"VW_CBTES.CBTETIPO_ID"_qs, 2, coNotEqual});
    select(*mdr.DataSetByName(u"tbRecImput"_qs), byCbte(CbteID, imputed));
    select(*mdr.DataSetByName(u"tbRecImputDet"_qs), byCbte(CbteID));
    select(*mdr.tbRecDet, byCbte(CbteID));
    select(*mdr.tbRecVal, {{{u"CBTE_ID"_qs, CbteID}, {u"CBTE_REC_ID"_qs, CbteID}}});
    if (PaymentOrder) {
        select(*mdr.DataSetByName(u"tbCbteOrgRet"_qs), byCbte(CbteID));
        mdr.OpenCbteRetPrint(CbteID, true);
    }
}

// Opens the vouchers related through classification 3. Report 95 reads the related voucher's id
// from this dataset afterwards.
void prepareLinked(TMDR& mdr, int CbteID)
{
    select(*mdr.DataSetByName(u"tbCbteLink"_qs), {{{u"CBTE_ID"_qs, CbteID}, {u"CBTEREL_CLASIF_ID"_qs, 3}}});
}

// The lines are ordered by their id, so the order they print in does not depend on what the
// dataset was last used for.
void prepareHeaderAndLines(TMDR& mdr, int CbteID)
{
    select(*mdr.tbCbte, byCbte(CbteID));
    select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
    select(*mdr.tbCbteDet, byCbte(CbteID, {}, {u"CBTEDET.CBTEDET_ID"_qs}));
}

// A transfer prints from its own dataset, tbTrsfIcta, and so needs neither lines nor footer.
void prepareTransfer(TMDR& mdr, int CbteID)
{
    select(*mdr.tbCbte, byCbte(CbteID));
    select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
    select(*mdr.DataSetByName(u"tbTrsfIcta"_qs), byCbte(CbteID));
}

// Lists the settled vouchers by issue date, their detail and the voucher itself. Values are
// limited to operation 1, so the opposite movement of the same value is not printed.
void prepareLiqFF(TMDR& mdr, int CbteID)
{
    select(*mdr.DataSetByName(u"tbCbteLiqFF"_qs), byCbte(CbteID, {}, {u"VW_CBTES.FEC_EMISION"_qs}));
    select(*mdr.DataSetByName(u"tbCbteLiqDetFF"_qs), byCbte(CbteID));
    select(*mdr.tbCbte, byCbte(CbteID));
    select(*mdr.tbCbteDet, byCbte(CbteID));
    select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
    selectValues(mdr, byCbte(CbteID, {{u"CTASMOVOPER.CTAMOV_OPER_ID"_qs, 1}}));
}

// Differs from prepareLiqFF in its list, ordered by the cancelled voucher, and in taking the
// values of all operations.
void prepareLiqReint(TMDR& mdr, int CbteID)
{
    select(*mdr.DataSetByName(u"tbCbteLiqReint"_qs), byCbte(CbteID, {}, {u"CBTE_CANCEL_ID"_qs}));
    select(*mdr.tbCbte, byCbte(CbteID));
    select(*mdr.tbCbteDet, byCbte(CbteID));
    select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
    selectValues(mdr, byCbte(CbteID));
}

// The parameter lines is the name of the dataset that holds the detail, the only part in which the
// rental and service liquidations differ.
void prepareSettlement(TMDR& mdr, int CbteID, const QString& lines)
{
    select(*mdr.tbCbte, byCbte(CbteID));
    select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
    select(*mdr.DataSetByName(lines), byCbte(CbteID));
}

// A preparation routine by report number; only the receipt's answers.
using Preparation = bool (*)(TMDR& mdr, int CbteID, int CbteDefID, TVariables& Variables);

// Stands in for report numbers that are not in the table; false keeps the template the book asks
// for.
bool prepareDefault(TMDR& mdr, int CbteID, int, TVariables&)
{
    mdr.PrepareRepCbte(CbteID);
    return false;
}

// The table is built on the first call and then shared. To support a new report number, add an
// entry here and, if it opens a new dataset, its name in CloseCbteDataSets.
const QHash<int, Preparation>& preparations()
{
    static const QHash<int, Preparation> table = [] {
        QHash<int, Preparation> t;
        // Inserting a number twice would replace the earlier routine, so each number must appear
        // in one entry only. The routines capture nothing, because Preparation is a plain function
        // pointer; what they need comes in as arguments.
        const auto add = [&t](std::initializer_list<int> numbers, Preparation preparation) {
            for (int number : numbers)
                t.insert(number, preparation);
        };
        // Instalments of a voucher.
        add({3}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            select(*mdr.tbCuotas, {{}, {{u"CBTE_ID"_qs, CbteID}}});
            return false;
        });
        // A loan voucher.
        add({11, 50, 56}, [](TMDR& mdr, int, int, TVariables& Variables) {
            mdr.PrepareRepAECCbte(Variables);
            return false;
        });
        add({16, 46}, [](TMDR& mdr, int CbteID, int CbteDefID, TVariables&) {
            select(*mdr.DataSetByName(u"tbAECEmitidas"_qs), {{}, {{u"VW_CBTES.CBTE_ID"_qs, CbteID}}});
            // tbValAECPi is opened only for vouchers of definition 5.
            if (CbteDefID == 5)
                select(*mdr.DataSetByName(u"tbValAECPi"_qs), {{}, {{u"CBTE_ID"_qs, CbteID}}});
            return false;
        });
        // The one entry whose result can be true, and so the one that can lead to the alternate
        // template.
        add({24, 55, 61}, [](TMDR& mdr, int CbteID, int, TVariables&) { return prepareReceipt(mdr, CbteID); });
        add({31}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            select(*mdr.DataSetByName(u"tbCertificadoPF"_qs), {{}, {{u"VW_CBTES.CBTE_ID"_qs, CbteID}}});
            return false;
        });
        add({36}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            TFBClientDataSet& loans = *mdr.DataSetByName(u"tbAECEmitidas"_qs);
            select(loans, {{}, {{u"VW_CBTES.CBTE_ID"_qs, CbteID}}});
            select(*mdr.DataSetByName(u"tbValAECPi"_qs), {{}, {{u"CBTE_ID"_qs, CbteID}}});
            // Articles 5 and 8 are kept out of the printed lines.
            select(*mdr.tbCbteDet, byCbte(CbteID, {{u"CBTEDET.ART_ID"_qs, Variant::arrayOf({5, 8}), coNotInList}},
                                          {u"CBTEDET.CBTEDET_ID"_qs}));
            // Takes the client from the loan opened above, so the loan has to be selected first.
            select(*mdr.tbCli_Ficha, {{{u"CLI_ID"_qs, loans.FieldByName(u"CLI_ID"_qs)->Value()}}});
            select(*mdr.DataSetByName(u"tbCbteCliFianzas"_qs), byCbte(CbteID));
            return false;
        });
        add({52}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            select(*mdr.DataSetByName(u"tbCbteRetenc"_qs), byCbte(CbteID));
            prepareHeaderAndLines(mdr, CbteID);
            selectValues(mdr, byCbte(CbteID, {}, {u"VAL_ID"_qs}));
            return false;
        });
        // Prints the related vouchers with the voucher's header and lines; of its values only
        // those of operation 2 appear.
        add({57}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareLinked(mdr, CbteID);
            prepareHeaderAndLines(mdr, CbteID);
            selectValues(mdr, byCbte(CbteID, {{u"CTASMOVOPER.CTAMOV_OPER_ID"_qs, 2}}));
            return false;
        });
        add({60}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            // OpenCbteFull opens the values itself, without selectValues, so the repeated rows
            // have to be removed in a separate call.
            mdr.OpenCbteFull(CbteID);
            keepOneRowPerValue(*mdr.tbCbteVal);
            return false;
        });
        add({66}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareImputations(mdr, CbteID, false);
            return false;
        });
        add({68}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            // The settled vouchers are ordered first by COD_BZO and then by issue date, which
            // keeps those of one code together.
            select(*mdr.DataSetByName(u"tbProvCbteLiq"_qs),
                   byCbte(CbteID, {}, {u"CBTE_DATOS.COD_BZO"_qs, u"VW_CBTES.FEC_EMISION"_qs}));
            select(*mdr.tbCbte, byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbCbteCancel"_qs), byCbte(CbteID));
            return false;
        });
        add({70}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            select(*mdr.DataSetByName(u"tbAECEmitidas"_qs), {{}, {{u"VW_CBTES.CBTE_ID"_qs, CbteID}}});
            select(*mdr.DataSetByName(u"tbCuotasChequeras"_qs),
                   {{{u"CBTE_ID"_qs, CbteID}, {u"CBTEREL_CLASIF_ID"_qs, 2}}});
            select(*mdr.DataSetByName(u"tbCbteCliFianzas"_qs), byCbte(CbteID));
            return false;
        });
        add({76}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareImputations(mdr, CbteID, true);
            return false;
        });
        add({78}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            select(*mdr.tbCbte, byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbCliCbteLiqDet"_qs),
                   byCbte(CbteID, {}, {u"CBTE_DATOS.RZ_SOC"_qs, u"VW_CBTES.FEC_IMPUT"_qs}));
            return false;
        });
        add({79}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            select(*mdr.tbCbte, byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
            select(*mdr.tbCbtePie, byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbCbteLiqTrj"_qs), byCbte(CbteID));
            return false;
        });
        add({89}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareLinked(mdr, CbteID);
            select(*mdr.tbCbte, byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
            select(*mdr.tbCbtePie, byCbte(CbteID));
            select(*mdr.tbCbteDet, byCbte(CbteID, {}, {u"CBTEDET.CBTEDET_ID"_qs}));
            return false;
        });
        add({91, 92, 93, 94}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            // The id is a retention certificate's.
            select(*mdr.DataSetByName(u"tbCbteRet"_qs), {{{u"CBTE_RET_ID"_qs, CbteID}}});
            return false;
        });
        // Prints a voucher together with the one it is linked to. Only the first row of tbCbteLink
        // is used, and the receipt datasets are filled with the linked voucher's id, not with
        // CbteID.
        add({95}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareLinked(mdr, CbteID);
            prepareHeaderAndLines(mdr, CbteID);
            selectValues(mdr, byCbte(CbteID, {{u"CTASMOVOPER.CTAMOV_OPER_ID"_qs, 2}}));
            TFBClientDataSet& link = *mdr.DataSetByName(u"tbCbteLink"_qs);
            const int linked = link.IsEmpty() ? -1 : link.FieldByName(u"CBTE_ID"_qs)->AsInteger();
            // Without a linked voucher the receipt datasets are not opened here, and the report
            // has only the voucher's own data.
            if (linked > 0) {
                mdr.OpenCbteRetPrint(linked, true);
                select(*mdr.tbRec, byCbte(linked));
                select(*mdr.DataSetByName(u"tbRecDatos"_qs), byCbte(linked));
                select(*mdr.DataSetByName(u"tbRecImput"_qs),
                       byCbte(linked, {{u"VW_CBTES.CBTETIPO_ID"_qs, 2, coNotEqual}}));
                select(*mdr.DataSetByName(u"tbRecImputDet"_qs), byCbte(linked));
            }
            return false;
        });
        add({96}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareLiqFF(mdr, CbteID);
            return false;
        });
        add({97}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareLiqReint(mdr, CbteID);
            return false;
        });
        // One report number that serves several kinds of voucher: the definition chooses the
        // preparation, and an unlisted one gets the general one. The header is opened beforehand
        // because prepareImputations fills tbRec and not tbCbte; the other cases open it again
        // themselves.
        add({101}, [](TMDR& mdr, int CbteID, int CbteDefID, TVariables&) {
            select(*mdr.tbCbte, byCbte(CbteID));
            switch (CbteDefID) {
            case 47: prepareImputations(mdr, CbteID, true); break;
            case 66: prepareTransfer(mdr, CbteID); break;
            case 90: prepareLiqFF(mdr, CbteID); break;
            case 92: prepareLiqReint(mdr, CbteID); break;
            default: mdr.PrepareRepCbte(CbteID); break;
            }
            return false;
        });
        // The general preparation plus the imputations, here without leaving out any type or
        // definition.
        add({109}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            mdr.PrepareRepCbte(CbteID);
            select(*mdr.DataSetByName(u"tbRecImputDet"_qs), byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbRecImput"_qs), byCbte(CbteID));
            return false;
        });
        add({113}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareTransfer(mdr, CbteID);
            return false;
        });
        // Like the general preparation for header, lines and footer, with the agreed due dates
        // added. CBTE_VENC_ID, set by PrintCbteSysReport, narrows them to one.
        add({115}, [](TMDR& mdr, int CbteID, int, TVariables& Variables) {
            select(*mdr.tbCbte, byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbCbteDatos"_qs), byCbte(CbteID));
            select(*mdr.tbCbteDet, byCbte(CbteID, {}, {u"CBTEDET.CBTEDET_ID"_qs}));
            QList<Condition> footer;
            if (mdr.tbCbte->FieldByName(u"DISCRIMINA_IVA"_qs)->AsString() == u"N")
                footer.append({u"CBTEPIE.NRO_ORDEN"_qs, 100, coLess});
            select(*mdr.tbCbtePie, byCbte(CbteID, footer, {u"CBTEPIE.NRO_ORDEN"_qs}));
            TFBClientDataSet& dues = *mdr.DataSetByName(u"tbCbteVenc"_qs);
            QList<Condition> conditions;
            const Variant due = Variables.GetValue(u"CBTE_VENC_ID"_qs);
            // A missing, zero or negative id means that all agreed due dates of the voucher are
            // printed.
            if (due.isNumeric() && due.toInt() > 0)
                conditions.append({u"CBTE_VENC.CBTE_VENC_ID"_qs, due.toInt()});
            conditions.append({u"CBTE_VENC.PACTADO"_qs, u"S"_qs});
            // The order is set by hand because select passes false for each order, and here the
            // flag must be true. The later select receives no order and so leaves this one in
            // place.
            dues.Close();
            dues.ClearOrderBy();
            dues.AddOrderBy(u"CBTE_VENC.FECHA"_qs, true);
            dues.AddOrderBy(u"CBTE_VENC.CBTE_VENC_ID"_qs, true);
            select(dues, byCbte(CbteID, conditions));
            return false;
        });
        // Adds the request and instalment datasets to the voucher's header and lines.
        add({116}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareHeaderAndLines(mdr, CbteID);
            select(*mdr.DataSetByName(u"tbCbteSolic"_qs), byCbte(CbteID));
            select(*mdr.DataSetByName(u"tbCbteCuota"_qs), byCbte(CbteID));
            return false;
        });
        // The rental and the service liquidations: the voucher and its lines.
        add({142}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareSettlement(mdr, CbteID, u"tbCbteLiqAlq"_qs);
            return false;
        });
        add({143}, [](TMDR& mdr, int CbteID, int, TVariables&) {
            prepareSettlement(mdr, CbteID, u"tbCbteLiqSrv"_qs);
            return false;
        });
        return t;
    }();
    return table;
}

} // namespace MDRCbtePrintUnit

// The alternate template counts only for receipt reports 24, 55 and 61: report 24 with Alternate
// true gives 47, while report 3 keeps RepTplID whatever the flag says.
int TMDR::CbteReportTemplate(int RepSysID, int RepTplID, bool Alternate)
{
    constexpr int ReceiptAlternateTemplate = 47;
    const bool receipt = RepSysID == 24 || RepSysID == 55 || RepSysID == 61;
    return Alternate && receipt ? ReceiptAlternateTemplate : RepTplID;
}

// Leaves the datasets ready for the report and returns the flag that CbteReportTemplate expects.
// Call it right before printing, since the next preparation reuses the same datasets.
bool TMDR::PrepareCbteReport(int RepSysID, int CbteID, int CbteDefID, TVariables& Variables)
{
    const Preparation preparation = preparations().value(RepSysID, prepareDefault);
    return preparation(*this, CbteID, CbteDefID, Variables);
}

// --- Printing ---------------------------------------------------------------

void TMDR::PrintRepTpl(int RepTplID, int OpcImpID, int Copies, const QString& Printer)
{
    // Expects the voucher's datasets to be prepared already. The option decides the course: 2 asks
    // first, 3 does nothing, 4 shows a preview, and other values print directly.
    constexpr int Ask = 2;
    constexpr int Nothing = 3;
    constexpr int Preview = 4;
    // Both early exits come before the template is loaded, so a declined print costs no query and
    // cannot fail on a missing template.
    if (OpcImpID == Nothing)
        return;
    if (OpcImpID == Ask && AskConfirm(u"¿Desea imprimir el comprobante?"_qs) != mrYes)
        return;
    const bool preview = OpcImpID == Preview;

    TDBReport report(RepTplID);
    // Unlike the system reports, a voucher's preview keeps the engine's own options.
    report.Report().PreviewOptions = TReport::TPreviewOptions();
    // Set before tbRepTpl is opened, so the errors raised below for a missing row or template also
    // leave it closed.
    const auto closeTemplate = qScopeGuard([this] { tbRepTpl->Close(); });
    select(*tbRepTpl, {{{u"REP_TPL_ID"_qs, RepTplID}}});
    if (tbRepTpl->IsEmpty())
        RaiseCliError(u"No se encontró el reporte para el talonario asignado."_qs);
    if (tbRepTpl->FieldByName(u"REP_TPL"_qs)->IsNull())
        RaiseCliError(u"No se encontró la plantilla para el reporte del talonario."_qs);
    report.LoadFromBlob(*tbRepTpl, u"REP_TPL"_qs);
    // The links connect the template with the datasets just prepared and must be there before
    // PrepareReport.
    for (int i = 0; i < DataLinks().Count(); ++i)
        report.Report().DataLinks().Add(DataLinks().Item(i));
    report.Report().PrintOptions.Printer = Printer;
    report.Report().PrintOptions.Copies = Copies;
    report.Report().ShowProgress = true;
    report.Report().SetVariable(u"USR_NAME"_qs, QuotedStringLiteral(UserSession().UsrName));
    report.Report().PrepareReport();
    // When TemplateOutput is set it receives the prepared report in place of the viewer or
    // printer, with the preview flag to tell which was wanted.
    if (TemplateOutput)
        TemplateOutput(report, RepTplID, preview);
    else if (preview)
        report.Report().ShowReport();
    else
        report.Report().Print();
}

// Closes what the preparation routines may have left open, whichever of them ran. Callers put it
// in a scope guard, so it also runs after an error.
void TMDR::CloseCbteDataSets()
{
    tbTalRep->Close();
    tbCbte->Close();
    DataSetByName(u"tbCbteDatos"_qs)->Close();
    DataSetByName(u"tbCbteVenc"_qs)->Close();
    CloseCbteFull();
    CloseAfipCbte();
    // A dataset that a routine opens and does not close itself belongs in this list. Those of
    // PrepareRepAECCbte, such as tbCuotasAec, may be absent because that method closes them.
    for (const char16_t* name :
         {u"tbTrsfIcta", u"tbValAECPi", u"tbAECPagoIntegro", u"tbCli_Ficha", u"tbAECEmitidas", u"tbCbteLink",
          u"tbCbteRetenc", u"tbCbteRet", u"tbCuotas", u"tbCbteCliFianzas", u"tbCuotasChequeras", u"tbProvCbteLiq",
          u"tbCliCbteLiqDet", u"tbCbteLiqAlq", u"tbCbteLiqSrv", u"tbCbteLiqTrj", u"tbCbteLiqFF", u"tbCbteLiqDetFF",
          u"tbCbteLiqReint", u"tbCbteCancel", u"tbCbteSolic", u"tbCbteCuota", u"tbRec", u"tbRecDatos", u"tbRecDet",
          u"tbRecVal", u"tbRecImput", u"tbRecImputDet", u"tbCbteImputNCF", u"tbCbteOrgRet", u"tbCbteRetPrint",
          u"tbCertificadoPF"})
        DataSetByName(QString::fromUtf16(name))->Close();
}

namespace MDRCbtePrintUnit {

// The default report rows of the user's book, in their order.
void openBookReports(TMDR& mdr, int PcUsrTalID, QList<Condition> conditions)
{
    // Added in front of the caller's conditions, so the restriction to default reports holds
    // whatever else is asked.
    conditions.prepend({u"REP_SYS_TPL.DEFECTO"_qs, u"S"_qs});
    select(*mdr.tbTalRep, {{{u"PC_USR_TAL_ID"_qs, PcUsrTalID}}, conditions, {u"PCUSRTAL_REPSYS.NRO_ORDEN"_qs}});
}

} // namespace MDRCbtePrintUnit

// Prints the report rows of the voucher's book. The result is true when at least one row was
// handled, even if its option or the user's answer meant nothing was printed; it is false for a
// voucher without a book here and for a fiscal book.
bool TMDR::PrintCbteReports(int CbteID, bool AllowFiscal)
{
    bool printed = false;
    TVariables variables;
    // prepareReceipt writes this text only when there is a credit, so the text of an earlier
    // receipt would otherwise remain.
    SaldoAFavorText.clear();
    const auto closeAll = qScopeGuard([this] { CloseCbteDataSets(); });
    OpenCbte(CbteID);
    // Definition and book are copied before CloseCbte, because tbCbte is reopened later by the
    // preparations.
    const int cbteDefId = tbCbte->FieldByName(u"CBTEDEF_ID"_qs)->AsInteger();
    const int talId = integerOr(tbCbte->FieldByName(u"TAL_ID"_qs)->Value(), -1);
    CloseCbte();
    variables.SetValue(u"CBTES"_qs, cbtesVariable(CbteID, cbteDefId));
    if (talId <= 0)
        return false;
    const int pcUsrTalId = GetCbteService().GetCbtePcUsrTalId(talId);
    if (pcUsrTalId < 0)
        return false;
    const int imprFiscalId = GetCbteService().GetCbteImprFiscalId(talId);
    // A book with a fiscal printer does not use the report rows at all. With AllowFiscal false, as
    // for retention certificates, nothing is printed.
    if (imprFiscalId >= 1) {
        if (AllowFiscal)
            PrintCbteFiscal(CbteID, talId, imprFiscalId);
        return false;
    }
    openBookReports(*this, pcUsrTalId, {});
    // Each row prepares its datasets afresh, so the rows are read first.
    struct Row
    {
        int repSysId, repTplId, opcImpId, copies;
        QString printer;
    };
    QList<Row> rows;
    for (tbTalRep->First(); !tbTalRep->Eof(); tbTalRep->Next())
        rows.append({tbTalRep->FieldByName(u"REP_SYS_ID"_qs)->AsInteger(),
                     tbTalRep->FieldByName(u"REP_TPL_ID"_qs)->AsInteger(),
                     tbTalRep->FieldByName(u"OPC_IMP_ID"_qs)->AsInteger(),
                     tbTalRep->FieldByName(u"CANT_COPIAS"_qs)->AsInteger(),
                     tbTalRep->FieldByName(u"IMPRESORA"_qs)->AsString()});
    // The preparation belongs to each row, since two rows of one book can have different report
    // numbers and so need different datasets.
    for (const Row& row : rows) {
        const bool alternate = PrepareCbteReport(row.repSysId, CbteID, cbteDefId, variables);
        PrintRepTpl(TMDR::CbteReportTemplate(row.repSysId, row.repTplId, alternate), row.opcImpId, row.copies, row.printer);
        printed = true;
    }
    return printed;
}

// Shows one system report for a voucher without going through its book: the default template of
// the report is looked up, prepared and opened as a preview.
void TMDR::PrintCbteSysReport(int RepSysID, int CbteID, int CbteDefID, int CbteVencID)
{
    TVariables variables;
    const auto closeAll = qScopeGuard([this] {
        CloseCbteDataSets();
        tbRepSysTpl->Close();
    });
    // Done by hand instead of through select, with the same steps: close, clear the conditions,
    // set the parameter, filter, open.
    tbRepSysTpl->Close();
    tbRepSysTpl->ClearConditions();
    tbRepSysTpl->Params().ParamByName(u"REP_SYS_ID"_qs).SetAsInteger(RepSysID);
    tbRepSysTpl->AddCondition(u"DEFECTO"_qs, u"S"_qs, coEqual, false);
    tbRepSysTpl->Open();
    if (tbRepSysTpl->IsEmpty())
        RaiseCliError(u"No se encontró el reporte."_qs);
    if (tbRepSysTpl->FieldByName(u"REP_TPL"_qs)->IsNull())
        RaiseCliError(u"No se encontró la plantilla para el reporte."_qs);
    // Read before the preparation starts, together with the checks above, so a missing template
    // stops the work before the voucher's datasets are opened.
    const int repTplId = tbRepSysTpl->FieldByName(u"REP_TPL_ID"_qs)->AsInteger();
    variables.SetValue(u"CBTES"_qs, cbtesVariable(CbteID, CbteDefID));
    // Only report 115 reads this one; zero or less makes it print all agreed due dates.
    variables.SetValue(u"CBTE_VENC_ID"_qs, CbteVencID);
    const bool alternate = PrepareCbteReport(RepSysID, CbteID, CbteDefID, variables);
    // The arguments mean preview (4), one copy and no printer named.
    PrintRepTpl(TMDR::CbteReportTemplate(RepSysID, repTplId, alternate), 4, 1, QString());
}

// Prints the ticket and then saves the number the printer gave. The datasets stay open on return,
// so the caller has to close them, as PrintCbteReports and FiscalizeCbte do with a guard.
void TMDR::PrintCbteFiscal(int CbteID, int TalID, int ImprFiscalID)
{
    if (ImprFiscalID < 0)
        return;
    OpenImprFiscal(ImprFiscalID);
    const auto closeRow = qScopeGuard([this] { CloseImprFiscal(); });
    if (tbImprFiscal->IsEmpty())
        RaiseCliErrorFmt(u"No se encontró la impresora fiscal [%d]."_qs, {ImprFiscalID});
    // The printer service receives five of the datasets this fills, so it has to run just before
    // the call.
    PrepareRepCbte(CbteID);
    const int number = FiscalPrinterServices().ImprimirCbte(*tbImprFiscal, *tbCbte, *DataSetByName(u"tbCbteDatos"_qs),
                                                            *tbCbteDet, *tbCbtePie, *tbCbteVal);
    // A ticket without a number cannot be told apart later: the voucher stays
    // unnumbered and can be fiscalised again.
    if (number < 1)
        RaiseCliErrorFmt(u"La impresora fiscal no informó el número del comprobante [%d]."_qs, {number});
    // The ticket is already on paper at this point and cannot be taken back. If saving fails, the
    // error therefore names the number that was printed, which would otherwise be lost to the
    // user.
    try {
        GetCbteService().SaveNroFiscal(CbteID, TalID, number);
    } catch (const Exception& error) {
        RaiseCliError(u"El comprobante se imprimió con el número fiscal %1, pero no se pudo guardar ese número: %2"_qs
                          .arg(number)
                          .arg(error.message()));
    }
}

// Sends a voucher that has no number yet to the fiscal printer. Most obstacles raise a message; an
// id of zero or less, or a book the user does not have at this computer, just ends the call.
void TMDR::FiscalizeCbte(int CbteID)
{
    if (CbteID <= 0)
        return;
    const auto closeHeader = qScopeGuard([this] { CloseCbteHeader(); });
    OpenCbteHeader(CbteID);
    const int talId = integerOr(tbCbteHeader->FieldByName(u"TAL_ID"_qs)->Value(), -1);
    const int number = tbCbteHeader->FieldByName(u"CBTE_NRO"_qs)->AsInteger();
    if (talId <= 0)
        RaiseCliError(u"El comprobante no tiene un Talonario asociado."_qs);
    // A number of -1 marks a voucher not yet numbered; any other value blocks a second ticket for
    // it.
    if (number != -1)
        RaiseCliError(u"El comprobante ya ha sido fiscalizado."_qs);
    if (GetCbteService().GetCbtePcUsrTalId(talId) < 0)
        return;
    const int imprFiscalId = GetCbteService().GetCbteImprFiscalId(talId);
    if (imprFiscalId <= 0)
        RaiseCliError(u"El comprobante no está asociado a un talonario fiscal."_qs);
    // A second guard, for the datasets PrintCbteFiscal leaves open; closeHeader covers only the
    // header read above.
    const auto closeVoucher = qScopeGuard([this] { CloseCbteDataSets(); });
    PrintCbteFiscal(CbteID, talId, imprFiscalId);
}

// Prints the retention certificates of a payment order, each as a voucher with the reports of its
// own book. Ask puts the question once for all of them, and only if there are any.
void TMDR::PrintOrdenPagoRetenciones(int CbteID, bool Ask)
{
    if (CbteID <= 0)
        return;
    TFBClientDataSet& certificates = *DataSetByName(u"tbCbteOrgRet"_qs);
    const auto closeCertificates = qScopeGuard([&certificates] {
        certificates.ClearConditions();
        certificates.Close();
    });
    // State 0 is left out; GetCbteVencState reads the same value as annulled.
    select(certificates, byCbte(CbteID, {{u"VW_CBTES.CBTE_EST_ID"_qs, 0, coNotEqual}}));
    if (Ask && !certificates.IsEmpty()
        && AskConfirm(u"¿Desea imprimir las retenciones asociadas a la orden de pago?"_qs) != mrYes)
        return;
    // The ids have to be copied first: PrintCbteReports ends with CloseCbteDataSets, which closes
    // tbCbteOrgRet, the dataset being walked here.
    QList<int> ids;
    for (certificates.First(); !certificates.Eof(); certificates.Next())
        ids.append(certificates.FieldByName(u"CBTE_ID"_qs)->AsInteger());
    for (int id : ids)
        PrintCbteReports(id, false);
}

// Prints a report with the settings of a book where the user has them, and otherwise as a plain
// system report. RunSysReport is the fallback both for a missing book and for a row without
// template or print option.
void TMDR::PrintRepSysByTalonario(int RepSysID, int TalID, const TVariables& Variables)
{
    const Variant given = Variables.GetValue(u"CBTE_ID"_qs);
    // A missing or non-numeric CBTE_ID becomes 0, and the report is still run.
    const int cbteId = given.isNumeric() ? given.toInt() : 0;
    const int pcUsrTalId = GetCbteService().GetRepSysPcUsrTalId(TalID, RepSysID);
    if (pcUsrTalId < 0) {
        RunSysReport(RepSysID, Variables);
        return;
    }
    TFBClientDataSet& legal = *DataSetByName(u"tbCbteLeg"_qs);
    const auto closeAll = qScopeGuard([this, &legal] {
        tbTalRep->Close();
        legal.Close();
    });
    select(*tbTalRep, {{{u"PC_USR_TAL_ID"_qs, pcUsrTalId}},
                       {{u"PCUSRTAL_REPSYS.REP_SYS_ID"_qs, RepSysID}},
                       {u"PCUSRTAL_REPSYS.NRO_ORDEN"_qs}});
    // select leaves the old order alone when none is given, so it is cleared here explicitly.
    legal.ClearOrderBy();
    select(legal, byCbte(cbteId));
    // Zero stands for "no row", which the test below treats in the same way as an unset id.
    const int repTplId = tbTalRep->IsEmpty() ? 0 : tbTalRep->FieldByName(u"REP_TPL_ID"_qs)->AsInteger();
    const int opcImpId = tbTalRep->IsEmpty() ? 0 : tbTalRep->FieldByName(u"OPC_IMP_ID"_qs)->AsInteger();
    if (repTplId < 1 || opcImpId < 1)
        RunSysReport(RepSysID, Variables);
    else
        PrintRepTpl(repTplId, opcImpId, tbTalRep->FieldByName(u"CANT_COPIAS"_qs)->AsInteger(),
                    tbTalRep->FieldByName(u"IMPRESORA"_qs)->AsString());
}

// Fills the dataset for one account and date, then shows system report 114; the date goes in
// twice, as the query's parameter and as the report's variable.
void TMDR::PrintDDJJ(int CtaID, TDateTime Fecha)
{
    TFBClientDataSet& ddjj = *DataSetByName(u"tbDDJJ_Print"_qs);
    const auto closeDataSet = qScopeGuard([&ddjj] { ddjj.Close(); });
    select(ddjj, {{{u"CTA_ID"_qs, CtaID}, {u"FECHA"_qs, Fecha}}});
    TRepSys report(114);
    report.GetVariables().SetValue(u"FECHA"_qs, Fecha);
    ShowReport(report);
}

namespace MDRCbtePrintUnit {

// What sets one profile print apart from another, as names only, so that printProfile can serve
// both.
struct ProfileReport
{
    // Names the id in three places: the caller's variables, the parameter of both datasets and the
    // report's variable. All three must agree.
    const char16_t* variable;
    const char16_t* header;
    const char16_t* detail;
    // The detail's two other key parameters, which printProfile fills with -1.
    const char16_t* detailParams[2];
};

// Opens header and detail for one id and shows the system report. Both datasets stay open until
// ShowReport returns, when the guard closes them.
void printProfile(TMDR& mdr, const ProfileReport& kind, int RepSysID, const TVariables& Variables)
{
    const QString variable = QString::fromUtf16(kind.variable);
    const Variant id = Variables.GetValue(variable);
    TFBClientDataSet& header = *mdr.DataSetByName(QString::fromUtf16(kind.header));
    TFBClientDataSet& detail = *mdr.DataSetByName(QString::fromUtf16(kind.detail));
    const auto closeBoth = qScopeGuard([&] {
        header.Close();
        detail.Close();
    });
    select(header, {{{variable, id}}});
    // All three parameters are set at each call because select leaves unnamed ones as they were;
    // only the last carries a real id.
    select(detail, {{{QString::fromUtf16(kind.detailParams[0]), -1},
                     {QString::fromUtf16(kind.detailParams[1]), -1},
                     {variable, id}}});
    TRepSys report(RepSysID);
    report.GetVariables().SetValue(variable, id);
    mdr.ShowReport(report);
}

} // namespace MDRCbtePrintUnit

void TMDR::PrintCliUifMatriz(int RepSysID, const TVariables& Variables)
{
    printProfile(*this, {u"CLI_MATRIZ_ID", u"tbCliUifMatrizView", u"tbCliUifMatrizDet", {u"CLI_ID", u"UIF_MATRIZ_ID"}},
                 RepSysID, Variables);
}

void TMDR::PrintPersonaPerfil(int RepSysID, const TVariables& Variables)
{
    printProfile(*this,
                 {u"PERSONA_PERFIL_ID", u"tbPersonaPerfilView", u"tbPersonaPerfilDet", {u"PER_ID", u"PER_PERFIL_ID"}},
                 RepSysID, Variables);
}

// Shows the instalments that fall due in the month of Fecha for the given clients. The day within
// the month does not matter.
void TMDR::PrintCliCuotasMes(const QList<int>& CliIDs, TDateTime Fecha)
{
    TMDC& mdc = MDC();
    const auto closeAll = qScopeGuard([this, &mdc] {
        tbCuotas->ClearConditions();
        tbCuotas->Close();
        mdc.CloseCbteDef();
    });
    // The members' fee vouchers: the book check comes first.
    mdc.OpenCbteDefByPrc(2);
    const int cbteDefId = mdc.tbCbteDef->FieldByName(u"CBTEDEF_ID"_qs)->AsInteger();
    const int cbteTipoId = mdc.tbCbteDef->FieldByName(u"CBTETIPO_ID"_qs)->AsInteger();
    // Without a TMDL the letter stays empty and the check below still runs.
    TMDL* mdl = TCustomDM::Find<TMDL>();
    const QString letter = mdl ? mdl->GetCbteTipoLetra(cbteTipoId) : QString();
    // Called for its check alone: the returned value is not used, and an error it raises ends the
    // print before the instalments are read.
    GetCbteService().GetPcUsrTalIdsChecked(cbteDefId, letter);
    VariantArray ids;
    for (int id : CliIDs)
        ids.append(id);
    int year = 0, month = 0, day = 0;
    Fecha.decodeDate(year, month, day);
    // The range covers the whole month: 15 February 2024 gives 1 to 29 February, since daysInMonth
    // allows for leap years.
    const TDateTime first = TDateTime::encodeDate(year, month, 1);
    const TDateTime last = TDateTime::encodeDate(year, month, QDate(year, month, 1).daysInMonth());
    // Here the filters are added by hand and removed by the guard, so they do not remain on
    // tbCuotas, which report 3 also uses for a single voucher.
    tbCuotas->Close();
    tbCuotas->ClearConditions();
    tbCuotas->AddCondition(u"CLI_ID"_qs, Variant(ids), coInList, false);
    tbCuotas->AddCondition(u"FEC_VENC"_qs, Variant::arrayOf({first, last}), coBetween, false);
    tbCuotas->Open();
    // The members' instalments of the month print on the instalments report.
    TRepSys report(3);
    ShowReport(report);
}

// --- The core's voucher print ---------------------------------------------

int TMDR::GetCbteDefId(int CbteID)
{
    return GetCbteService().GetCbteDefId(CbteID);
}

// Reads the report number from a property of the voucher definition. A missing TMDO, an empty
// property or text that is not a number all give -1, so -1 means "no report set".
int TMDR::GetCbteDefRepSysId(int CbteDefID)
{
    constexpr int DefinitionsBzoID = 6;
    constexpr int ReportProperty = 40;
    TMDO* mdo = TCustomDM::Find<TMDO>();
    if (!mdo)
        return -1;
    bool ok = false;
    const int report = mdo->GetBzoPropValue(DefinitionsBzoID, ReportProperty, CbteDefID, false).trimmed().toInt(&ok);
    return ok ? report : -1;
}

int TMDR::GetCbteImprFiscalId(int TalID)
{
    return GetCbteService().GetCbteImprFiscalId(TalID);
}

// Reads a voucher's due state through TMDO's own tbCbte, which leaves this module's tbCbte
// untouched. When TMDO or the voucher is missing the default state comes back, so callers must
// look at Found before the other fields.
TCbteVencState TMDR::GetCbteVencState(int CbteID)
{
    TCbteVencState state;
    TMDO* mdo = TCustomDM::Find<TMDO>();
    if (!mdo)
        return state;
    TFBClientDataSet& voucher = *mdo->tbCbte;
    const auto closeVoucher = qScopeGuard([&voucher] { voucher.Close(); });
    mdo->OpenCbte(CbteID);
    if (voucher.IsEmpty())
        return state;
    state.Found = true;
    state.BzoID = voucher.FieldByName(u"BZO_ID"_qs)->AsInteger();
    state.Saldo = voucher.FieldByName(u"SALDO"_qs)->AsCurrency();
    // The column is optional: where it is absent, a voucher state of 0 tells that it is annulled.
    if (TField* annulled = voucher.FindField(u"IS_ANULADO"_qs))
        state.Anulado = annulled->AsString() == u"S";
    else
        state.Anulado = voucher.FieldByName(u"CBTE_EST_ID"_qs)->AsInteger() == 0;
    TField* due = voucher.FieldByName(u"FEC_VENC"_qs);
    // FecVenc is set only when there is a due date, so HasFecVenc has to be tested before it is
    // used.
    state.HasFecVenc = !due->IsNull();
    if (state.HasFecVenc)
        state.FecVenc = due->AsDateTime();
    state.TasaIntVar = voucher.FieldByName(u"TASA_INT_VAR"_qs)->AsString() == u"S";
    return state;
}

bool TMDR::IsTasasActualizadas(int CbteID, TDateTime Fecha)
{
    return GetCbteService().IsTasasActualizadas(CbteID, Fecha);
}
