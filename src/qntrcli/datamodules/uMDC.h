#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "packet/DataPacket.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/CliArtPrecio.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uGenRun.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class IGenVencConfig;
class IAppServer;
class TClientDataSet;
class TMDO;

// The numbered calls of the server's voucher module rdmMDC that the module wraps.
enum TRdmMDCCall : int {
    mcGetChequeraIDByNroChq = 1,
    mcGetCliCuotaCbteID = 5,
    mcExistsChqNro = 7,
    mcConfirmCbteCaja = 8,
    mcGenCbteCtrlFec = 9,
    mcGetCuotaSaldo = 11,
    mcGetCliPlanImporte = 12,
    mcGetCtaTipoSaldo = 13,
    mcGetCondVtaFPagoID = 24,
    mcCalcCbteDet = 40,
    mcCalcCbtePie = 41,
    mcCalcCbteDetDtoRgo = 42,
    mcCountCbteLiqAlqPeriodo = 69,
    mcReleaseChq = 75,
    mcGetAfipCbteTipoID = 77,
    mcSavePrcLog = 79,
    mcGetAfipCbteTipoLetra = 80,
    mcSetCbteEstado = 82,
    mcGetTalonarioProxNro = 83,
    mcCountCbteLiqSrvPeriodo = 84,
    mcFindLegalizacionFact = 90,
    mcNotifyCbteLegCFNA = 93,
    mcGetCbteImputados = 94,
    mcGetCbteImputFecMin = 95,
    mcExistsLegalizacion = 97,
    mcFindCbteByText = 100,
    mcGetCbteAsocData = 101,
    mcGetCbteIDByNro = 102,
    mcAcceptCbteFCE = 104,
    mcScheduleDebitoAut = 111,
    mcSaveDebitoAutResult = 113,
    mcGetDebitoAutFecha = 114,
    mcCancelDebitoAut = 115,
    mcGetLiqDebitos = 116,
    mcCalcCbteDetArtCli = 124,
    mcGetCliCuotasCbteIDs = 125,
    mcGetCbteGrabado = 186,
};

// One dataset of the module: where its rows come from and what it sends.
struct TMDCDataSetDecl
{
    const char16_t* name;
    // Top level: the provider ("" for none); nested: empty, see master.
    const char16_t* provider;
    // A nested detail's master dataset; empty at top level.
    const char16_t* master;
    // "NAME:type,..." with type i (integer), d (date) or v (untyped).
    const char16_t* parameters;
    // The key fields the module flags, ";" between the parts of a composite key.
    const char16_t* key;
};

// Every dataset of the module in its declared order.
const QList<TMDCDataSetDecl>& MDCDataSets();

// The companion packets a voucher save sends beside the voucher's own delta,
// in the order the envelope places them (see TMDC::SaveCbte).
using TCbteData = std::array<Variant, 13>;

// The voucher data module: vouchers, receipts, cash vouchers, payment values,
// balances and imputations, settlements, due dates and voucher books, with
// the calls of the server's voucher module. Dialogs of every business
// subsystem fill these datasets; the events below default, check and pack
// what the server needs.
class TMDC : public TCustomDM
{
    Q_OBJECT

    // Filled while the dataset members below are made, so declared first.
    QHash<QString, TFBClientDataSet*> m_dataSets;

public:
    using ServerSource = std::function<IAppServer&()>;

    explicit TMDC(QObject* owner = nullptr);
    ~TMDC() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDC() { return m_shcMDC; }
    TFBClientDataSet* DataSet(const QString& Name) const;

    // Opens a dataset with no rows from its declared fields, nested details
    // included, keyed as the module flags them (a local packet carries no keys).
    void CreateEmpty(TFBClientDataSet& DataSet);

    // The child module, asked for anew on every call.
    IAppServer& GetServer();
    // Tests put a server of their own in the child module's place.
    void SetServerSource(ServerSource Source) { m_serverSource = std::move(Source); }

    // The article questions the line events ask; the articles module answers
    // them unless a caller puts its own answers here.
    std::function<bool(int ArtID)> IsArtSerial;
    std::function<int(int ArtID)> GetArtClasifID;

