/*
 * Puts typed questions about vouchers, business days, credits and process logs to the server and
 * turns its Variant replies into ids, flags, texts and amounts. A request goes through call, which
 * puts the session id in front, or first through callAsUser, which adds the user and the computer.
 * Arguments are positional, so their order is part of the agreement with the server. Many replies
 * then pass through toId or isTrue; others come back raw. Log entries gather in a shared client
 * dataset, except those of AddPrcLogServer, which go straight to the server.
 */
#include "qntrcli/datamodules/uCbteService.h"

#include "common/CliError.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"

// Assigning a fresh record takes every value from the struct's member initialisers, so a field
// added there is reset here too.
void InitCbteData(TCbteDataRecord& Data)
{
    Data = TCbteDataRecord();
}

TCbteService::TCbteService(ServerSource Server, PrcLogSource PrcLogs)
    : m_server(std::move(Server))
    , m_prcLogs(std::move(PrcLogs))
{
}

// Arguments is taken by value, so putting the session id in front leaves the caller's list as it
// was. Each server request of this class ends here; adding the session id anywhere else would
// shift all positions by one.
Variant TCbteService::call(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return m_server().Call(DispID, Arguments);
}

Variant TCbteService::callAsUser(int DispID, VariantArray Arguments)
{
    // Prepending builds the list back to front, so the computer goes in before the user. With {7,
    // "A"} the server finally gets session id, user id, computer name, 7, "A".
    Arguments.prepend(UserSession().LoginInfo.ComputerName);
    Arguments.prepend(UserSession().UsrID);
    return call(DispID, std::move(Arguments));
}

bool TCbteService::isTrue(const Variant& Reply)
{
    return !Reply.isEmptyOrNull() && Reply.toBool();
}

// Turns no answer into -1 and passes other numbers through, 0 and negatives included, so callers
// test for > 0 rather than compare with -1.
int TCbteService::toId(const Variant& Reply)
{
    return Reply.isEmptyOrNull() ? -1 : Reply.toInt();
}

Variant TCbteService::GetPcUsrTalIds(int CbteDefID, const QString& Letra)
{
    return callAsUser(csGetUsrPcTalonario, {CbteDefID, Letra});
}

Variant TCbteService::GetPcUsrTalIdsChecked(int CbteDefID, const QString& Letra)
{
    const Variant ids = GetPcUsrTalIds(CbteDefID, Letra);
    if (!ids.isArray())
        RaiseCliError(QStringLiteral("No existe un talonario asignado para este comprobante."));
    return ids;
}

int TCbteService::GetCbtePcUsrTalId(int TalID)
{
    return toId(callAsUser(csGetUsrPcTalID, {TalID}));
}

int TCbteService::GetRepSysPcUsrTalId(int TalID, int RepSysID)
{
    return toId(callAsUser(csGetUsrPcTalIDByRep, {TalID, RepSysID}));
}

bool TCbteService::IsFeriado(TDateTime Fecha)
{
    // The day goes out without its time, and any number above 0 in the reply makes it a holiday.
    return call(csIsFeriado, {checkedDay(Fecha)}).toInt() > 0;
}

// An empty date box gives 0; no calendar question has an answer for it.
TDateTime TCbteService::checkedDay(TDateTime Fecha) const
{
    // A value below 1 holds no whole day, so 0.75, a time alone, is refused just like 0. A value
    // of 45000.75 passes and comes back as 45000.
    if (Fecha.value() < 1)
        RaiseCliError(QStringLiteral("Debe indicar una fecha para calcular los días hábiles."));
    return Fecha.datePart();
}

bool TCbteService::IsDiaHabil(TDateTime Fecha)
{
    // ISO weekdays run from 1 for Monday to 7 for Sunday. The weekday is tested first, so a Sunday
    // is answered without asking the server.
    return checkedDay(Fecha).dayOfWeekIso() != 7 && !IsFeriado(Fecha);
}

