#pragma once

#include "common/DateTime.h"
#include "common/PackedRecords.h"
#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>
#include <QString>

class IAppServer;
class TClientDataSet;

// The numbered calls of the server's query module rdmMDQ.
enum TRdmMDQCall : int {
    mqGetValTiposSaldos = 2,
    mqGetValTipoDscr = 3,
    mqGetAecEstados = 4,
    mqGetInaesAnexo = 6,
    mqGetValTipoID = 7,
    mqGenInaesAnexo = 9,
    mqIsInaesAnexoGenerado = 10,
    mqCalcSimulCuotas = 11,
};

// The read-only voucher queries: current accounts, vouchers in favour of an
// entity, cheques received, quotas, generation lists for batch processes and
// process logs, and the numbered calls of the server's query module rdmMDQ.
// Its own logic builds the current-account table tbCbteSaldosAux on the
// client, every voucher followed by the imputations that cancelled it, with a
// running balance. The datasets are shared: an open replaces the conditions
// and rows the previous caller left.
class TMDQ : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDQ(QObject* owner = nullptr);
    ~TMDQ() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDQ() { return m_shcMDQ; }
    // The child module's dispatch interface, asked for anew on every call.
    IAppServer& GetServer();

    // The current account of an entity (BzoID 2: a provider) issued between
    // the dates. A failure leaves the rows built so far.
    void FillCbteSaldosAux(int BzoID, int ID, TDateTime FecIni, TDateTime FecFin);
    void CloseCbteSaldosAux();
    // The server's rows that current account is built from (tbCtaCteCbteImput).
    void OpenCtaCteCbteImput(int BzoID, int ID, TDateTime FecIni, TDateTime FecFin);

    void OpenCliCtaCteDet(int CliID, TDateTime FecIni, TDateTime FecFin);
    void CloseCliCtaCteDet();
    void OpenBzoCbtesFavor(int BzoID, int ID, int CtaTipoID, int Signo);
    void CloseBzoCbtesFavor();
    void OpenCliChequesIng(int CliID, TDateTime FecIni, TDateTime FecFin);
    void CloseCliChequesIng();
    // An Empty list leaves the dataset as it is.
    void OpenCliGenCuotas(const Variant& CliIDs);
    void CloseCliGenCuotas();
    void OpenCliCtasGenCbtes(const Variant& CtaIDs);
    void CloseCliCtasGenCbtes();
    void OpenCliAlqGenFact(int CbteID);
    void CloseCliAlqGenFact();
    void OpenCliSrvGenFact(int CbteID);
    void CloseCliSrvGenFact();

    // A data packet of the balances of an account by value kind at the date.
    Variant GetValTiposSaldos(int CtaID, TDateTime Fecha);
    QString GetValTipoDscr(int ValTipoID);
    // A data packet of the states of the economic aids.
    Variant GetAecEstados(TDateTime Fecha1, TDateTime Fecha2, TDateTime Fecha3);
    // A data packet of a government pre-annex of the period.
    Variant GetInaesAnexo(int Anexo, TDateTime Periodo);
    // -1 for a value the server does not know.
    int GetValTipoID(int ValID);
    bool GenInaesAnexo(int Anexo, TDateTime Periodo);
    bool IsInaesAnexoGenerado(int Anexo, TDateTime Periodo);
    // A data packet of the simulated quotas.
    Variant CalcSimulCuotas(const PackedRecords::TCuotaCalcParams& Params);

    TFBClientDataSet* const tbCbteCuotas;
    TFBClientDataSet* const tbAyudaEcon;
    TFBClientDataSet* const tbCbteCtas;
    TFBClientDataSet* const tbCtaCteCbteImput;
    TFBClientDataSet* const tbCbteSaldosAux;
    TFBClientDataSet* const tbCliGenCuotas;
    TFBClientDataSet* const tbBzoPropDefEdit;
    TFBClientDataSet* const tbPrcSecDef;
    TFBClientDataSet* const tbPrcLog;
    TFBClientDataSet* const tbCliCtaCteDet;
    TFBClientDataSet* const tbBzoCbtesFavor;
    TFBClientDataSet* const tbCliCtasGenCbtes;
    TFBClientDataSet* const tbCliAlqGenFact;
    TFBClientDataSet* const tbCliChequesIng;
    TFBClientDataSet* const tbCbteCajeroTrfs;
    TFBClientDataSet* const tbCliSrvGenFact;

private:
    void useProviders();
    void declareFields();
    void declareCurrentAccountFields();
    void wireEvents();
    Variant callMDQ(int DispID, VariantArray Arguments);
    // Reopens a generation list on the ids in Field, unless Ids is Empty.
    static void openInList(TFBClientDataSet& DataSet, const QString& Field, const Variant& Ids);

    TSharedConnection m_shcMDQ;
};

// The calculated fields of the datasets' rows; each acts only while the
// internal calculated fields are computed.
void CbteSaldosAuxCalcFields(TClientDataSet& DataSet);
void CliCtaCteDetCalcFields(TClientDataSet& DataSet);
void BzoCbtesFavorCalcFields(TClientDataSet& DataSet);
void CbteCajeroTrfsCalcFields(TClientDataSet& DataSet);
void BzoPropDefEditCalcFields(TClientDataSet& DataSet);