    // Saves the datasets in one server transaction; raises the collected
    // reconcile errors when the server rejected any row.
    void ApplyUpdatesMulti(const TFBClientDataSets& DataSets, Variant& OwnerData);
    QString GetValorDscr(TClientDataSet& DataSet);
    // The current line's tax rows from its amount (KeepAmounts: their bases
    // and amounts as typed), then its MONTO_IMPTOS and IMPORTE_TOTAL; a rate's
    // amount is rounded to Decimals, the book's.
    void CalcLiqSrvImptos(bool KeepAmounts, int Decimals = 2);
    static Currency LiqSrvImptoImporte(Currency Alicuota, Currency Base, int Decimals = 2);

    // ---- open and close helpers
    void OpenCbteDefByPrc(int PrcID);
    void CloseCbteDef();
    void OpenValTiposByPrc(int PrcID);
    void CloseValTipos();
    void OpenValTiposLocate(int PrcID, int ValEstEvolID);
    void OpenArtCptosByPrc(int PrcID);
    void CloseArtCptos();
    void OpenArtCptoTotalByPrc(int PrcID);
    void CloseArtCptoTotal();
    void OpenArtLinea(int LnCredID, int ArtID);
    void CloseArtLinea();
    void OpenArtLineaOrdenPago(int LnCredID);
    void CloseArtLineaOrdenPago();
    void OpenLineaCptos(int LnCredID, int ArtID);
    void CloseLineaCptos();
    void OpenCliLineaArt(int CliID);
    void CloseCliLineaArt();
    void OpenCliServicios(int CbteDefID, int CliID, TDateTime Fecha);
    void CloseCliServicios();
    void OpenCbteLiqAlqCptos(int CbteID, int AlquilerID, int CliFactID);
    void CloseCbteLiqAlqCptos();
    void OpenCbteLiqSrv(int CbteID, const Variant& CliServIDs, int CliID);
    void CloseCbteLiqSrv();
    void OpenTasasPeriodo(int TasaIntID, TDateTime FecDesde, TDateTime FecHasta);
    void CloseTasasPeriodo();
    void OpenCreditosForUpd(int LineaID, int CuotaNroIni, TDateTime Fecha);
    void CloseCreditosForUpd();
    void OpenTalonarioByPcUsrTal(int PcUsrTalID);
    void CloseTalonario();
    void OpenTalonarios(const Variant& PcUsrTalIDs, bool LocateDefault);
    void OpenTalonariosByTal(const Variant& PcUsrTalIDs, int TalID);
    void OpenTalonariosByPtoVta(const Variant& PcUsrTalIDs, int PtoVta, bool LocateDefault);