bool TCbteService::IsDiaHabilBancario(TDateTime Fecha)
{
    const int weekday = checkedDay(Fecha).dayOfWeekIso();
    // Saturday, 6, is where this parts from IsDiaHabil: one that is no holiday counts as a
    // business day there but not here.
    return weekday != 6 && weekday != 7 && !IsFeriado(Fecha);
}

TDateTime TCbteService::AddDiasHabiles(TDateTime Fecha, int Count)
{
    TDateTime day = checkedDay(Fecha);
    // The start is moved to a bank day before counting, so that move uses up none of Count. With
    // no holidays, a Saturday and Count 1 give Monday here and Tuesday at the end; Count 0 or less
    // gives Monday.
    while (!IsDiaHabilBancario(day))
        day = day.addDays(1);
    for (int added = 0; added < Count; ++added) {
        day = day.addDays(1);
        // A counted day must itself be a bank day: from a Friday the step lands on Saturday and
        // goes on to Monday, still as one. Every weekday tried costs a server request, so a large
        // Count is slow.
        while (!IsDiaHabilBancario(day))
            day = day.addDays(1);
    }
    return day;
}

TDateTime TCbteService::NextDiaHabil(TDateTime Fecha)
{
    TDateTime day = checkedDay(Fecha);
    while (!IsDiaHabil(day))
        day = day.addDays(1);
    return day;
}

TDateTime TCbteService::PrevDiaHabilBancario(TDateTime Fecha)
{
    TDateTime day = checkedDay(Fecha);
    // Walks backwards, so a Sunday gives the Friday before, or the Thursday if that Friday is a
    // holiday.
    while (!IsDiaHabilBancario(day))
        day = day.addDays(-1);
    return day;
}

int TCbteService::FindCbteNro(int CbteDefID, int PtoVta, int CbteNro, const QString& Letra)
{
    return toId(call(csExistsCbteNro, {CbteDefID, PtoVta, CbteNro, Letra}));
}

void TCbteService::CheckCbteNroUnico(int CbteDefID, int PtoVta, int CbteNro, const QString& Letra)
{
    // No answer arrives as -1 and, like 0, leaves the number free; an id above 0 raises the error.
    if (FindCbteNro(CbteDefID, PtoVta, CbteNro, Letra) > 0)
        RaiseCliErrorFmt(QStringLiteral("Ya existe un comprobante con el número %d-%d-%s"), {PtoVta, CbteNro, Letra});
}

QString TCbteService::GetCbteLetra(int CbteTipoID, int IvaEmisorID, int IvaReceptorID)
{
    const Variant letter = call(csGetCbteLetra, {CbteTipoID, IvaEmisorID, IvaReceptorID});
    return letter.isEmptyOrNull() ? QString() : letter.toString();
}

QString TCbteService::GetCbteTipoLetra(int CbteTipoID)
{
    // Passing 0 for both VAT classes asks about the voucher type alone.
    return GetCbteLetra(CbteTipoID, 0, 0);
}

bool TCbteService::DiscriminaIva(int IvaEmisorID, int IvaReceptorID)
{
    return isTrue(call(csIsIvaDiscriminado, {IvaEmisorID, IvaReceptorID}));
}

int TCbteService::GetPrcCbteDefId(int PrcID)
{
    return toId(call(csGetPrcCbteDefID, {PrcID}));
}

int TCbteService::GetCbteDefId(int CbteID)
{
    return toId(call(csGetCbteDefID, {CbteID}));
}

int TCbteService::GetCbteDefPrcId(int CbteDefID)
{
    return toId(call(csGetCbteDefPrcID, {CbteDefID}));
}

Variant TCbteService::GetPrcFilterIds(int PrcID, int Kind)
{
    return call(csGetPrcConfigIDs, {PrcID, Kind});
}

QString TCbteService::GetMonedaDescr(int MdaID)
{
    const Variant name = call(csGetMonedaDscr, {MdaID});
    return name.isEmptyOrNull() ? QString() : name.toString();
}

