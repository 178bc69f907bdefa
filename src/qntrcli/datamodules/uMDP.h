#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>

class IAppServer;
class TClientDataSet;

// The numbered calls of the server's persons module rdmMDP.
enum TRdmMDPCall : int {
    mpGetPerIDByCuit = 3,
    mpGetNextNroFza = 4,
    mpGetNextCodProv = 5,
    mpGetNextCodEmp = 6,
    mpGetCliRzSoc = 7,
    mpGetEmpRzSoc = 8,
    mpGetNextCodCli = 10,
    mpSetCtasTasaInt = 11,
    mpIsPerInServicios = 12,
    mpFindAfiByGrpFliar = 13,
    mpGetLastProvID = 14,
    mpAddArtProv = 15,
    mpGetPerRzSoc = 16,
    mpGetUifNivelRgo = 17,
    mpGetUifMatrizOpcReq = 18,
    mpSaveCliUifMatriz = 19,
    mpIsCliServLiquidado = 20,
    mpSavePersonaPerfil = 23,
    mpGetPerViewData = 24,
    mpExistsCuit = 25,
    mpAddSyncQueue = 26,
    mpGetCliIDByClave = 27,
};

// A period of a client's plan; -1 ids when there is none.
struct TCliPLan
{
    int CLI_PLAN_ID = -1;
    TDateTime FEC_INI;
    TDateTime FEC_FIN;
    int PLAN_ID = -1;
    QString PLAN_NOMBRE;
    QString COD_CLI;
    QString NRO_RESOLUCION;
    QString NOTA;
};

struct TCliEstado
{
    int CLI_ESTADO_ID = -1;
    TDateTime FEC_INI;
    TDateTime FEC_FIN;
    int CLI_EST_ID = -1;
    QString ESTADO;
};

struct TConvRec
{
    int CONV_ID = -1;
    QString CONV_DSCR;
};

// Dialog modes BuildCodCli distinguishes.
inline constexpr int CodCliInsertMode = 1;
inline constexpr int CodCliEditMode = 2;

// The persons module: a person with its sub-records, the roles it takes
// (clients and members with their nested rows, providers, companies, staff,
// bank branches), accounts and images of an entity, the client's plan and
// state histories read on the client, the client code, and the save of a
// person with its role in one server transaction.
// The stored columns of every row of Rows, whatever its filter, as a
// standalone data packet; Null when Rows is closed.
Variant RowsPacket(TClientDataSet& Rows);