    // ---- numbered calls
    int GetChequeraIDByNroChq(int CtaID, const QString& NroChq);
    int GetCliCuotaCbteID(int CliID, TDateTime Periodo);
    // GetCliCuotaCbteID of a packet of members in one request, in their order.
    VariantArray GetCliCuotasCbteIDs(const Variant& CliIDs, TDateTime Periodo);
    void CheckChqNroNuevo(int ChequeraID, const QString& NroChq);
    // Refused before the call when the user may not operate CtaDstID.
    void ConfirmCbteCaja(int CbteID, int Accion, int CtaDstID);
    // Appends the account to the current value's account rows, read without
    // the permission check.
    void AddFPCta(int CtaID, int CtamovOperID, int CtamovEstID);
    void GenCbteCtrlFec(TDateTime FecIni, TDateTime FecFin, const Variant& CbteTipos);
    // What the member still owes of the fees of Fecha's month; -1 when none.
    Currency GetCuotaSaldo(int CliID, TDateTime Fecha);
    Currency GetCliPlanImporte(int PlanID, TDateTime Fecha);
    Currency GetCtaTipoSaldo(TDateTime Fecha, int CtaTipoID);
    int GetCondVtaFPagoID(int CondVtaID);
    Variant CalcCbteDet(int BzoID, int ArtID, int DepID, int LineKey, int Extra, double Cant, int CantDec,
                        int MetCalcID, Currency Precio, Currency PorcDtoRgo, Currency ImpDtoRgo, Currency DtoRgoFactor,
                        bool Flag);
    Variant CalcCbtePie(const Variant& Det, const Variant& DetImpto, const Variant& DtoRgo, int CantDec, bool Flag1,
                        bool Flag2);
    Variant CalcCbteDetDtoRgo(const Variant& Det, const Variant& DetImpto, Currency DtoRgoFactor, int CantDec);
    // What a client's article line takes when the clerk picks a new article,
    // in one request: the article's taxes and its stock rows in the deposit
    // (the packets prArtImpto and prArtDeposito answer), its price from the
    // client's list or the base list, and the line priced for quantity 1 at
    // that price (CalcCbteDet's reply).
    struct TCbteDetArtCli
    {
        Variant ArtImpto;
        Variant ArtDeposito;
        TCliArtPrecio Precio;
        Variant CbteDet;
        // The article's rows as MDO.tbArticulo reads them at the date asked for.
        Variant Articulo;
    };
    TCbteDetArtCli CalcCbteDetArtCli(int CliID, int ArtID, int DepID, int CantDec, int MetCalcID,
                                     Currency DtoRgoFactor, TDateTime FecEmision);
    int CountCbteLiqAlqPeriodo(TDateTime Fecha);
    bool ReleaseChq(int ValID);
    int GetAfipCbteTipoID(int CbteTipoID, const QString& Letra);
    void SavePrcLog(int PrcID, int Kind, int Param, const QString& Title, const QString& Log, bool Flag,
                    const Variant& Data, bool Flag2);
    QString GetAfipCbteTipoLetra(int AfipCbteTipoID);
    bool SetCbteEstado(int CbteID, int CbteEstID);
    int GetTalonarioProxNro(int TalID, int ResetNroBy, TDateTime Fecha);
    int CountCbteLiqSrvPeriodo(TDateTime Fecha);
    int FindLegalizacionFact(int CliID, const QString& NroLeg, int Param1, int Param2);
    Variant NotifyCbteLegCFNA(int CbteID);
    Variant GetCbteImputados(int CbteID);
    TDateTime GetCbteImputFecMin(int CbteID);
    bool ExistsLegalizacion(const QString& Serie, const QString& Nro);
    int FindCbteByText(const QString& Text, int Param1, const Variant& Filter1, const Variant& Filter2, bool Flag,
                       int Param2);
    Variant GetCbteAsocData(int CbteID);
    int GetCbteIDByNro(int Kind, const Variant& Nro);
    void AcceptCbteFCE(int CbteID, int CbteEstID);
    Variant ScheduleDebitoAut(int LiqID, int ProvIntID, const QString& S1, const QString& S2, const QString& S3,
                              const QString& S4, Currency Importe, TDateTime Fecha, int Cuotas,
                              const QString& Modalidad, const QString& Email);
    void SaveDebitoAutResult(int LiqID, TDateTime Fecha, int Estado, const QString& Resumen, const QString& Log);
    TDateTime GetDebitoAutFecha(int CbteID);
    Variant CancelDebitoAut(int ApiID, int LiqID, const QString& S1, const QString& S2, const QString& S3,
                            const QString& S4, Currency Importe, TDateTime Fecha);
    Variant GetLiqDebitos(int CbteID);
    // The voucher saved under a save key: [CBTE_ID, description], or Null.
    Variant GetCbteGrabado(const QString& ClaveGrab);

    // ---- operations beside the calls
    int GetChequeraIDForNewChq(int CtaID, const QString& NroChq);
    int GetCbteCtrlFecID(int CbteDefID, TDateTime Fecha);
    bool IsCbteDefImputDet(int CbteDefID);
    Currency SumSelected(TClientDataSet& DataSet, const QString& FieldName, bool Flag);
    void ReopenCbteDtoRgo();
    void CloseCbteDtoRgo();
    Currency CalcDtoRgoFactor(int Decimals);
    void ResetCbteSaldos();
    void OpenCbteSaldosImput(int PrcID, int BzoID, int ID, TDateTime FecVenc, int Signo, int CtaID);
    void CloseCbteSaldosImput();
    void SetFPValoresFecha(int ValTipoID, TDateTime Fecha);
    void LoadFPValoresFromCta(int PrcID, int CtaID, TDateTime FecCbte, bool Merge, bool SkipChqRechazados);