TCbteKeyInfo TCbteService::GetCbteKey(int CbteID)
{
    const Variant reply = call(csGetCbteInfo, {CbteID});
    TCbteKeyInfo key;
    // Reads an element by position and gives an empty Variant when the reply is no array or is too
    // short, so no index goes past its end. Positions 0 to 7 follow the server's order.
    const auto item = [&reply](int index) { return reply.isArray() && index < reply.count() ? reply[index] : Variant(); };
    key.CbteDefID = item(0).toInt();
    key.BzoID = item(1).toInt();
    key.CbteTipoID = item(2).toInt();
    key.Extra = item(3).toInt();
    key.CbteID = item(4).toInt();
    key.Text1 = item(5).toString();
    key.Text2 = item(6).toString();
    key.Text3 = item(7).toString();
    return key;
}

bool TCbteService::IsLineaCreditoUsada(int LnCredID)
{
    return isTrue(call(csIsLineaCreditoUsada, {LnCredID}));
}

QString TCbteService::GetBzoCtaDscr(int BzoID, int ID, int CbteID)
{
    return call(csGetBzoCtaDscr, {BzoID, ID, CbteID}).toString();
}

// The server takes the dates first.
bool TCbteService::CheckConciliacionRango(int CbteID, int CtaID, TDateTime FecDesde, TDateTime FecHasta)
{
    return isTrue(call(csCheckConciliacionRango, {FecDesde, FecHasta, CbteID, CtaID}));
}

void TCbteService::UpdateCbteLiquidacion(int CbteID, int CbteEstID, TDateTime Fecha, Currency Importe,
                                         const Variant& Rows)
{
    // The reply is not looked at: a save that fails can reach the caller only as an error thrown
    // by the call.
    call(csSaveCbteLiqEdit, {CbteID, CbteEstID, Fecha, Importe, Rows});
}

// The server takes the date first.
bool TCbteService::IsPeriodoConciliado(int CtaID, TDateTime Fecha)
{
    return isTrue(call(csIsCtaFechaConciliada, {Fecha, CtaID}));
}

QString TCbteService::GetCbteCtaDscr(int CbteID)
{
    return call(csGetCbteCtaDscr, {CbteID}).toString();
}

bool TCbteService::ExistsCtaSaldoInicial(int CtaID)
{
    return isTrue(call(csExistsCtaSaldoInicial, {CtaID}));
}

bool TCbteService::ExistsCtaMovsAnteriores(int CtaID, TDateTime Fecha)
{
    return isTrue(call(csExistsCtaMovsAnteriores, {CtaID, Fecha}));
}

bool TCbteService::IsConvenioUsado(int BzoID, int ConvID)
{
    return isTrue(call(csIsConvenioUsado, {BzoID, ConvID}));
}

int TCbteService::CountConvCbtesSinAprobar(int CbteDefID, int BzoID, int ID, int ConvID, TDateTime Fecha)
{
    return call(csCountConvCbtesSinAprobar, {CbteDefID, BzoID, ID, ConvID, Fecha}).toInt();
}

int TCbteService::GetPcImprFiscalId(const QString& ComputerName)
{
    return call(csGetPcImprFiscalID, {ComputerName}).toInt();
}

void TCbteService::SaveNroFiscal(int CbteID, int TalID, int Nro)
{
    call(csSetCbteNroFiscal, {CbteID, TalID, Nro});
}

int TCbteService::GetCbteImprFiscalId(int TalID)
{
    return toId(call(csGetTalImprFiscalID, {TalID}));
}

int TCbteService::GetCuotaCbteAyudaId(int CbteID)
{
    return toId(call(csGetCuotaCbteAyudaID, {CbteID}));
}

bool TCbteService::AceptaImputVencido(int CbteID)
{
    return isTrue(call(csIsCbteValConfirmado, {CbteID}));
}

bool TCbteService::IsChqAecConSaldo(int ValID)
{
    return isTrue(call(csIsChqAecConSaldo, {ValID}));
}

bool TCbteService::IsLiqAcumulada(int CbteID)
{
    return isTrue(call(csCheckCbteLiqImput, {CbteID}));
}