class TMDP : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDP(QObject* owner = nullptr);
    ~TMDP() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDP() { return m_shcMDP; }

    // ---- numbered calls
    int GetPerIDByCuit(const QString& Cuit);
    int GetNextNroFza();
    QString GetNextCodProv();
    QString GetNextCodEmp();
    QString GetCliRzSoc(int CliID);
    QString GetEmpRzSoc(int EmpID);
    QString GetNextCodCli(int PlanTalID, int CliTipoID);
    int SetCtasTasaInt(int TasaIntID, const Variant& CtaIDs);
    bool IsPerInServicios(int PerID);
    Variant FindAfiByGrpFliar(int PerID, bool GrpFliar, bool Vigentes);
    int GetLastProvID();
    void AddArtProv(int ArtID, int ProvID);
    QString GetPerRzSoc(int PerID);
    int GetUifNivelRgo(int UifMatrizID, double Puntaje);
    int GetUifMatrizOpcReq(int UifMatrizID);
    int SaveCliUifMatriz(int CliID, int UifMatrizID, int NivelRgoID, double Puntaje, TDateTime Fecha,
                         const QString& Nota, const Variant& Factores);
    bool IsCliServLiquidado(int CliServID);
    int SavePersonaPerfil(int PerID, int PerPerfilID, Currency Monto, TDateTime Fecha, const QString& Nota,
                          const Variant& Atributos);
    Variant GetPerViewData(const QString& SqlText, int BzoID, int ID, TDateTime Fecha);
    bool ExistsCuit(int BzoID, int PerID, const QString& Cuit);
    void AddSyncQueue(const QString& Tabla, int ID, const QString& Operacion, int Tipo);
    int GetCliIDByClave(const QString& Clave, const QString& Valor);

    // Saves the datasets in one server transaction. With RaiseErrors the
    // rows the server refused are raised as one business error; without it
    // the save ends in a silent abort. Either way every change stays pending.
    void ApplyUpdatesMulti(const TFBClientDataSets& DataSets, bool RaiseErrors, Variant& OwnerData);

    // ---- guarantees
    void OpenGaranteDe(int PerID, int CliIDExcluir);
    void CloseGaranteDe();
    void GetGaranteDeText(int PerID, int CliIDExcluir, QString& Text);

    // ---- plan and state histories (never moving tbCliPlanes or tbCliEstados)
    void GetCliPlanFirst(int CliID, TCliPLan& Plan);
    void GetCliPlanPrev(int CliID, TCliPLan& Plan);
    void GetCliPlanCurrent(int CliID, TCliPLan& Plan);
    void GetCliEstadoPrev(int CliID, TCliEstado& Estado);
    void GetCliEstadoCurrent(int CliID, TCliEstado& Estado);
    void MarkCliPlanUpdCod(int CliPlanID);
    void SetClienteFromPlan();
    void SyncPlanCodCli();
    void SetCliFecAltaFromPlan();
    void SetCliFecBajaFromPlan();
    void SetClienteFromEstado();

    // ---- client code
    int GetDefPlanTalID(int CliTipoID);
    bool IsCodCliAuto(int CliTipoID);
    QString BuildCodCli(int Mode, int PlanTalID, int PlanTalIDAnt, const QString& Prefijo);

    // The family group of the person being edited as a data packet of
    // PER_PER_ID, PER_RELTIPO_ID and FEC_NAC rows, unsaved rows included;
    // Null while tbPerPer is closed.
    Variant PerPerPacket();
    // The client's services, every row whatever the filter, as a standalone
    // data packet (a nested dataset has no packet of its own).
    Variant CliServiciosPacket() { return RowsPacket(*tbCliServicios); }

    // ---- services of a client
    void GetCliConvDefault(TConvRec& Conv);
    void TouchCliServiciosAux();
    // Replaces the client's services with the plan's default ones (a
    // negative plan only deletes them); with Ask, existing services are
    // replaced only when the clerk agrees.
    void LoadPlanServicios(int PlanID, bool Ask);

    // Person tree.
    TFBClientDataSet* const tbPersona;
    TFBClientDataSet* const tbPerDom;
    TFBClientDataSet* const tbPerTel;
    TFBClientDataSet* const tbPerMail;
    TFBClientDataSet* const tbPerHobby;
    TFBClientDataSet* const tbPerPer;
    TFBClientDataSet* const tbPerTrab;
    TFBClientDataSet* const tbPerDisc;
    TFBClientDataSet* const tbPerEstud;
    TFBClientDataSet* const tbPerProf;
    TFBClientDataSet* const tbPerObSoc;
    TFBClientDataSet* const tbPerBanco;
    // Client tree.
    TFBClientDataSet* const tbCliente;
    TFBClientDataSet* const tbCliConvenios;
    TFBClientDataSet* const tbCliConvCod;
    TFBClientDataSet* const tbCliServicios;
    TFBClientDataSet* const tbCliNotas;
    TFBClientDataSet* const tbCli_Fzas;
    TFBClientDataSet* const tbCliLstPrecios;
    TFBClientDataSet* const tbCliProps;
    TFBClientDataSet* const tbCli_CondVta;
    TFBClientDataSet* const tbCli_CliClasif;
    TFBClientDataSet* const tbCliServExt;
    TFBClientDataSet* const tbCli_CliBenef;
    TFBClientDataSet* const tbCli_CliBenefDet;
    TFBClientDataSet* const tbCliAdh;
    TFBClientDataSet* const tbCliAdhDet;
    TFBClientDataSet* const tbCliPlanes;
    TFBClientDataSet* const tbCliEstados;
    // Account tree.
    TFBClientDataSet* const tbCuenta;
    TFBClientDataSet* const tbCtaMdas;
    TFBClientDataSet* const tbCtaImagen;
    TFBClientDataSet* const tbCtaPer;
    // Provider.
    TFBClientDataSet* const tbProveedor;
    TFBClientDataSet* const tbProvRet;
    // Single datasets.
    TFBClientDataSet* const tbCliClasif;
    TFBClientDataSet* const tbCliNota;
    TFBClientDataSet* const tbCliPer;
    TFBClientDataSet* const tbBanco;
    TFBClientDataSet* const tbGaranteDe;
    TFBClientDataSet* const tbPerPerOrg;
    TFBClientDataSet* const tbPerPerDst;
    TFBClientDataSet* const tbProvPer;
    TFBClientDataSet* const tbEmpresa;
    TFBClientDataSet* const tbEmpPer;
    TFBClientDataSet* const tbPerConvenio;
    TFBClientDataSet* const tbImages;
    TFBClientDataSet* const tbPersonal;
    TFBClientDataSet* const tbPersonalPer;
    TFBClientDataSet* const tbProvTipo;
    TFBClientDataSet* const tbBzoImage;
    TFBClientDataSet* const tbPerMenu;
    TFBClientDataSet* const tbPerBancoAbm;
    TFBClientDataSet* const tbCliUifMatriz;
    TFBClientDataSet* const tbPersonaPerfil;
    TFBClientDataSet* const tbPerView;

private:
    void declareFields();
    void wireEvents();
    Currency cliServicioSubTotal(TClientDataSet& Row);
    void calcCliServicio(TClientDataSet& Row);
    IAppServer& childServer();
    Variant callMDP(int DispID, VariantArray Arguments);

    TSharedConnection m_shcMDP;
    IAppServer* m_childServer = nullptr;
};

// The readers over any dataset with the history's fields, from its first
// row, skipping rows of other clients; the dataset's own cursor is left
// alone. A closed or empty dataset gives the empty record.
void ReadCliPlanFirst(TClientDataSet& Planes, int CliID, TCliPLan& Plan);
void ReadCliPlanPrev(TClientDataSet& Planes, int CliID, TCliPLan& Plan);
void ReadCliPlanCurrent(TClientDataSet& Planes, int CliID, TCliPLan& Plan);
void ReadCliEstadoPrev(TClientDataSet& Estados, int CliID, TCliEstado& Estado);
void ReadCliEstadoCurrent(TClientDataSet& Estados, int CliID, TCliEstado& Estado);
// A service line's final amount: SubTotal less PorcDto percent, rounded to
// a currency's four decimals.
Currency CliServicioImpFinal(Currency SubTotal, Currency PorcDto);
// "Apellido Nombres" of a natural person, RZ_SOC of a legal one (SEXO_ID 1).
QString PersonDisplayName(const TClientDataSet& Person);