    // ---- voucher data operations
    void FillCbteDatosCli(int DomClasifID);
    // The same with the address found among Addresses, read for many persons.
    void FillCbteDatosCli(int DomClasifID, TClientDataSet& Addresses);
    void FillCbteDatosProv();
    void FillCbteDatosSistema();
    void FillCbteDatosBanco();
    void PrepareProvCbte() {}
    // The counterparty record of the current provider of the objects module.
    void FillProvCbteData(int ProvID, TCbteDataRecord& Data);
    void AddCbteDetArt(TClientDataSet& DataSet, int ArtID, Currency Precio);
    void BuildCbteVenc(TClientDataSet& Cbte);
    Currency SpreadSaldosImputDet(Currency Importe);
    Currency SpreadCbteImputDet(Currency Importe);
    void SpreadImporteOverSaldo(TClientDataSet& DataSet, Currency Importe);
    void UpdateSaldoFromImputDet();
    void ClearImputDet();
    void UpdateSaldosImput(bool Imputar);
    void SetImputDetMaxDto(int LnCredID, bool ApplyToLines);
    void CopySaldosToRecImput();
    void BuildRecImputDtoRgo();
    void CopySaldosImputToRecImput();
    void CopySaldosToCbteImput();
    void CopySaldosImputToCbteImput();
    void FillRecPieTotal();
    void UpdateCbtePieTotal();
    // The voucher's footer becomes the one "Total" row of the amount.
    void SetCbtePieTotal(Currency Importe);
    Currency SumPieByBzo(TClientDataSet& DataSet, const QString& FieldName, int BzoID, const Variant& NroOrdenRange,
                         const QString& Del);
    void SaveRecibo();
    void SaveCbte(const TFBClientDataSets& DataSets, const TCbteData& Data);

