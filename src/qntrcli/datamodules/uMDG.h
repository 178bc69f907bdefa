#pragma once

#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>
#include <QString>

class IAppServer;
class TClientDataSet;

// The numbered calls of the server's general catalogs module rdmMDG.
enum TRdmMDGCall : int {
    mgGetNextConvNro = 1,
    mgGetNextNroChequera = 2,
    mgGetAlertaDet = 3,
    mgGetConjuntoElementos = 4,
    mgAddConjuntoElementos = 5,
    mgDeleteConjuntoElementos = 6,
    mgHasConjuntoElementos = 7,
    mgGetConjuntoSqlDefault = 8,
    mgGetNextNroGtia = 9,
    mgCheckInmuebleUnidadDisp = 10,
    mgIsConvCodigoUsado = 11,
    mgIsPlanUsado = 12,
    mgIsConvCategUsada = 13,
    mgCompressBzoDoc = 15,
    mgDeleteBzoDocFile = 16,
    mgGetNextNroSuc = 17,
    mgGetUsrSucID = 18,
    mgCreateCbteLiqFiltro = 21,
    mgDeleteCbteLiqFiltro = 22,
};

// The general catalogs and the configuration records that the edit dialogs
// of many subsystems keep one record at a time: each dataset reads its
// record by its key as its one parameter and is saved by its dialog.
class TMDG : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDG(QObject* owner = nullptr);
    ~TMDG() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDG() { return m_shcMDG; }

    int GetNextConvNro();
    int GetNextNroChequera();
    Variant GetAlertaDet(int AlertaID);
    Variant GetConjuntoElementos(int ConjID);
    // How many of the keys were not members yet.
    int AddConjuntoElementos(int ConjID, const VariantArray& Elementos);
    void DeleteConjuntoElementos(int ConjID, const VariantArray& Elementos);
    bool HasConjuntoElementos(int ConjID);
    QString GetConjuntoSqlDefault(const QString& TableName);
    int GetNextNroGtia();
    bool CheckInmuebleUnidadDisp(int InmuebleUnidadID, int AlquilerID, TDateTime FecIni, TDateTime FecFin);
    bool IsConvCodigoUsado(int ConvID, int ConvCodID);
    bool IsPlanUsado(int PlanID);
    bool IsConvCategUsada(int ConvID, int ConvCategID);
    void CompressBzoDoc(int DocFileID);
    void DeleteBzoDocFile(int DocFileID);
    int GetNextNroSuc();
    int GetUsrSucID(int UsrID);
    int CreateCbteLiqFiltro(const VariantArray& Values, const QString& Convenio);
    void DeleteCbteLiqFiltro(int FiltroID);

    // The rental guarantees a person gives, leaving out one rental when
    // AlquilerID > 0; a person id <= 0 leaves the list closed.
    void OpenGaranteDe(int PerID, int AlquilerID);
    void CloseGaranteDe();
    void GetGaranteDeText(int PerID, int AlquilerID, QString& Text);

    // Single records.
    TFBClientDataSet* const tbPais;
    TFBClientDataSet* const tbHobby;
    TFBClientDataSet* const tbProfesion;
    TFBClientDataSet* const tbProvincia;
    TFBClientDataSet* const tbLocalidad;
    TFBClientDataSet* const tbObSocial;
    TFBClientDataSet* const tbZona;
    TFBClientDataSet* const tbDocTipo;
    TFBClientDataSet* const tbEstCivil;
    TFBClientDataSet* const tbTelClasif;
    TFBClientDataSet* const tbMailClasif;
    TFBClientDataSet* const tbDomClasif;
    TFBClientDataSet* const tbIvaClasif;
    TFBClientDataSet* const tbPc;
    TFBClientDataSet* const tbCuenta;
    TFBClientDataSet* const tbChequera;
    TFBClientDataSet* const tbFeriado;
    TFBClientDataSet* const tbPcUsrTal;
    TFBClientDataSet* const tbPlanTal;
    TFBClientDataSet* const tbCbteGrupo;
    TFBClientDataSet* const tbImpresora;
    TFBClientDataSet* const tbExtFunction;
    TFBClientDataSet* const tbAvisoPrioridad;
    TFBClientDataSet* const tbImprFiscal;
    TFBClientDataSet* const tbIIBBActiv;
    TFBClientDataSet* const tbCbteDefConfig;
    TFBClientDataSet* const tbTarjeta;
    TFBClientDataSet* const tbDepartamento;
    TFBClientDataSet* const tbAlertaDet;
    TFBClientDataSet* const tbConjunto;
    TFBClientDataSet* const tbMdaCotz;
    TFBClientDataSet* const tbBzoDocumento;
    TFBClientDataSet* const tbAlerta;
    TFBClientDataSet* const tbFondoClasif;
    TFBClientDataSet* const tbSucursal;
    TFBClientDataSet* const tbCanal;
    TFBClientDataSet* const tbValEstEvol;
    TFBClientDataSet* const tbSitLaboral;
    TFBClientDataSet* const tbRechazoClasif;
    // Masters and their nested datasets.
    TFBClientDataSet* const tbPlan;
    TFBClientDataSet* const tbPlanDet;
    TFBClientDataSet* const tbPlanServ;
    TFBClientDataSet* const tbTalonario;
    TFBClientDataSet* const tbTalonarioCbte;
    TFBClientDataSet* const tbTasaInt;
    TFBClientDataSet* const tbTasaIntDet;
    TFBClientDataSet* const tbLineaCredito;
    TFBClientDataSet* const tbLineaArt;
    TFBClientDataSet* const tbLineaArtCblBzo;
    TFBClientDataSet* const tbLineaGtias;
    TFBClientDataSet* const tbLineaReportes;
    TFBClientDataSet* const tbLineaTasas;
    TFBClientDataSet* const tbLineaDocumentos;
    TFBClientDataSet* const tbConvenio;
    TFBClientDataSet* const tbConvArch;
    TFBClientDataSet* const tbConvLineas;
    TFBClientDataSet* const tbConvArt;
    TFBClientDataSet* const tbConvCodigos;
    TFBClientDataSet* const tbConvCateg;
    TFBClientDataSet* const tbConvConv;
    TFBClientDataSet* const tbConvPers;
    TFBClientDataSet* const tbInmueble;
    TFBClientDataSet* const tbInmuebleUnidad;
    TFBClientDataSet* const tbAlquiler;
    TFBClientDataSet* const tbAlquilerGtia;
    TFBClientDataSet* const tbAlquilerCpto;
    TFBClientDataSet* const tbLineaGrilla;
    TFBClientDataSet* const tbLineaGrillaDet;
    TFBClientDataSet* const tbConvGrilla;
    TFBClientDataSet* const tbConvGrillaDet;
    TFBClientDataSet* const tbGaranteDe;

private:
    void useProviders();
    void declareFields();
    void wireEvents();
    void wireCreditLineEvents();
    void wireAgreementEvents();
    void wireRentalEvents();
    IAppServer& childServer();
    Variant callMDG(int DispID, VariantArray Arguments);

    TSharedConnection m_shcMDG;
    IAppServer* m_childServer = nullptr;
};

// The address of a rental unit row: DOMICILIO, then " Piso " PISO,
// " Dpto. " DPTO and " Cochera Nº " NRO_COCHERA, each only when its field
// is not Null nor blank.
void FormatUnidadDomicilio(const TClientDataSet& DataSet, QString& Text);