int TCbteService::FindCbteGenPeriodo(int CliID, int CbteDefID, int Valor, double Dias, TDateTime Fecha)
{
    return toId(call(csFindCliCbteEnPeriodo, {CliID, CbteDefID, Valor, Dias, Fecha}));
}

Variant TCbteService::FindCbteProvRepetido(int CbteDefID, int ProvID, int PtoVta, int CbteNro, const QString& Letra,
                                           int CbteID)
{
    return call(csCheckProvCbteNro, {CbteDefID, ProvID, PtoVta, CbteNro, Letra, CbteID});
}

int TCbteService::FindCbteGenCuenta(int CbteDefID, int CtaID, TDateTime Fecha)
{
    return toId(call(csFindCtaCbteEnFecha, {CbteDefID, CtaID, Fecha}));
}

bool TCbteService::HasCreditosVigentes(int CliID, TDateTime Fecha)
{
    return isTrue(call(csHasCliCreditosVigentes, {CliID, Fecha}));
}

Variant TCbteService::GetProvCbteData(int ProvID, int CbteDefID)
{
    return call(csGetProvUltCAI, {ProvID, CbteDefID});
}

// The server takes the web service as a 16-bit integer.
Variant TCbteService::SolicitarCae(int WebServID, int CbteID)
{
    return call(csRequestCbteCAE, {static_cast<qint16>(WebServID), CbteID});
}

Variant TCbteService::TestWebServ(int WebServID)
{
    return call(csTestWebServConnect, {WebServID});
}

Variant TCbteService::GetUltimoCbteAutorizado(int WebServID, int AfipCbteTipoID, int PtoVta)
{
    return call(csGetWebServUltCbte, {WebServID, AfipCbteTipoID, PtoVta});
}

Variant TCbteService::ConsultarCbteElectr(int WebServID, int AfipCbteTipoID, int PtoVta, int CbteNro)
{
    return call(csQueryWebServCbte, {WebServID, AfipCbteTipoID, PtoVta, CbteNro});
}

int TCbteService::FindFactAlquilerPeriodo(int LiqID, int AlqID, int FactID)
{
    return toId(call(csFindAlqCbteEnPeriodo, {LiqID, AlqID, FactID}));
}

int TCbteService::FindFactServicioPeriodo(int LiqID, int SrvID, int FactID)
{
    return toId(call(csFindSrvCbteEnPeriodo, {LiqID, SrvID, FactID}));
}

Variant TCbteService::GetPcUsrDepIds(int PerfilID)
{
    return callAsUser(csGetUsrPcDepIDs, {PerfilID});
}

Variant TCbteService::FindCbtesByClave(const QString& Campo, const Variant& Valor, int Param)
{
    return call(csFindCbtesByCampo, {Campo, Valor, Param});
}

int TCbteService::GetCtaTitularId(int BzoID, int ID)
{
    return toId(call(csGetBzoTitularPerID, {BzoID, ID}));
}

Currency TCbteService::GetTasaPorc(int TasaID, TDateTime Fecha)
{
    const Variant rate = call(csGetTasaInt, {TasaID, Fecha});
    // A missing rate gives 0, so callers cannot tell it from a rate that really is 0.
    return rate.isEmptyOrNull() ? Currency() : rate.toCurrency();
}

bool TCbteService::ActualizarCredito(int CbteID, int TasaIntID, int Valor, TDateTime Fecha, Currency Capital,
                                     Currency Saldo)
{
    return isTrue(call(csUpdateCreditoTasa, {CbteID, TasaIntID, Valor, Fecha, Capital, Saldo}));
}

// The server wants the user after the voucher.
Variant TCbteService::GetStkMinAlert(int CbteID)
{
    // callAsUser does not fit here: it would put the user before the voucher and add the computer
    // name.
    return call(csGetStkMinAlert, {CbteID, UserSession().UsrID});
}

int TCbteService::GetTasaIntDetId(int LnCredID, TDateTime Fecha)
{
    return toId(call(csGetLineaTasaIntDetID, {LnCredID, Fecha}));
}