    // ---- batch voucher generation, one run at a time (uGenRun.h, uMDCGen*.cpp)
    TGenProgressEvent OnCuotasProgress;
    TGenProgressEvent OnServiciosProgress;
    TGenProgressEvent OnCajaAhorroProgress;
    TGenProgressEvent OnFactAlquileresProgress;
    TGenProgressEvent OnFactServiciosProgress;
    // The running generation's log; null between runs.
    TGenLog* GenLog() const { return m_genLog; }
    bool IsGenerating() const { return m_generating; }
    // The running generation leaves after the voucher in hand.
    void StopGeneration() { m_stopRequested = m_generating; }
    bool IsStopRequested() const { return m_stopRequested; }
    // FPagoID 1 cash into CtaID, 2 the member's current account. The members
    // for whom a fee was attempted.
    int GenerateCuotasSociales(int CtaID, int FPagoID, int CondVtaID, TDateTime Periodo, TDateTime FecEmision,
                               const Variant& CliIDs);
    // The new fee's CBTE_ID, 0 when none was saved.
    int BuildCuotaSocial(int CliID, int CtaID, int FPagoID, int CondVtaID, int ConvID, int CliCtaID, int LnCredID,
                         TDateTime Periodo, TDateTime FecEmision);
    // The receipt that pays what is owed of a fee, in cash into CtaID.
    int GenerateReciboCuota(int CliID, int CtaID, int CbteID, TDateTime Fecha);
    int BuildReciboCuota(int CliID, int CtaID, int CbteID, TDateTime Fecha);
    // The service vouchers of a definition for the period, one per member
    // with services of it in force (ConvID 1 or more: only members whose
    // first service is of that agreement; CheckCreditos, for definition 1,
    // only members with loans in force). How many vouchers were saved.
    int GenerateServicios(int CbteDefID, int ConvID, int FPagoID, int CondVtaID, int CajaCtaID, int CbteGrpID,
                          TDateTime Periodo, TDateTime FecEmision, bool CheckCreditos, const Variant& CliIDs);
    // One member's voucher over the services open in tbCliServicios; its
    // CBTE_ID, 0 when none was saved (the reason logged). CtaEstID is the
    // state of the member's account.
    int BuildCbteServicio(int CbteDefID, IGenVencConfig& Config, bool UsaTalonario, const QString& Letra, int CliID,
                          int CajaCtaID, int FPagoID, int CondVtaID, int ConvID, int CliCtaID, int CbteGrpID,
                          TDateTime Periodo, TDateTime FecEmision, TDateTime FecVenc1, TDateTime FecVenc2,
                          int CtaEstID = 1);
    // The savings accounts' interest vouchers of a definition; how many were saved.
    int GenerateCajaAhorro(int CbteDefID, const Variant& CtaIDs, TDateTime Fecha);
    int GenCbtesCtaCA(int CbteDefID, const Variant& CtaIDs, TDateTime Fecha)
    {
        return GenerateCajaAhorro(CbteDefID, CtaIDs, Fecha);
    }
    int BuildCbteCajaAhorro(int CtaID, int CtaMovOperID, int CbteDefID, int TasaIntID, TDateTime Fecha,
                            Currency Importe, Currency PorcInteres);
    // The annulment voucher of a cheque never issued; 1 once saved.
    int AnularChequeNoEmitido(const QString& NroChq, int CtaID, int NroChequera, int ChequeraID, int CbteEstID);
    int AnularChqNoEmitido(const QString& NroChq, int CtaID, int NroChequera, int ChequeraID, int CbteEstID)
    {
        return AnularChequeNoEmitido(NroChq, CtaID, NroChequera, ChequeraID, CbteEstID);
    }
    // Closes a dataset of vouchers (parameter CBTE_ID) and opens it with none.
    void ReopenEmpty(TFBClientDataSet& DataSet) { ReopenEmpty(DataSet, QStringLiteral("CBTE_ID")); }
    // The same for the parameter Key. While a batch run generates vouchers
    // the server's empty set of each dataset is kept from its first opening
    // and loaded again for the next voucher, with the same events, instead of
    // asking the server for the same empty set once per voucher.
    void ReopenEmpty(TFBClientDataSet& DataSet, const QString& Key);
    // One invoice per rent and client of a final rental liquidation, each
    // authorised at once on an electronic book (annulled when refused); the
    // rents that reached the invoice builder. DueDate 0 or less: the last day
    // of the period's month.
    int FacturarLiqAlquileres(int CbteLiqID, int CbteDefID, int CbteGrpID, int PtoVta, int CondVtaID,
                              int PunitTasaID, Currency PunitTasaPorc, TDateTime Periodo, TDateTime FecEmision,
                              TDateTime FecVenc);
    // One invoice per client of a final service liquidation, with one line
    // per service and the taxes the liquidation stored; the same arguments
    // and run as the rents'. The clients that reached the builder.
    int FacturarLiqServicios(int CbteLiqID, int CbteDefID, int CbteGrpID, int PtoVta, int CondVtaID,
                             int PunitTasaID, Currency PunitTasaPorc, TDateTime Periodo, TDateTime FecEmision,
                             TDateTime FecVenc);
    // The saved invoice's CBTE_ID, 0 when none was saved (the reason logged).
    int BuildFacturaServicio(int CbteLiqID, int PtoVta, int CbteDefID, const QString& Letra, int CliID,
                             const Variant& CliServIDs, int CondVtaID, int CtaID, int CbteGrpID, int PunitTasaID,
                             Currency PunitTasaPorc, bool DiscriminaIva, TDateTime Periodo, TDateTime FecEmision,
                             TDateTime FecVenc, bool KeepImptos);
    // The saved invoice's CBTE_ID, 0 when none was saved (the reason logged).
    int BuildFacturaAlquiler(int CbteLiqID, int PtoVta, int CbteDefID, const QString& Letra, int CliID,
                             int AlquilerID, int CondVtaID, int CtaID, int CbteGrpID, int PunitTasaID,
                             Currency PunitTasaPorc, bool DiscriminaIva, TDateTime Periodo, TDateTime FecEmision,
                             TDateTime FecVenc);

