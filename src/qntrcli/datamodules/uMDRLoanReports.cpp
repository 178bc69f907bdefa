/*
 * Fills the datasets behind the loan, instalment, payment and settlement reports and hands them to
 * the report templates. The usual path is to take a ClosedAfter guard, reset the dataset, set
 * parameters, conditions and order from Vars, open it and call showSysReport while the guard is
 * still in scope. Loans issued come instead as a packet from GetRepAECEmision, and the loan
 * voucher is only prepared, not shown. Several reports share tbAECEmitidas under different
 * conditions, so it is reset before each new selection. Small helpers turn the agreement variables
 * into one number whose sign decides which rows are kept.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/ToolBox.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uPaymentSplitService.h"
#include "qntrcli/datamodules/ChequeBackedAidDefinition.h"
#include "qntrcli/datamodules/SysReportFilters.h"
#include "qntrcli/datamodules/uMDC.h"

#include <QScopeGuard>

#include <algorithm>

// The system reports of loans, their instalments, payments and balances, and
// of the monthly settlements of agreements.
namespace MDRLoanReportsUnit {

using namespace MDRSysReportsUnit;

// LoansKind and InstalmentsKind go to the server as the third value of GetRepAECEmision, while
// InstalmentRelation is matched against CBTE_CBTE.CBTEREL_CLASIF_ID, so the three are not values
// of one scale.
constexpr int LoansKind = 6;
constexpr int InstalmentsKind = 31;
constexpr int InstalmentRelation = 2;
// The parts of a loan's lines, as the server names them.
const QString InterestPart = u"INTERES"_qs;
const QString ExpensesPart = u"GASTOS"_qs;

// The agreement of the balance lists: 0 when not given, any negative as -1.
int agreementOfBalances(const TVariables& vars)
{
    // A missing variable gives 0 here but -1 in agreementOfLoansInForce, so the two are not
    // interchangeable. Examples: 12 stays 12, -5 becomes -1, nothing becomes 0.
    const int agreement = integer(vars, "CONV_CLI_ID", 0);
    return agreement < 0 ? -1 : agreement;
}

// Agreement > 0 keeps the rows owed through it, 0 those owed through none,
// and a negative one, no agreement chosen, every row.
void addAgreementCondition(TFBClientDataSet& rows, const QString& field, int agreement)
{
    // With 7 the condition is field = 7 and with 0 it is field IS NULL, since in SQL an equality
    // with null matches no row. With -1 neither branch runs and the rows stay unrestricted.
    if (agreement > 0)
        rows.AddCondition(field, agreement, coEqual, Kept);
    else if (agreement == 0)
        rows.AddCondition(field, Variant::null(), coIsNull, Kept);
}

// The agreement of the loans in force: a members' list names it as
// CONV_PER_ID, none there meaning the loans outside agreements; the loan
// windows give their agreement choice as CONV_CLI_ID, so that their clerk
// sees every loan until choosing one.
int agreementOfLoansInForce(const TVariables& vars)
{
    // CONV_PER_ID wins over CONV_CLI_ID as soon as it is given, even as 0. Raising a negative to 0
    // matters: -1 would pass through addAgreementCondition without a condition and list every loan
    // instead of those outside agreements.
    if (isGiven(vars, "CONV_PER_ID"))
        return std::max(integer(vars, "CONV_PER_ID"), 0);
    return integer(vars, "CONV_CLI_ID", -1);
}

QString words(const Currency& amount)
{
    return AmountToWords(amount, true, true);
}

} // namespace MDRLoanReportsUnit

// 12: loans (kind 6); 14, 18, 45: instalments (kind 31) with the balance option.
void TMDR::openLoansIssued(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    TFBClientDataSet& issued = *DataSetByName(u"tbAECEmision"_qs);
    const ClosedAfter closed(issued);
    issued.Close();
    // Only 12 asks for loans; the other reports served here ask for instalments and are the ones
    // that pass SALDOS on, as loans send 0 in its place.
    const bool loans = RepSysID == 12;
    const int group = integer(Vars, "CBTEGRP_ID", -1);
    // The server reads these seven values by position: from, to, kind, state, group, balance
    // option, agreement. A choice not given travels as -1, except the balance option, which falls
    // back to 0.
    const Variant reply = GetRepAECEmision({given(Vars, "FEC_DESDE"), given(Vars, "FEC_HASTA"),
                                            loans ? LoansKind : InstalmentsKind, integer(Vars, "CBTE_EST_ID", -1),
                                            group, loans ? 0 : integer(Vars, "SALDOS", 0),
                                            integer(Vars, "CONV_CLI_ID", -1)});
    // SetData takes Null for "close"; here it is a reply that is no packet.
    if (reply.type() != VarType::Bytes)
        throw Exception(u"Los datos asignados no son un paquete de datos"_qs);
    issued.SetData(reply);
    // The template gets the group as the number used in the request, so -1 when the clerk gave
    // none.
    showSysReport(RepSysID, {{u"FEC_DESDE"_qs, given(Vars, "FEC_DESDE")},
                             {u"FEC_HASTA"_qs, given(Vars, "FEC_HASTA")},
                             {u"CBTEGRP_ID"_qs, group}});
}

void TMDR::openLoanPayments(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    TFBClientDataSet& payments = *DataSetByName(u"tbAECPagos"_qs);
    const ClosedAfter closed(payments);
    reset(payments);
    payments.Params().ParamByName(u"fec_ini"_qs).SetValue(given(Vars, "FEC_DESDE"));
    payments.Params().ParamByName(u"fec_fin"_qs).SetValue(given(Vars, "FEC_HASTA"));
    // Without CONV_CLI_ID the default of -1 adds no condition, so payments of every agreement are
    // listed; an explicit 0 keeps only those with a null agreement.
    addAgreementCondition(payments, u"CANCEL.CONV_CLI_ID"_qs, integer(Vars, "CONV_CLI_ID", -1));
    const int group = integer(Vars, "CBTEGRP_ID", -1);
    // Both 0 and the default -1 mean no group chosen and leave the groups unrestricted.
    if (group > 0)
        payments.AddCondition(u"CANCEL.CBTEGRP_ID"_qs, group, coEqual, WhenGiven);
    // The sequence is the sort precedence: the agreement's description comes first, so that its
    // payments stand together, then issue date and the two voucher numbers.
    for (const QString& order : {u"CONV.CONV_DSCR"_qs, u"R.FEC_EMISION"_qs, u"CANCEL.NRO_CBTE"_qs, u"CANCEL.CBTE_NRO"_qs})
        payments.AddOrderBy(order, false);
    payments.Open();
    showSysReport(RepSysID, Vars, Period);
}

// The first selected loan with its instalments; none selected shows nothing.
void TMDR::openLoanInstalments(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    const Variant selected = given(Vars, "CBTES");
    if (!selected.isArray())
        RaiseCliError(u"Se debe seleccionar un comprobante."_qs);
    // An empty selection, or a first element that is not a number, becomes -1 and ends the method
    // quietly below, while a missing selection has already raised an error. With {120, 121} only
    // loan 120 is used.
    const int loan = selected.count() > 0 && selected[0].isNumeric() ? selected[0].toInt() : -1;
    if (loan <= 0)
        return;
    TFBClientDataSet& loans = *DataSetByName(u"tbAECEmitidas"_qs);
    TFBClientDataSet& instalments = *DataSetByName(u"tbAECCuotasDet"_qs);
    const ClosedAfter loansClosed(loans);
    // Guards are undone in reverse order, so the instalments' guard ends before that of their
    // loan.
    const ClosedAfter instalmentsClosed(instalments);
    reset(loans);
    loans.AddCondition(u"VW_CBTES.CBTE_ID"_qs, loan, coEqual, WhenGiven);
    loans.Open();
    reset(instalments);
    instalments.AddCondition(u"CBTE_CBTE.CBTE_ID"_qs, loan, coEqual, WhenGiven);
    // CBTE_CBTE links vouchers to one another; without this condition vouchers tied to the loan by
    // another relation would be listed as instalments.
    instalments.AddCondition(u"CBTE_CBTE.CBTEREL_CLASIF_ID"_qs, InstalmentRelation, coEqual, WhenGiven);
    instalments.Open();
    showSysReport(RepSysID, Vars, {});
}

// 17, 43: loan balances at FEC_HASTA; 19: the instalments overdue then.
void TMDR::openLoanBalancesAtDate(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    const bool overdue = RepSysID == 19;
    TFBClientDataSet& rows = *DataSetByName(overdue ? u"tbCuotasVencidas"_qs : u"tbAECSaldosFec"_qs);
    const ClosedAfter closed(rows);
    reset(rows);
    // The agreement goes as a query parameter, not through addAgreementCondition, so the query
    // itself receives 0 or -1 and must tell them apart.
    rows.Params().ParamByName(u"CONV_CLI_ID"_qs).SetAsInteger(agreementOfBalances(Vars));
    rows.Params().ParamByName(u"FECHA"_qs).SetValue(given(Vars, "FEC_HASTA"));
    rows.AddOrderBy(u"COD_CLI"_qs, false);
    // One member can have several overdue instalments, so 19 also sorts by voucher number within
    // the member code.
    if (overdue)
        rows.AddOrderBy(u"CBTE_NRO"_qs, false);
    rows.Open();
    showSysReport(RepSysID, Vars,
                  overdue ? QStringList{u"CONVENIO"_qs, u"FEC_DESDE"_qs, u"FEC_HASTA"_qs}
                          : QStringList{u"CONVENIO"_qs, u"FEC_HASTA"_qs});
}

// The loans issued by FEC_HASTA and in force, with the empty tables the
// template fills for its own sums.
void TMDR::openLoansInForce(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    TFBClientDataSet& loans = *DataSetByName(u"tbAECEmitidas"_qs);
    TFBClientDataSet& balances = *DataSetByName(u"tbAEC_Saldos"_qs);
    // Find can return null, so each use of mdc below is tested; without that module the report is
    // still shown, only without the tbAyudasDet table.
    TMDC* mdc = TCustomDM::Find<TMDC>();
    const ClosedAfter loansClosed(loans);
    const ClosedAfter balancesClosed(balances);
    // The guard is set before anything is opened, so the plan table is closed also when a query or
    // the report throws.
    const auto plan = qScopeGuard([mdc] {
        if (mdc)
            mdc->tbAyudasDet->Close();
    });
    reset(loans);
    addAgreementCondition(loans, u"CONV_PER_ID"_qs, agreementOfLoansInForce(Vars));
    // A definition of 0 or less, or none given, leaves loans of every definition in the list.
    const int definition = integer(Vars, "CBTEDEF_ID", -1);
    if (definition > 0)
        loans.AddCondition(u"CBTEDEF_ID"_qs, definition, coEqual, Kept);
    loans.AddCondition(u"CBTE_EST_ID"_qs, 1, coEqual, Kept);
    // The limit is inclusive: a loan issued on FEC_HASTA itself is listed.
    loans.AddCondition(u"FEC_EMISION"_qs, date(Vars, "FEC_HASTA"), coLessOrEqual, Kept);
    loans.AddOrderBy(u"COD_CLI"_qs, false);
    loans.Open();
    // The balances table has the loans' columns and no rows.
    balances.Close();
    // Without clearing, a second run would add the same columns again to those of the last. The
    // loop needs loans already open, and takes only fkData fields because calculated and lookup
    // fields hold no stored data of their own.
    balances.FieldDefs().Clear();
    for (int i = 0; i < loans.FieldCount(); ++i)
        if (const TField* field = loans.Fields(i); field->FieldKind() == fkData)
            balances.FieldDefs().Add(field->FieldName(), field->DataType(), field->Size());
    // Builds the table in memory from the definitions above, with no query to the server.
    balances.CreateDataSet();
    if (mdc) {
        // Closing first drops what an earlier run left, so the template starts its sums from an
        // empty table.
        mdc->tbAyudasDet->Close();
        mdc->tbAyudasDet->CreateDataSet();
    }
    showSysReport(RepSysID, Vars, {u"CONVENIO"_qs, u"FEC_DESDE"_qs, u"FEC_HASTA"_qs});
}

// Part payments, each split into the parts of its instalment it paid.
void TMDR::openPaymentsOnAccount(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    TFBClientDataSet& payments = *DataSetByName(u"tbAECPagosACta"_qs);
    const ClosedAfter closed(payments);
    reset(payments);
    // Between includes both ends of the period, so payments imputed on its first and last day
    // count.
    payments.AddCondition(u"REC.FEC_IMPUT"_qs, period(Vars), coBetween, WhenGiven);
    orderByChoice(payments, Vars);
    payments.Open();
    // The split is a callable that may be empty. In that case the report stops with an error, as
    // the rows would otherwise be printed without their division into parts.
    const TPaymentSplit split = PaymentSplit();
    if (!split)
        throw Exception(u"El reparto de los pagos en sus conceptos no está disponible."_qs);
    {
        // The inner block ends the writable state as soon as the split is done, before the rows
        // are read by the report.
        const WritableRows writable(payments);
        split(payments);
    }
    // The split works on the dataset itself and may leave the cursor on another row, so it is put
    // back to the first.
    payments.First();
    showSysReport(RepSysID, Vars, Period);
}

// No condition here says what counts as paid in full: the query behind tbAECPagoIntegro decides it
// from FEC_HASTA, its only parameter set here.
void TMDR::openLoansPaidInFull(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    TFBClientDataSet& loans = *DataSetByName(u"tbAECPagoIntegro"_qs);
    const ClosedAfter closed(loans);
    reset(loans);
    loans.Params().ParamByName(u"FEC_HASTA"_qs).SetAsDateTime(date(Vars, "FEC_HASTA"));
    loans.AddOrderBy(u"COD_CLI"_qs, false);
    loans.Open();
    showSysReport(RepSysID, Vars, {u"FEC_HASTA"_qs});
}

void TMDR::openLoanSummary(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    TFBClientDataSet& summary = *DataSetByName(u"tbAEC_Resumen"_qs);
    const ClosedAfter closed(summary);
    reset(summary);
    // This report has a single date, taken from the list's FEC_DESDE and passed on to both query
    // and template as FECHA; FEC_HASTA is not read.
    summary.Params().ParamByName(u"FECHA"_qs).SetValue(given(Vars, "FEC_DESDE"));
    summary.Open();
    showSysReport(RepSysID, {{u"FECHA"_qs, given(Vars, "FEC_DESDE")}});
}

// 47: by member code and date; 48: by line, member and provider agreement.
void TMDR::openSettlementDetail(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    TFBClientDataSet& rows = *DataSetByName(u"tbCbteLiq"_qs);
    const ClosedAfter closed(rows);
    reset(rows);
    rows.AddCondition(u"CBTE_LIQ.CBTE_ID"_qs, integer(Vars, "CBTE_LIQ_ID", -1), coEqual, WhenGiven);
    // Both orders end with issue date and voucher id. The id settles ties, so vouchers of the same
    // day come out in the same order on each run.
    const QStringList orders = RepSysID == 47
                                   ? QStringList{u"CBTE_LIQ.COD_EXT"_qs, u"VW_CBTES.FEC_EMISION"_qs, u"VW_CBTES.CBTE_ID"_qs}
                                   : QStringList{u"VW_CBTES.LN_CRED_ID"_qs, u"CBTE_LIQ.RZ_SOC"_qs,
                                                 u"VW_CBTES.CONV_PROV_ID"_qs, u"VW_CBTES.FEC_EMISION"_qs,
                                                 u"VW_CBTES.CBTE_ID"_qs};
    for (const QString& order : orders)
        rows.AddOrderBy(order, false);
    rows.Open();
    showSysReport(RepSysID, Vars, {});
}

void TMDR::openSettlementImputations(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    TFBClientDataSet& rows = *DataSetByName(u"tbCbteLiqImput"_qs);
    const ClosedAfter closed(rows);
    reset(rows);
    // The settlement is a parameter of this query, unlike in openSettlementDetail, where it is a
    // condition; a missing id is sent as -1.
    rows.Params().ParamByName(u"CBTE_LIQ_CBTE_ID"_qs).SetAsInteger(integer(Vars, "CBTE_LIQ_ID", -1));
    rows.Open();
    showSysReport(RepSysID, Vars, {});
}

// 11, 16 leave the loan voucher's datasets selected for a template printed
// afterwards; nothing is shown here.
void TMDR::prepareLoanVoucher(int, const TVariables& Vars)
{
    // The report number is left unnamed because 11 and 16 take the same path. No guard is taken
    // here, as closing on return would leave the later template without data.
    PrepareRepAECCbte(Vars);
}

// Proof of loans paid in full by cheque: one member, one date, with the
// totals of capital, interest and expenses in figures and in words.
void TMDR::openPaidInFullProof(int RepSysID, const TVariables& Vars)
{
    using namespace MDRLoanReportsUnit;
    const Variant selected = given(Vars, "CBTES");
    if (!selected.isArray())
        RaiseCliError(u"Se debe seleccionar al menos un comprobante."_qs);
    TFBClientDataSet& loans = *DataSetByName(u"tbAECEmitidas"_qs);
    TFBClientDataSet& values = *DataSetByName(u"tbValAECPi"_qs);
    TFBClientDataSet& lines = *DataSetByName(u"tbCbteDetFull"_qs);
    // The guards precede the checks, so a selection refused halfway through the loop still
    // releases the datasets already opened.
    const ClosedAfter loansClosed(loans);
    const ClosedAfter valuesClosed(values);
    const ClosedAfter linesClosed(lines);
    const ClosedAfter recordClosed(*tbCli_Ficha);
    reset(loans);
    loans.AddCondition(u"VW_CBTES.CBTE_ID"_qs, selected, coInList, Kept);
    loans.Open();
    // Both stay null until the first row is read; after the loop they hold the values shared by
    // all the loans.
    Variant member;
    Variant issued;
    const int paidInFullByCheque = ChequeBackedAidDefinition();
    for (loans.First(); !loans.Eof(); loans.Next()) {
        if (loans.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger() != paidInFullByCheque)
            RaiseCliError(u"Solo debe seleccionar comprobantes de pago íntegro cheque."_qs);
        const Variant client = loans.FieldByName(u"CLI_ID"_qs)->Value();
        const Variant day = loans.FieldByName(u"FEC_EMISION"_qs)->Value();
        // The first row has nothing to be compared with. From the second on, each is compared with
        // the one before, which is enough to prove them all equal: members 5, 5, 8 fail at the
        // third row.
        if (loans.RecNo() > 1) {
            if (client != member)
                RaiseCliError(u"Todos los comprobantes seleccionados deben pertenecer a un mismo afiliado."_qs);
            if (day != issued)
                RaiseCliError(u"Todos los comprobantes seleccionados deben tener la misma fecha de emisión."_qs);
        }
        member = client;
        issued = day;
    }
    // Taken only once the whole selection has passed. The total is the sum of the loans' own
    // IMPORTE, not an addition of capital, interest and expenses.
    const Currency total = loans.SumField(u"IMPORTE"_qs);
    const Currency capital = loans.SumField(u"IMP_SOLICITADO"_qs);
    reset(values);
    values.AddCondition(u"CBTE_ID"_qs, selected, coInList, Kept);
    values.Open();
    // Reopens the one lines dataset for a single part of the selected loans and returns its sum.
    // Each call replaces the rows of the one before, so the sum has to be kept by the caller.
    const auto selectLines = [&](const QString& part) {
        reset(lines);
        lines.AddCondition(u"CBTEDET.CBTE_ID"_qs, selected, coInList, Kept);
        lines.AddCondition(u"PARTE"_qs, part, coEqual, WhenGiven);
        lines.AddOrderBy(u"CBTEDET.CBTEDET_ID"_qs, false);
        lines.Open();
        return lines.SumField(u"IMPORTE"_qs);
    };
    // Must stay ahead of the expenses call: the last part selected is the one whose rows the
    // template finds in tbCbteDetFull.
    const Currency interest = selectLines(InterestPart);
    // The lines that are neither capital nor interest stay for the template.
    const Currency expenses = selectLines(ExpensesPart);
    // The record is closed before its parameter changes, so that opening it runs the query for
    // this member and does not keep one loaded earlier.
    tbCli_Ficha->Close();
    tbCli_Ficha->Params().ParamByName(u"CLI_ID"_qs).SetValue(member);
    tbCli_Ficha->Open();
    // Figures and words come from the same Currency values, so the two forms of an amount cannot
    // disagree on the printed proof.
    showSysReport(RepSysID, {{u"TOT_IMPORTE"_qs, total},
                             {u"TOT_CAPITAL"_qs, capital},
                             {u"TOT_INTERES"_qs, interest},
                             {u"TOT_GASTOS"_qs, expenses},
                             {u"TOT_IMPORTE_LETRAS"_qs, words(total)},
                             {u"TOT_CAPITAL_LETRAS"_qs, words(capital)},
                             {u"TOT_INTERES_LETRAS"_qs, words(interest)},
                             {u"TOT_GASTOS_LETRAS"_qs, words(expenses)}});
}
