#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

#include <functional>

class IAppServer;
class TClientDataSet;

// The numbered calls of rdmMDC that the voucher service makes.
enum TCbteServiceCall : int {
    csGetUsrPcTalonario = 4,
    csIsFeriado = 17,
    csExistsCbteNro = 21,
    csGetCbteLetra = 22,
    csGetPrcCbteDefID = 23,
    csGetMonedaDscr = 25,
    csIsLineaCreditoUsada = 27,
    csGetPrcConfigIDs = 29,
    csCheckConciliacionRango = 30,
    csSaveCbteLiqEdit = 32,
    csIsCtaFechaConciliada = 33,
    csExistsCtaSaldoInicial = 37,
    csExistsCtaMovsAnteriores = 38,
    csGetCbteInfo = 39,
    csIsIvaDiscriminado = 43,
    csIsConvenioUsado = 44,
    csCountConvCbtesSinAprobar = 45,
    csGetPcImprFiscalID = 47,
    csSetCbteNroFiscal = 48,
    csIsChqAecConSaldo = 49,
    csGetTalImprFiscalID = 50,
    csGetUsrPcTalID = 52,
    csCheckCbteLiqImput = 54,
    csGetCbteDefPrcID = 55,
    csFindCliCbteEnPeriodo = 56,
    csCheckProvCbteNro = 57,
    csFindCtaCbteEnFecha = 58,
    csRequestCbteCAE = 65,
    csTestWebServConnect = 66,
    csGetWebServUltCbte = 67,
    csQueryWebServCbte = 68,
    csFindAlqCbteEnPeriodo = 70,
    csGetUsrPcDepIDs = 71,
    csFindCbtesByCampo = 73,
    csHasCliCreditosVigentes = 74,
    csGetProvUltCAI = 76,
    csGetBzoTitularPerID = 78,
    csGetCbteDefID = 81,
    csFindSrvCbteEnPeriodo = 85,
    csGetTasaInt = 87,
    csUpdateCreditoTasa = 88,
    csGetLineaTasaIntDetID = 98,
    csGetUsrPcTalIDByRep = 99,
    csIsTasasActualizadas = 109,
    csAddPrcLogItem = 117,
    csGetBzoCtaDscr = 118,
    csGetCbteCtaDscr = 119,
    csGetCuotaCbteAyudaID = 120,
    csIsCbteValConfirmado = 121,
    csGetStkMinAlert = 122,
    csGenCbteVEP = 123,
};

// The counterparty of a voucher as callers pass it around.
struct TCbteDataRecord
{
    int BzoID = 0;
    int ID = 0;
    QString RzSoc;
    QString NomFantasia;
    int NroDoc = 0;
    QString Cuit;
    QString Codigo;
    int IvaClasifID = 0;
    int ImptoGanClasifID = 0;
    int ImptoSSClasifID = 0;
    int IbTipoID = 0;
    QString ConvMulti = QStringLiteral("N");
};

// Resets every field: kinds and ids 0, texts empty, CONV_MULTI "N".
void InitCbteData(TCbteDataRecord& Data);

// The key of a stored voucher, element by element of the server's reply.
struct TCbteKeyInfo
{
    int CbteDefID = 0;
    int BzoID = 0;
    int CbteTipoID = 0;
    int Extra = 0;
    int CbteID = 0;
    QString Text1;
    QString Text2;
    QString Text3;
};

// The voucher service: small questions to the server's voucher module that
// dialogs and data modules of every subsystem ask. It keeps nothing between
// calls; every call goes to the child module as it is at that moment, and a
// server error reaches the caller unchanged. Ids answered as <= 0 mean none.
class TCbteService
{
public:
    using ServerSource = std::function<IAppServer&()>;
    using PrcLogSource = std::function<TClientDataSet&()>;

    TCbteService(ServerSource Server, PrcLogSource PrcLogs);

    // Books of the session's user at this computer: an array of PC_USR_TAL_ID,
    // anything else meaning none.
    Variant GetPcUsrTalIds(int CbteDefID, const QString& Letra);
    // The same; raises the business error when there is none.
    Variant GetPcUsrTalIdsChecked(int CbteDefID, const QString& Letra);
    // The session's user's assignment of a book at this computer; < 0 none.
    int GetCbtePcUsrTalId(int TalID);
    // < 0: the book prints as by default.
    int GetRepSysPcUsrTalId(int TalID, int RepSysID);

    bool IsFeriado(TDateTime Fecha);
    // Monday to Saturday, not a holiday.
    bool IsDiaHabil(TDateTime Fecha);
    // Monday to Friday, not a holiday.
    bool IsDiaHabilBancario(TDateTime Fecha);
    // The first bank business day on or after Fecha, then Count more.
    TDateTime AddDiasHabiles(TDateTime Fecha, int Count);
    // Fecha when it is a business day, else the next one.
    TDateTime NextDiaHabil(TDateTime Fecha);
    // Fecha when it is a bank business day, else the one before.
    TDateTime PrevDiaHabilBancario(TDateTime Fecha);

    // The voucher holding that number; > 0 means taken.
    int FindCbteNro(int CbteDefID, int PtoVta, int CbteNro, const QString& Letra);
    void CheckCbteNroUnico(int CbteDefID, int PtoVta, int CbteNro, const QString& Letra);