    // ---- the save envelopes the before-apply handlers send
    Variant CbteEnvelope();
    Variant ReciboEnvelope();
    Variant CbteCajaEnvelope();

    // Vouchers
    TFBClientDataSet* const tbCbte;
    TFBClientDataSet* const tbCbteDet;
    TFBClientDataSet* const tbCbteDetImpto;
    TFBClientDataSet* const tbStockMov;
    TFBClientDataSet* const tbCbteStock;
    TFBClientDataSet* const tbCbtePie;
    TFBClientDataSet* const tbCbteCbte;
    TFBClientDataSet* const tbCbteDatos;
    TFBClientDataSet* const tbCbteNotas;
    TFBClientDataSet* const tbCbteImagen;
    TFBClientDataSet* const tbCbteGtias;
    TFBClientDataSet* const tbCbteDtoRgo;
    TFBClientDataSet* const tbCbteAux;
    TFBClientDataSet* const tbCbteAuxDet;
    TFBClientDataSet* const tbCbteAuxDetImpto;
    TFBClientDataSet* const tbCbteAuxPie;
    TFBClientDataSet* const tbCbteCuota;
    TFBClientDataSet* const tbCbteLeg;
    TFBClientDataSet* const tbCbteRever;
    TFBClientDataSet* const tbCbteRetenc;
    TFBClientDataSet* const tbCbteRetencDet;
    TFBClientDataSet* const tbCbteRet;
    TFBClientDataSet* const tbCbteRetDet;
    TFBClientDataSet* const tbCbteDeducDet;
    TFBClientDataSet* const tbCbteDeducDetImpto;
    TFBClientDataSet* const tbCbteDetCbteRel;
    TFBClientDataSet* const tbCbteUpd;
    TFBClientDataSet* const tbCbteRelUpd;
    TFBClientDataSet* const tbCbteEdit;
    TFBClientDataSet* const tbCbteEditar;
    TFBClientDataSet* const tbCbteDetEditar;
    TFBClientDataSet* const tbVwCbtes;
    TFBClientDataSet* const tbCbtesDetGrup;
    // Due dates
    TFBClientDataSet* const tbCbteVenc;
    TFBClientDataSet* const tbCbteVencDet;
    TFBClientDataSet* const tbCbteCancelVenc;
    TFBClientDataSet* const tbCbteCancelVencDet;
    // Receipts
    TFBClientDataSet* const tbRecibo;
    TFBClientDataSet* const tbRecPie;
    TFBClientDataSet* const tbRecImput;
    TFBClientDataSet* const tbRecImputDet;
    TFBClientDataSet* const tbRecDet;
    TFBClientDataSet* const tbRecImputDtoRgo;
    // Cash vouchers
    TFBClientDataSet* const tbCbteCaja;
    TFBClientDataSet* const tbCbteCajaDet;
    TFBClientDataSet* const tbCbteCajaPie;
    // Values and accounts
    TFBClientDataSet* const tbFPValores;
    TFBClientDataSet* const tbFPCtas;
    TFBClientDataSet* const tbFPCptos;
    TFBClientDataSet* const tbFPCptosAux;
    TFBClientDataSet* const tbValTipos;
    TFBClientDataSet* const tbChqByEst;
    TFBClientDataSet* const tbCtasMovVal;
    TFBClientDataSet* const tbCtasMovTrj;
    TFBClientDataSet* const tbCtasMovConc;
    TFBClientDataSet* const tbCbteBcoConcil;
    // Balances and imputations
    TFBClientDataSet* const tbCbteSaldos;
    TFBClientDataSet* const tbCbteImputDet;
    TFBClientDataSet* const tbCbteImputVencDet;
    TFBClientDataSet* const tbCbteSaldosImput;
    TFBClientDataSet* const tbCbteSaldosImputDet;
    TFBClientDataSet* const tbCbte_Imput;
    TFBClientDataSet* const tbCbte_ImputDet;
    TFBClientDataSet* const tbCbtesAecImputDet;
    // Settlements
    TFBClientDataSet* const tbCbteLiquidacion;
    TFBClientDataSet* const tbCbteLiqAlq;
    TFBClientDataSet* const tbCbteLiqAlqCptos;
    TFBClientDataSet* const tbCbteLiqBco;
    TFBClientDataSet* const tbCbteLiqTrj;
    TFBClientDataSet* const tbCbteLiqFF;
    TFBClientDataSet* const tbCbteSaldosFF;
    TFBClientDataSet* const tbCbteLiqReint;
    TFBClientDataSet* const tbCbteSaldosReint;
    TFBClientDataSet* const tbCbteLiqSrv;
    TFBClientDataSet* const tbCbteLiqSrvImpto;
    // Definitions, books, articles and rates
    TFBClientDataSet* const tbCbteDef;
    TFBClientDataSet* const tbTalonario;
    TFBClientDataSet* const tbArtCptos;
    TFBClientDataSet* const tbArtCptoTotal;
    TFBClientDataSet* const tbArtLinea;
    TFBClientDataSet* const tbLineaCptos;
    TFBClientDataSet* const tbLineaCptosImptos;
    TFBClientDataSet* const tbCliLineaArt;
    TFBClientDataSet* const tbCliServicios;
    TFBClientDataSet* const tbCbteCtrlFec;
    TFBClientDataSet* const tbTasasPeriodo;
    // Credits
    TFBClientDataSet* const tbAyudasEcon;
    TFBClientDataSet* const tbAyudasDet;
    TFBClientDataSet* const tbCbtesAEC;
    TFBClientDataSet* const tbCreditosForUpd;
    TFBClientDataSet* const tbCliPresup;
    // Process logs
    TFBClientDataSet* const tbPrcLogs;
    TFBClientDataSet* const tbCbtePrcLogs;

private:
    TFBClientDataSet* make(const char16_t* name);
    void declareDataSets();
    void useArticlesModule();
    void declareFields();
    void flagKeys(TFBClientDataSet& DataSet);
    void wireEvents();
    void wireValueEvents();
    void wireImputationEvents();
    void wireDisplayEvents();
    void wireEnvelopes();
    Variant callMDC(int DispID, VariantArray Arguments);
    TMDO& mdo();
    // Serial of a line's article, asked once per article while tbCbte is open.
    bool articleIsSerial(int ArtID);
    void copyToImputRows(TClientDataSet& Imput, TClientDataSet& ImputDet, TClientDataSet& Header);
    void copySaldosImputTo(TClientDataSet& Imput, TClientDataSet& ImputDet, TClientDataSet& Header);
    void writePieTotal(TClientDataSet& Pie, Currency Importe);
    Currency spreadOverLines(TClientDataSet& Lines, Currency Importe, Currency HeaderBalance);