bool TCbteService::IsTasasActualizadas(int CbteID, TDateTime Fecha)
{
    return isTrue(call(csIsTasasActualizadas, {CbteID, Fecha}));
}

int TCbteService::RegistrarVolantePago(int CbteID, TDateTime FecPago)
{
    return toId(call(csGenCbteVEP, {CbteID, FecPago}));
}

void TCbteService::OpenPrcLog()
{
    TClientDataSet& logs = m_prcLogs();
    // Closing first lets the new key take effect on the next Open. It also throws away the rows in
    // the set, so calling this in the middle of a run loses entries not yet applied.
    logs.Close();
    // No stored row has key -1: the set opens empty, ready for appending.
    logs.Params().ParamByName(QStringLiteral("PRC_LOG_ID")).SetAsInteger(-1);
    logs.Open();
}

// Starts a row with the columns both kinds of log entry share and leaves it unposted. The caller
// adds its own columns through the returned dataset and then has to call Post.
TClientDataSet& TCbteService::appendPrcLog(int PrcID, int BzoID, int ID, const QString& LogDescripcion,
                                           const QString& LogMsg)
{
    TClientDataSet& logs = m_prcLogs();
    // Opens only a closed set; reopening an active one would drop the entries gathered so far.
    if (!logs.Active())
        OpenPrcLog();
    logs.Append();
    logs.FieldByName(QStringLiteral("PRC_ID"))->SetAsInteger(PrcID);
    logs.FieldByName(QStringLiteral("BZO_ID"))->SetAsInteger(BzoID);
    logs.FieldByName(QStringLiteral("ID"))->SetAsInteger(ID);
    logs.FieldByName(QStringLiteral("LOG_DESCRIPCION"))->SetAsString(LogDescripcion);
    logs.FieldByName(QStringLiteral("LOG_MSG"))->SetAsString(LogMsg);
    logs.FieldByName(QStringLiteral("USR_ID"))->SetAsInteger(UserSession().UsrID);
    return logs;
}

void TCbteService::AddPrcLog(int PrcID, int BzoID, int ID, const QString& LogDescripcion, const QString& LogMsg,
                             const QString& IsCompressed)
{
    TClientDataSet& logs = appendPrcLog(PrcID, BzoID, ID, LogDescripcion, LogMsg);
    logs.FieldByName(QStringLiteral("IS_COMPRESSED"))->SetAsString(IsCompressed);
    // Post stores the row in the client dataset only; nothing in this class applies it to the
    // server.
    logs.Post();
}

void TCbteService::AddPrcLogCbte(int PrcID, int BzoID, int ID, const QString& CbteDscr, const QString& CbteClasif,
                                 const QString& LogDescripcion, const QString& LogMsg)
{
    TClientDataSet& logs = appendPrcLog(PrcID, BzoID, ID, LogDescripcion, LogMsg);
    logs.FieldByName(QStringLiteral("CBTE_DSCR"))->SetAsString(CbteDscr);
    logs.FieldByName(QStringLiteral("CBTE_CLASIF"))->SetAsString(CbteClasif);
    logs.Post();
}

void TCbteService::ClosePrcLog()
{
    m_prcLogs().Close();
}

void TCbteService::AddPrcLogServer(int PrcID, int BzoID, int ID, const QString& Descripcion, const QString& Mensaje,
                                   bool Flag)
{
    // Goes past the client dataset, so it needs no OpenPrcLog and leaves gathered rows alone.
    call(csAddPrcLogItem, {PrcID, BzoID, ID, UserSession().UsrID, Descripcion, Mensaje, Flag});
}

TCbteService& GetCbteService()
{
    // The lambdas ask MDC() at every use instead of keeping its server or dataset, so a module
    // created again later is still reached.
    static TCbteService service([]() -> IAppServer& { return MDC().GetServer(); },
                                []() -> TClientDataSet& { return *MDC().tbPrcLogs; });
    return service;
}
