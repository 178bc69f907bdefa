/*
 * Filters certificates, vouchers, imputations and cheques by what the bag holds and shows each as
 * a report. The routines follow one course: reset the dataset, add conditions and order, open it,
 * show it with the period or with a caption chosen along with the filter. PrintValCheques differs
 * in opening two datasets over the same values. It shares tbValCheques with openCheques, so
 * neither can rely on conditions left by the other.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "common/CliError.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/ChequeBackedAidDefinition.h"
#include "qntrcli/datamodules/SysReportFilters.h"

// The system reports of values and deposits: fixed-term certificates,
// vouchers issued and imputed, cheques, and the legalization forms.
namespace MDRValueReportsUnit {

using namespace MDRSysReportsUnit;

// A value state, also one of the two that report 38 accepts.
constexpr int DeliveredCheque = 2;
// Vouchers of this class are left out of the imputations report.
constexpr int ImputationClass = 20;

// The certificates' state filter and the caption it prints.
QString selectCertificateState(TFBClientDataSet& certificates, int state)
{
    // The number is a choice, not always a value of CBTE_EST_ID: 5 and 6 combine a state other
    // than 0 with a test of the balance. A certificate in state 3 with a balance of 500 is listed
    // under 5, and once its balance is 0 under 6.
    switch (state) {
    case 0:
        certificates.AddCondition(u"CBTE_EST_ID"_qs, 0, coEqual, WhenGiven);
        return u"ANULADOS"_qs;
    case 5:
        certificates.AddCondition(u"CBTE_EST_ID"_qs, 0, coNotEqual, WhenGiven);
        certificates.AddCondition(u"SALDO"_qs, 0, coGreater, WhenGiven);
        return u"VIGENTES"_qs;
    case 6:
        certificates.AddCondition(u"CBTE_EST_ID"_qs, 0, coNotEqual, WhenGiven);
        certificates.AddCondition(u"SALDO"_qs, 0, coEqual, WhenGiven);
        return u"PAGADOS"_qs;
    // Any other number, including the -1 used for a missing one, adds no condition and lists every
    // state.
    default:
        return u"TODOS"_qs;
    }
}

} // namespace MDRValueReportsUnit

void TMDR::openCertificates(int RepSysID, const TVariables& Vars)
{
    using namespace MDRValueReportsUnit;
    TFBClientDataSet& certificates = *DataSetByName(u"tbCertificadoPF"_qs);
    const ClosedAfter closed(certificates);
    reset(certificates);
    // The names are passed because this bag uses FEC_INI and FEC_FIN, not the names that period()
    // takes by default.
    certificates.AddCondition(u"FEC_EMISION"_qs, period(Vars, "FEC_INI", "FEC_FIN"), coBetween, WhenGiven);
    certificates.AddCondition(u"CBTEDEF_ID"_qs, given(Vars, "CBTEDEF_ID"), coEqual, WhenGiven);
    // The default is -1 because 0 is a real choice, the annulled certificates; a missing state
    // must not be read as that.
    const QString state = selectCertificateState(certificates, integer(Vars, "CBTE_EST_ID", -1));
    // Added before the clerk's order, so certificates stay grouped by MDA_ID and the chosen order
    // applies within each group.
    certificates.AddOrderBy(u"MDA_ID"_qs, false);
    orderByChoice(certificates, Vars);
    certificates.Open();
    showSysReport(RepSysID, {{u"FEC_DESDE"_qs, given(Vars, "FEC_INI")},
                             {u"FEC_HASTA"_qs, given(Vars, "FEC_FIN")},
                             {u"ESTADO"_qs, state}});
}

void TMDR::openIssuedVouchers(int RepSysID, const TVariables& Vars)
{
    using namespace MDRValueReportsUnit;
    TFBClientDataSet& vouchers = *DataSetByName(u"tbCbtesEmitidos"_qs);
    const ClosedAfter closed(vouchers);
    reset(vouchers);
    vouchers.AddCondition(u"CBTEORIG.FEC_EMISION"_qs, period(Vars, "FEC_INI", "FEC_FIN"), coBetween, WhenGiven);
    // The columns nest in this sequence: by user, within the user by account, and within the
    // account by voucher definition.
    for (const QString& order : {u"CBTEORIG.USR_ID"_qs, u"VW_CTAS.CTA_ID"_qs, u"CBTEORIG.CBTEDEF_ID"_qs})
        vouchers.AddOrderBy(order, false);
    vouchers.Open();
    showSysReport(RepSysID, {{u"FEC_DESDE"_qs, given(Vars, "FEC_INI")}, {u"FEC_HASTA"_qs, given(Vars, "FEC_FIN")}});
}

void TMDR::openImputations(int RepSysID, const TVariables& Vars)
{
    using namespace MDRValueReportsUnit;
    TFBClientDataSet& imputations = *DataSetByName(u"tbCbtesImputacion"_qs);
    const ClosedAfter closed(imputations);
    reset(imputations);
    // The period is tested on the issue date of the voucher under CBTE_APLIC.
    imputations.AddCondition(u"CBTE_APLIC.FEC_EMISION"_qs, period(Vars), coBetween, WhenGiven);
    imputations.AddCondition(u"CBTE_APLIC.CBTECLASIF_ID"_qs, ImputationClass, coNotEqual, WhenGiven);
    imputations.Open();
    showSysReport(RepSysID, Vars, Period);
}

// 37: cheques by crediting date; 38: delivered or deposited cheques of the
// loans paid by cheque, by issue; 44: the delivered ones of those loans.
void TMDR::openCheques(int RepSysID, const TVariables& Vars)
{
    using namespace MDRValueReportsUnit;
    TFBClientDataSet& cheques = *DataSetByName(u"tbValCheques"_qs);
    const ClosedAfter closed(cheques);
    reset(cheques);
    // A missing state becomes -1 and, like 0, adds no filter. Report 44 ignores the bag's state
    // because it sets its own below.
    const int state = integer(Vars, "VAL_EST_ID", -1);
    if (RepSysID != 44 && state > 0)
        cheques.AddCondition(u"VALORES.VAL_EST_ID"_qs, state, coEqual, WhenGiven);
    if (RepSysID == 37) {
        cheques.AddCondition(u"VALCHQ.FEC_CD"_qs, period(Vars), coBetween, WhenGiven);
        cheques.AddOrderBy(u"VALCHQ.FEC_CD"_qs, false);
    } else if (RepSysID == 38) {
        // Adds to the state from the bag rather than replacing it: with VAL_EST_ID 3 only state 3
        // remains, and with a state outside the list no cheque matches.
        cheques.AddCondition(u"VALORES.VAL_EST_ID"_qs, Variant::arrayOf({2, 3}), coInList, WhenGiven);
        cheques.AddCondition(u"VW_CBTES.FEC_EMISION"_qs, period(Vars), coBetween, WhenGiven);
        cheques.AddCondition(u"VW_CBTES.CBTEDEF_ID"_qs, ChequeBackedAidDefinition(), coEqual, WhenGiven);
        cheques.AddOrderBy(u"VW_CBTES.ID"_qs, false);
    } else {
        // Report 44 has no date condition, so it lists delivered cheques of any date; the period
        // is only passed on to the report.
        cheques.AddCondition(u"VALORES.VAL_EST_ID"_qs, DeliveredCheque, coEqual, WhenGiven);
        cheques.AddCondition(u"VW_CBTES.CBTEDEF_ID"_qs, ChequeBackedAidDefinition(), coEqual, WhenGiven);
        cheques.AddOrderBy(u"VALORES.FECHA"_qs, false);
    }
    cheques.Open();
    showSysReport(RepSysID, Vars, Period);
}

// Not in the table of routines, so callers invoke it directly with the report number. VAL_ID holds
// the list of values to print.
void TMDR::PrintValCheques(int RepSysID, const TVariables& Vars)
{
    using namespace MDRValueReportsUnit;
    const Variant values = given(Vars, "VAL_ID");
    TFBClientDataSet& cheques = *DataSetByName(u"tbValCheques"_qs);
    TFBClientDataSet& book = *DataSetByName(u"tbCheques"_qs);
    const ClosedAfter chequesClosed(cheques);
    const ClosedAfter bookClosed(book);
    reset(cheques);
    cheques.AddCondition(u"VALORES.VAL_ID"_qs, values, coInList, WhenGiven);
    cheques.Open();
    // The second dataset gets the same list of values, so both describe the same cheques; only
    // this one is sorted, by cheque number.
    reset(book);
    book.AddCondition(u"VALORES.VAL_ID"_qs, values, coInList, WhenGiven);
    book.AddOrderBy(u"VALCHQ.NRO_CHQ"_qs, false);
    book.Open();
    showSysReport(RepSysID, Vars, {});
}