    friend class TGenRun;
    void beginGeneration()
    {
        m_generating = true;
        m_stopRequested = false;
        forgetRunReads();
    }
    void endGeneration()
    {
        m_generating = false;
        m_stopRequested = false;
        m_genLog = nullptr;
        forgetRunReads();
    }
    void forgetRunReads()
    {
        m_emptySets.clear();
        m_serialByArticle.clear();
    }
    void setGenLog(TGenLog* Log) { m_genLog = Log; }
    bool m_generating = false;
    bool m_stopRequested = false;
    TGenLog* m_genLog = nullptr;

    TSharedConnection m_shcMDC;
    ServerSource m_serverSource;
    QHash<int, bool> m_serialByArticle;
    // ReopenEmpty's empty sets during a batch run.
    QHash<const TClientDataSet*, DataPacket> m_emptySets;
};

// True when First <= Value <= Last, First and Last being the first and the
// last element of Values; the elements between are not looked at.
bool IntInArray(const Variant& Values, int Value);

// The sum of SaldoFinal over the surcharge lines (ART_DTO_RGO_ID 2) of
// tbCbteImputDet; the cursor stays where it was.
Currency SumImputDetSaldoRgo();
// Whether the current imputation line earns its discount: only a payment
// that takes the whole line does.
bool ImputDetGanaDto(TClientDataSet& Detail);

// The voucher module of the running program; raises when there is none.
TMDC& MDC();