    QString GetCbteLetra(int CbteTipoID, int IvaEmisorID, int IvaReceptorID);
    // "" when the letter follows the counterparty's VAT class.
    QString GetCbteTipoLetra(int CbteTipoID);
    bool DiscriminaIva(int IvaEmisorID, int IvaReceptorID);

    int GetPrcCbteDefId(int PrcID);
    int GetCbteDefId(int CbteID);
    int GetCbteDefPrcId(int CbteDefID);
    // An array of ids, a single id, or Empty/Null when the process restricts nothing.
    Variant GetPrcFilterIds(int PrcID, int Kind);
    QString GetMonedaDescr(int MdaID);
    TCbteKeyInfo GetCbteKey(int CbteID);

    bool IsLineaCreditoUsada(int LnCredID);
    QString GetBzoCtaDscr(int BzoID, int ID, int CbteID);
    // False when the range overlaps another reconciliation of the account.
    bool CheckConciliacionRango(int CbteID, int CtaID, TDateTime FecDesde, TDateTime FecHasta);
    void UpdateCbteLiquidacion(int CbteID, int CbteEstID, TDateTime Fecha, Currency Importe, const Variant& Rows);
    bool IsPeriodoConciliado(int CtaID, TDateTime Fecha);
    QString GetCbteCtaDscr(int CbteID);
    bool ExistsCtaSaldoInicial(int CtaID);
    bool ExistsCtaMovsAnteriores(int CtaID, TDateTime Fecha);
    bool IsConvenioUsado(int BzoID, int ConvID);
    int CountConvCbtesSinAprobar(int CbteDefID, int BzoID, int ID, int ConvID, TDateTime Fecha);
    // -1: the computer is not registered; -2: it has no fiscal printer.
    int GetPcImprFiscalId(const QString& ComputerName);
    void SaveNroFiscal(int CbteID, int TalID, int Nro);
    // <= 0: the book is not fiscal.
    int GetCbteImprFiscalId(int TalID);
    int GetCuotaCbteAyudaId(int CbteID);
    bool AceptaImputVencido(int CbteID);
    bool IsChqAecConSaldo(int ValID);
    bool IsLiqAcumulada(int CbteID);
    int FindCbteGenPeriodo(int CliID, int CbteDefID, int Valor, double Dias, TDateTime Fecha);
    Variant FindCbteProvRepetido(int CbteDefID, int ProvID, int PtoVta, int CbteNro, const QString& Letra,
                                 int CbteID);
    int FindCbteGenCuenta(int CbteDefID, int CtaID, TDateTime Fecha);
    bool HasCreditosVigentes(int CliID, TDateTime Fecha);
    Variant GetProvCbteData(int ProvID, int CbteDefID);
    // [0] true when not authorised, [1] the CAE, [2] the server's message.
    Variant SolicitarCae(int WebServID, int CbteID);
    Variant TestWebServ(int WebServID);
    Variant GetUltimoCbteAutorizado(int WebServID, int AfipCbteTipoID, int PtoVta);
    Variant ConsultarCbteElectr(int WebServID, int AfipCbteTipoID, int PtoVta, int CbteNro);
    int FindFactAlquilerPeriodo(int LiqID, int AlqID, int FactID);
    int FindFactServicioPeriodo(int LiqID, int SrvID, int FactID);
    // The deposits of the session's user at this computer for a deposit profile.
    Variant GetPcUsrDepIds(int PerfilID);
    Variant FindCbtesByClave(const QString& Campo, const Variant& Valor, int Param);
    int GetCtaTitularId(int BzoID, int ID);
    Currency GetTasaPorc(int TasaID, TDateTime Fecha);
    bool ActualizarCredito(int CbteID, int TasaIntID, int Valor, TDateTime Fecha, Currency Capital, Currency Saldo);
    Variant GetStkMinAlert(int CbteID);
    int GetTasaIntDetId(int LnCredID, TDateTime Fecha);
    bool IsTasasActualizadas(int CbteID, TDateTime Fecha);
    int RegistrarVolantePago(int CbteID, TDateTime FecPago);

    // Process-log rows through the voucher data module's log dataset: opened
    // empty, appended to, applied by the writer, then closed.
    void OpenPrcLog();
    void AddPrcLog(int PrcID, int BzoID, int ID, const QString& LogDescripcion, const QString& LogMsg,
                   const QString& IsCompressed = QStringLiteral("N"));
    void AddPrcLogCbte(int PrcID, int BzoID, int ID, const QString& CbteDscr, const QString& CbteClasif,
                       const QString& LogDescripcion, const QString& LogMsg);
    // Drops the rows not applied.
    void ClosePrcLog();
    // The server writes the row itself.
    void AddPrcLogServer(int PrcID, int BzoID, int ID, const QString& Descripcion, const QString& Mensaje, bool Flag);

private:
    Variant call(int DispID, VariantArray Arguments);
    // The session's user id and computer name go after the session id.
    Variant callAsUser(int DispID, VariantArray Arguments);
    static bool isTrue(const Variant& Reply);
    static int toId(const Variant& Reply);
    TDateTime checkedDay(TDateTime Fecha) const;
    TClientDataSet& appendPrcLog(int PrcID, int BzoID, int ID, const QString& LogDescripcion, const QString& LogMsg);

    ServerSource m_server;
    PrcLogSource m_prcLogs;
};

// The program's voucher service, made on first use and kept to exit; it
// reaches the server through the voucher data module.
TCbteService& GetCbteService();
