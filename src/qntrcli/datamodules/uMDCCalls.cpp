/*
 * Wraps the server's numbered calls as typed methods and adds the dataset work that goes with
 * them. A wrapper packs its arguments by position, sends them through callMDC and converts the
 * reply; some also turn special replies into errors for the user. The later methods work on the
 * module's shared datasets: they look up control periods, total selected rows, compound
 * percentages and load balances or values. Because those datasets are shared, filters and
 * conditions are cleared around an opening, and guards close datasets or switch controls back on
 * when a method ends early.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QScopeGuard>

namespace MDCCallsUnit {

// A log text travels as bytes; an empty one as Null.
Variant logBytes(const QString& Log)
{
    // SavePrcLog depends on this form; SaveDebitoAutResult sends its log as plain text instead.
    return Log.isEmpty() ? Variant::null() : Variant(Log.toUtf8());
}

TField* field(TClientDataSet& dataSet, const char16_t* name)
{
    return dataSet.FieldByName(QString::fromUtf16(name));
}

} // namespace MDCCallsUnit

// ---------------------------------------------------------------- numbered calls

int TMDC::GetChequeraIDByNroChq(int CtaID, const QString& NroChq)
{
    using namespace MDCCallsUnit;
    // The server reports failure through negative codes: -2 for a book that is not active and -1
    // for no book at all. Both become errors here, so callers never have to test for them.
    const int chequera = callMDC(mcGetChequeraIDByNroChq, {CtaID, NroChq}).toInt();
    if (chequera == -2)
        RaiseCliError(QStringLiteral("El Nro. de cheque pertenece a una chequera que no está activa."));
    if (chequera == -1)
        RaiseCliError(QStringLiteral("El Nro. de cheque ingresado no corresponde a ninguna chequera registrada."));
    return chequera;
}

int TMDC::GetCliCuotaCbteID(int CliID, TDateTime Periodo)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCliCuotaCbteID, {CliID, Periodo}).toInt();
}

VariantArray TMDC::GetCliCuotasCbteIDs(const Variant& CliIDs, TDateTime Periodo)
{
    using namespace MDCCallsUnit;
    const Variant found = callMDC(mcGetCliCuotasCbteIDs, {CliIDs, Periodo});
    // Callers can match results to members only by position, so a reply of another length is
    // refused: three members with two results would pair the wrong ones.
    if (!found.isArray() || found.count() != CliIDs.count())
        RaiseCliError(QStringLiteral("El servidor no informó las cuotas de cada socio."));
    return found.array();
}

void TMDC::CheckChqNroNuevo(int ChequeraID, const QString& NroChq)
{
    using namespace MDCCallsUnit;
    // The number is checked within one book, so the same number in another book does not count as
    // used by this call.
    if (callMDC(mcExistsChqNro, {ChequeraID, NroChq}).toBool())
        RaiseCliError(QStringLiteral("El Nro. de cheque ingresado ya fue cargado"));
}

// A user who may not operate the destination account is refused here,
// before the server (which checks again) is asked anything.
void TMDC::ConfirmCbteCaja(int CbteID, int Accion, int CtaDstID)
{
    using namespace MDCCallsUnit;
    CtasService().CheckCtaPermiso(CtaDstID);
    // The destination account is not sent. It serves only the permission check above, so that
    // check has to come first.
    callMDC(mcConfirmCbteCaja, {CbteID, Accion});
}

// Adds a row to the local dataset only; sending it is up to the caller. The dataset must already
// be open.
void TMDC::AddFPCta(int CtaID, int CtamovOperID, int CtamovEstID)
{
    using namespace MDCCallsUnit;
    TCuentas account;
    // Must precede the load, which here only fetches the account's name, so a user without
    // permission on the account can still get the row.
    account.CheckPerm = false;
    account.LoadByID(CtaID);
    TClientDataSet& rows = *tbFPCtas;
    rows.Append();
    field(rows, u"CTA_ID")->SetAsInteger(CtaID);
    // An account that is not found still gets its row, with an empty name.
    field(rows, u"CUENTA")->SetAsString(account.IsEmpty() ? QString() : account.Cuenta);
    field(rows, u"CTAMOV_OPER_ID")->SetAsInteger(CtamovOperID);
    field(rows, u"CTAMOV_EST_ID")->SetAsInteger(CtamovEstID);
    rows.Post();
}

void TMDC::GenCbteCtrlFec(TDateTime FecIni, TDateTime FecFin, const Variant& CbteTipos)
{
    using namespace MDCCallsUnit;
    callMDC(mcGenCbteCtrlFec, {FecIni, FecFin, CbteTipos});
}

Currency TMDC::GetCuotaSaldo(int CliID, TDateTime Fecha)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCuotaSaldo, {CliID, Fecha}).toCurrency();
}

Currency TMDC::GetCliPlanImporte(int PlanID, TDateTime Fecha)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCliPlanImporte, {PlanID, Fecha}).toCurrency();
}

Currency TMDC::GetCtaTipoSaldo(TDateTime Fecha, int CtaTipoID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCtaTipoSaldo, {Fecha, CtaTipoID}).toCurrency();
}

int TMDC::GetCondVtaFPagoID(int CondVtaID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCondVtaFPagoID, {CondVtaID}).toInt();
}

Variant TMDC::CalcCbteDet(int BzoID, int ArtID, int DepID, int LineKey, int Extra, double Cant, int CantDec,
                          int MetCalcID, Currency Precio, Currency PorcDtoRgo, Currency ImpDtoRgo,
                          Currency DtoRgoFactor, bool Flag)
{
    using namespace MDCCallsUnit;
    // The server reads these by position. Several neighbours share a type, so swapping two of them
    // would compile and give a wrong result.
    return callMDC(mcCalcCbteDet, {BzoID, ArtID, DepID, LineKey, Extra, Cant, CantDec, MetCalcID, Precio, PorcDtoRgo,
                                   ImpDtoRgo, DtoRgoFactor, Flag});
}

Variant TMDC::CalcCbtePie(const Variant& Det, const Variant& DetImpto, const Variant& DtoRgo, int CantDec, bool Flag1,
                          bool Flag2)
{
    using namespace MDCCallsUnit;
    return callMDC(mcCalcCbtePie, {Det, DetImpto, DtoRgo, CantDec, Flag1, Flag2});
}

Variant TMDC::CalcCbteDetDtoRgo(const Variant& Det, const Variant& DetImpto, Currency DtoRgoFactor, int CantDec)
{
    using namespace MDCCallsUnit;
    return callMDC(mcCalcCbteDetDtoRgo, {Det, DetImpto, DtoRgoFactor, CantDec});
}

TMDC::TCbteDetArtCli TMDC::CalcCbteDetArtCli(int CliID, int ArtID, int DepID, int CantDec, int MetCalcID,
                                             Currency DtoRgoFactor, TDateTime FecEmision)
{
    using namespace MDCCallsUnit;
    const Variant reply =
        callMDC(mcCalcCbteDetArtCli, {CliID, ArtID, DepID, CantDec, MetCalcID, DtoRgoFactor, FecEmision});
    // Checked before any indexing: five parts are expected, the third being itself an array of
    // three that holds the price. Any other shape is refused as a whole, so no half-filled article
    // is returned.
    if (!reply.isArray() || reply.count() != 5 || !reply[2].isArray() || reply[2].count() != 3)
        throw Exception(QStringLiteral("El servidor no devolvió los datos del artículo"));
    TCbteDetArtCli article;
    article.ArtImpto = reply[0];
    article.ArtDeposito = reply[1];
    article.Precio = TCliArtPrecio::FromReply(reply[2]);
    article.CbteDet = reply[3];
    article.Articulo = reply[4];
    return article;
}

int TMDC::CountCbteLiqAlqPeriodo(TDateTime Fecha)
{
    using namespace MDCCallsUnit;
    return callMDC(mcCountCbteLiqAlqPeriodo, {Fecha}).toInt();
}

bool TMDC::ReleaseChq(int ValID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcReleaseChq, {ValID}).toBool();
}

int TMDC::GetAfipCbteTipoID(int CbteTipoID, const QString& Letra)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetAfipCbteTipoID, {CbteTipoID, Letra}).toInt();
}

void TMDC::SavePrcLog(int PrcID, int Kind, int Param, const QString& Title, const QString& Log, bool Flag,
                      const Variant& Data, bool Flag2)
{
    using namespace MDCCallsUnit;
    // The current user is added here as the fourth argument, so callers neither pass nor choose
    // it.
    callMDC(mcSavePrcLog,
            {PrcID, Kind, Param, UserSession().UsrID, Title, MDCCallsUnit::logBytes(Log), Flag, Data, Flag2});
}

QString TMDC::GetAfipCbteTipoLetra(int AfipCbteTipoID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetAfipCbteTipoLetra, {AfipCbteTipoID}).toString();
}

bool TMDC::SetCbteEstado(int CbteID, int CbteEstID)
{
    using namespace MDCCallsUnit;
    // The state change is sent under the session's user, not one given by the caller.
    return callMDC(mcSetCbteEstado, {CbteID, CbteEstID, UserSession().UsrID}).toBool();
}

int TMDC::GetTalonarioProxNro(int TalID, int ResetNroBy, TDateTime Fecha)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetTalonarioProxNro, {TalID, ResetNroBy, Fecha}).toInt();
}

int TMDC::CountCbteLiqSrvPeriodo(TDateTime Fecha)
{
    using namespace MDCCallsUnit;
    return callMDC(mcCountCbteLiqSrvPeriodo, {Fecha}).toInt();
}

int TMDC::FindLegalizacionFact(int CliID, const QString& NroLeg, int Param1, int Param2)
{
    using namespace MDCCallsUnit;
    // The user goes between the two parameters, so the order sent differs from the order of this
    // method's own arguments.
    return callMDC(mcFindLegalizacionFact, {CliID, NroLeg, Param1, UserSession().UsrID, Param2}).toInt();
}

Variant TMDC::NotifyCbteLegCFNA(int CbteID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcNotifyCbteLegCFNA, {CbteID});
}

Variant TMDC::GetCbteImputados(int CbteID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCbteImputados, {CbteID});
}

TDateTime TMDC::GetCbteImputFecMin(int CbteID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCbteImputFecMin, {CbteID}).toDateTime();
}

bool TMDC::ExistsLegalizacion(const QString& Serie, const QString& Nro)
{
    using namespace MDCCallsUnit;
    return callMDC(mcExistsLegalizacion, {Serie, Nro}).toBool();
}

int TMDC::FindCbteByText(const QString& Text, int Param1, const Variant& Filter1, const Variant& Filter2, bool Flag,
                         int Param2)
{
    using namespace MDCCallsUnit;
    return callMDC(mcFindCbteByText, {Text, Param1, Filter1, Filter2, Flag, Param2}).toInt();
}

Variant TMDC::GetCbteAsocData(int CbteID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCbteAsocData, {CbteID});
}

int TMDC::GetCbteIDByNro(int Kind, const Variant& Nro)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCbteIDByNro, {Kind, Nro}).toInt();
}

void TMDC::AcceptCbteFCE(int CbteID, int CbteEstID)
{
    using namespace MDCCallsUnit;
    callMDC(mcAcceptCbteFCE, {CbteID, CbteEstID});
}

Variant TMDC::ScheduleDebitoAut(int LiqID, int ProvIntID, const QString& S1, const QString& S2, const QString& S3,
                                const QString& S4, Currency Importe, TDateTime Fecha, int Cuotas,
                                const QString& Modalidad, const QString& Email)
{
    using namespace MDCCallsUnit;
    // The settlement id comes first here but second in CancelDebitoAut. Both leading arguments are
    // integers, so the compiler will not notice a mix-up.
    return callMDC(mcScheduleDebitoAut, {LiqID, ProvIntID, S1, S2, S3, S4, Importe, Fecha, Cuotas, Modalidad, Email});
}

void TMDC::SaveDebitoAutResult(int LiqID, TDateTime Fecha, int Estado, const QString& Resumen, const QString& Log)
{
    using namespace MDCCallsUnit;
    callMDC(mcSaveDebitoAutResult, {LiqID, Fecha, Estado, Resumen, Log});
}

TDateTime TMDC::GetDebitoAutFecha(int CbteID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetDebitoAutFecha, {CbteID}).toDateTime();
}

Variant TMDC::CancelDebitoAut(int ApiID, int LiqID, const QString& S1, const QString& S2, const QString& S3,
                              const QString& S4, Currency Importe, TDateTime Fecha)
{
    using namespace MDCCallsUnit;
    return callMDC(mcCancelDebitoAut, {ApiID, LiqID, S1, S2, S3, S4, Importe, Fecha});
}

Variant TMDC::GetLiqDebitos(int CbteID)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetLiqDebitos, {CbteID});
}

Variant TMDC::GetCbteGrabado(const QString& ClaveGrab)
{
    using namespace MDCCallsUnit;
    return callMDC(mcGetCbteGrabado, {ClaveGrab});
}

// ---------------------------------------------------------------- operations beside the calls

int TMDC::GetChequeraIDForNewChq(int CtaID, const QString& NroChq)
{
    using namespace MDCCallsUnit;
    // The order matters: the first call raises an error unless it finds an active book, so the
    // check for a used number runs only with the id of a real book. AnularChequeNoEmitido calls
    // this just for the checks and drops the id.
    const int chequera = GetChequeraIDByNroChq(CtaID, NroChq);
    CheckChqNroNuevo(chequera, NroChq);
    return chequera;
}

int TMDC::GetCbteCtrlFecID(int CbteDefID, TDateTime Fecha)
{
    using namespace MDCCallsUnit;
    // The dataset is closed first so that the new parameter takes effect when it opens.
    tbCbteCtrlFec->Close();
    tbCbteCtrlFec->Params()[0].SetValue(CbteDefID);
    tbCbteCtrlFec->Open();
    const auto close = qScopeGuard([this] { tbCbteCtrlFec->Close(); });
    // No period for this definition gives -1, while a date outside the period gives -2. Callers
    // can tell the two apart, or refuse both by testing for <= 0.
    if (tbCbteCtrlFec->IsEmpty())
        return -1;
    // Times are dropped so that both end days count in full. With a period ending on 31 March, a
    // voucher of 31 March at 18:30 is accepted; compared with its time it would fall after the
    // end.
    const TDateTime day = Fecha.datePart();
    if (day < field(*tbCbteCtrlFec, u"FEC_INI")->AsDateTime().datePart() ||
        day > field(*tbCbteCtrlFec, u"FEC_FIN")->AsDateTime().datePart())
        return -2;
    return field(*tbCbteCtrlFec, u"CBTE_CTRLFEC_ID")->AsInteger();
}

bool TMDC::IsCbteDefImputDet(int CbteDefID)
{
    using namespace MDCCallsUnit;
    // An unset definition answers no without looking up the property.
    if (CbteDefID < 1)
        return false;
    // Only an exact capital S means yes; an empty or different value means no.
    return mdo().GetBzoPropValue(6, 27, CbteDefID, false) == u"S";
}

Currency TMDC::SumSelected(TClientDataSet& DataSet, const QString& FieldName, bool Flag)
{
    using namespace MDCCallsUnit;
    // A closed or empty dataset totals zero and is not an error.
    if (!DataSet.Active() || DataSet.IsEmpty())
        return Currency();
    DataSet.DisableControls();
    const auto enable = qScopeGuard([&DataSet] { DataSet.EnableControls(); });
    // Only rows marked S are added. Rows newly added by LoadFPValoresFromCta start with N, so they
    // do not count until they are selected.
    return SumCurrencyField(&DataSet, FieldName, QStringLiteral("SELEC = %1").arg(u"'S'"_qs), Flag);
}

void TMDC::ReopenCbteDtoRgo()
{
    using namespace MDCCallsUnit;
    // Opening an already open dataset would not fetch again, so it is closed first.
    tbCbteDtoRgo->Close();
    tbCbteDtoRgo->Open();
}

void TMDC::CloseCbteDtoRgo() { tbCbteDtoRgo->Close(); }

// Each percentage is rounded to the book's decimals, never the product:
// 2.5 at 2 decimals stays 2.5 and gives 1.025.
Currency TMDC::CalcDtoRgoFactor(int Decimals)
{
    using namespace MDCCallsUnit;
    // One is the neutral factor: a closed or empty dataset leaves the amounts it multiplies
    // unchanged.
    Currency factor = Currency::fromInt(1);
    if (!tbCbteDtoRgo->Active())
        return factor;
    TClientDataSet& rows = *tbCbteDtoRgo;
    rows.DisableControls();
    // The walk moves the shared cursor, so the row is remembered and restored on exit, provided
    // the bookmark is still valid.
    const TBookmark kept = rows.GetBookmark();
    const auto restore = qScopeGuard([&rows, kept] {
        if (rows.BookmarkValid(kept))
            rows.GotoBookmark(kept);
        rows.EnableControls();
    });
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const Currency percent = RoundDecimals(Decimals, field(rows, u"PORC")->AsCurrency());
        // Percentages compound and are not added up: 10 and 5 give 1.10 * 1.05 = 1.155, not 1.15.
        // A discount is a negative percentage, so -10 gives 0.90.
        factor = factor * (Currency::fromInt(1) + percent / Currency::fromInt(100));
    }
    return factor;
}

void TMDC::ResetCbteSaldos()
{
    using namespace MDCCallsUnit;
    // Both datasets lose their filter, but only the balances are closed below; the detail dataset
    // stays as open as it was.
    for (TFBClientDataSet* dataSet : {tbCbteSaldos, tbCbteImputDet}) {
        dataSet->SetFilter(QString());
        dataSet->SetFiltered(false);
    }
    // Conditions and order are held apart from the open state, so they are cleared here or the
    // next opening would inherit them.
    tbCbteSaldos->ClearConditions();
    tbCbteSaldos->ClearOrderBy();
    tbCbteSaldos->Close();
}

void TMDC::OpenCbteSaldosImput(int PrcID, int BzoID, int ID, TDateTime FecVenc, int Signo, int CtaID)
{
    using namespace MDCCallsUnit;
    TFBClientDataSet& balances = *tbCbteSaldosImput;
    balances.Close();
    balances.ClearConditions();
    balances.ClearOrderBy();
    // These three always apply. The conditions below are added only when their argument is set, so
    // with ID, FecVenc and CtaID at 0 the result is limited by process, sign and BzoID, plus the
    // account types if the process names them.
    balances.Params().ParamByName(u"BZO_ID"_qs).SetValue(BzoID);
    balances.Params().ParamByName(u"PRC_ID"_qs).SetValue(PrcID);
    balances.Params().ParamByName(u"SIGNO"_qs).SetValue(Signo);
    if (ID > 0)
        balances.AddCondition(u"VW_CBTES.ID"_qs, ID, coEqual, true);
    // The limit is inclusive: balances due on FecVenc itself are kept. A zero date means no limit.
    if (FecVenc.value() > 0)
        balances.AddCondition(u"VW_CBTES.FEC_VENC"_qs, FecVenc, coLessOrEqual, true);
    // A process that names no account types takes the favour balances of any
    // account: an equal condition on nothing would keep none of them.
    const Variant accountTypes = GetCbteService().GetPrcFilterIds(PrcID, 11);
    if (!accountTypes.isEmptyOrNull())
        balances.AddCondition(u"CUENTAS.CTA_TIPO_ID"_qs, accountTypes, accountTypes.isArray() ? coInList : coEqual,
                              false);
    if (CtaID > 0)
        balances.AddCondition(u"CUENTAS.CTA_ID"_qs, CtaID, coEqual, true);
    // Added after the earlier order was cleared, so this is the only sort in force.
    balances.AddOrderBy(u"VW_CBTES.CBTE_ID, VW_CBTES.CBTE_NRO"_qs, false);
    balances.Open();
}

void TMDC::CloseCbteSaldosImput()
{
    using namespace MDCCallsUnit;
    // Leaves the dataset without filter, conditions or order, so that nothing of this use carries
    // over to the next.
    tbCbteSaldosImput->SetFilter(QString());
    tbCbteSaldosImput->SetFiltered(false);
    tbCbteSaldosImput->ClearConditions();
    tbCbteSaldosImput->ClearOrderBy();
    tbCbteSaldosImput->Close();
}

void TMDC::SetFPValoresFecha(int ValTipoID, TDateTime Fecha)
{
    using namespace MDCCallsUnit;
    // A negative date is ignored without an error, while zero is accepted and written.
    if (!tbFPValores->Active() || Fecha.value() < 0)
        return;
    TClientDataSet& values = *tbFPValores;
    values.DisableControls();
    const auto enable = qScopeGuard([&values] { values.EnableControls(); });
    for (values.First(); !values.Eof(); values.Next()) {
        // A type of 0 or less means every row takes the date.
        if (ValTipoID > 0 && field(values, u"VAL_TIPO_ID")->AsInteger() != ValTipoID)
            continue;
        values.Edit();
        field(values, u"FECHA")->SetAsDateTime(Fecha);
        values.Post();
    }
}

void TMDC::LoadFPValoresFromCta(int PrcID, int CtaID, TDateTime FecCbte, bool Merge, bool SkipChqRechazados)
{
    using namespace MDCCallsUnit;
    // The account states to load come from the process settings, as one value or as a list, and
    // the comparison below is chosen to match.
    const Variant states = GetCbteService().GetPrcFilterIds(PrcID, 6);
    TFBClientDataSet& movements = *tbCtasMovVal;
    TClientDataSet& values = *tbFPValores;
    movements.Close();
    movements.ClearConditions();
    movements.AddCondition(u"CTASMOV.CTA_ID"_qs, CtaID, coEqual, true);
    movements.AddCondition(u"CTASMOV.CTAMOV_EST_ID"_qs, states, states.isArray() ? coInList : coEqual, true);
    values.DisableControls();
    // Registered right after the controls are disabled, so an error while opening or copying
    // cannot leave them disabled. It also closes both source datasets.
    const auto finish = qScopeGuard([this, &values] {
        tbCtasMovVal->Close();
        tbValTipos->Close();
        values.EnableControls();
    });
    movements.Open();
    OpenValTiposByPrc(PrcID);
    // Without Merge the values are rebuilt from nothing. With it, the present rows stay, even
    // those that no longer have a movement.
    if (!Merge)
        tbFPValores->DeleteAll();
    const auto from = [&movements](const char16_t* name) { return field(movements, name)->Value(); };
    for (movements.First(); !movements.Eof(); movements.Next()) {
        const int type = field(movements, u"VAL_TIPO_ID")->AsInteger();
        // Leaves out values of type 3 in state 6, and only when the caller asks for it; other
        // types in that state are still loaded.
        if (SkipChqRechazados && type == 3 && field(movements, u"VAL_EST_ID")->AsInteger() == 6)
            continue;
        // VAL_ID identifies a value across loads. A row found by it keeps its state and its SELEC
        // mark, so a selection already made survives the refresh, while the fields copied below
        // are overwritten.
        if (Merge && values.Locate(u"VAL_ID"_qs, from(u"VAL_ID"))) {
            values.Edit();
        } else {
            values.Append();
            const bool known = tbValTipos->Locate(u"VAL_TIPO_ID"_qs, type);
            // A new row starts in the final state set for its type. If the process does not list
            // the type, the state of the movement is kept.
            field(values, u"VAL_EST_ID")
                ->SetValue(known ? field(*tbValTipos, u"VALEST_FIN_ID")->Value() : from(u"VAL_EST_ID"));
            field(values, u"SELEC")->SetAsString(u"N"_qs);
        }
        // These fields have the same name on both sides, so a new one can be added here only if
        // both datasets have it.
        for (const char16_t* name : {u"VAL_ID", u"VAL_TIPO_ID", u"VAL_TIPO", u"VAL_ESTADO", u"FEC_CD", u"NRO_CHQ",
                                     u"BCO_ID", u"BCO_NRO_CTA", u"BCO_NRO_SUC", u"CP", u"HS_CLERING", u"CTA_MOV_ID",
                                     u"IMPORTE"})
            field(values, name)->SetValue(from(name));
        field(values, u"CTA_ID")->SetAsInteger(CtaID);
        field(values, u"FEC_CBTE")->SetAsDateTime(FecCbte);
        field(values, u"FECHA")->SetValue(from(u"FECHA"));
        const Variant issued = from(u"FEC_EMISION");
        // A movement without an issue date takes its own date instead: with FECHA at 10 May and no
        // FEC_EMISION, both become 10 May.
        field(values, u"FEC_EMISION")->SetValue(issued.isEmptyOrNull() ? from(u"FECHA") : issued);
        // The one copied field whose name differs between the two datasets, which is why it is not
        // in the list above.
        field(values, u"BANCO")->SetValue(from(u"RZ_SOC"));
        field(values, u"CTAMOV_EST_ID")->SetValue(field(*tbValTipos, u"CTAMOV_EST_ID")->Value());
        values.Post();
    }
}
