#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/DataRecord.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>
#include <QString>

#include <memory>

class IAppServer;

// The numbered calls of the server's single-object module rdmMDO.
enum TRdmMDOCall : int {
    moGetBzoPropValue = 3,
    moGetBzoPropValues = 4,
    moCheckValCode = 5,
    moCheckValCodeEdit = 6,
    moGetConvGrillaID = 11,
};

// One object, or a short list, fetched by its key or its code: the pickers,
// voucher dialogs and services open a dataset here, read it and close it.
// The datasets are shared, so each open replaces the previous caller's
// conditions and rows. A missing key leaves the dataset closed.
class TMDO : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDO(QObject* owner = nullptr);
    ~TMDO() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDO() { return m_shcMDO; }

    QString GetBzoPropValue(int BzoID, int PropID, int ID, bool Flag);
    // A data packet of PROP_NAME and VALOR rows.
    Variant GetBzoPropValues(int BzoID, int ID);
    bool CheckValCode(int ValID, int Code);
    bool CheckValCodeEdit(int ValID, int Code);
    // <= 0 when the agreement has no instalment grid.
    int GetConvGrillaID(int ConvID);

    void OpenSistema();
    void CloseSistema();
    int GetSistemaIvaClasifID();
    void OpenClienteByCod(const QString& Cod, int CliTipoID = 0);
    void OpenCliente(int CliID);
    // The clients of a packet of keys at once; a run locates each in turn.
    void OpenClientesByIds(const Variant& CliIDs);
    void CloseCliente();
    void OpenProveedor(int ProvID);
    void OpenProveedorByCod(const QString& Cod);
    void CloseProveedor();
    void OpenBanco(int BcoID);
    void OpenBancoByCod(const QString& Cod);
    void CloseBanco();
    void OpenPersonal(int PersonalID);
    void OpenPersonalByIds(const Variant& Ids);
    void OpenPersonalByLegajo(int Legajo);
    void ClosePersonal();
    void OpenPerDom(int PerID);
    void OpenPerDomByClasif(int PerID, int DomClasifID);
    void OpenPerDomDefecto(int PerID);
    void ClosePerDom();
    // Every address of a packet of persons, in key order, in tbPerDomPersonas.
    void OpenPerDomPersonas(const Variant& PerIDs);
    void ClosePerDomPersonas();
    // A date <= 0 asks for the article at the server's date.
    // Rows: the provider's packet when it came with another request (read otherwise).
    void OpenArticulo(int ArtID, TDateTime FecEmision, const Variant& Rows = Variant());
    // ArtGrpID: a value, an array (in list) or Null (no condition).
    void OpenArticuloByCod(const QString& Cod, int DepID, TDateTime FecEmision, bool SoloStock,
                           int AfipArtTipoID, int ArtClasifID, const Variant& ArtGrpID);
    void OpenArticuloByDescr(const QString& Descr, int DepID, TDateTime FecEmision, bool SoloStock,
                             int AfipArtTipoID, int ArtClasifID, const Variant& ArtGrpID);
    void CloseArticulo();
    void OpenLstPrArtByCod(const QString& Cod, int DepID, TDateTime FecEmision, int ArtGrpID, int AfipArtTipoID,
                           int ArtClasifID);
    void OpenLstPrArtByDescr(const QString& Descr, int DepID, TDateTime FecEmision, int ArtGrpID,
                             int AfipArtTipoID, int ArtClasifID);
    void CloseLstPrArt();
    void OpenArtImpto(int ArtID, int PerfilID);
    void CloseArtImpto();
    void OpenImpuesto(int ImptoID);
    void CloseImpuesto();
    void OpenLocalidad(int LocID);
    void OpenLocalidadByCP(const QString& CP);
    void CloseLocalidad();
    // A class < 0 reads every line.
    void OpenCbteDetByArtClasif(int CbteID, int ArtClasifID);
    void CloseCbteDet();
    void OpenCbteDetClasif1(int CbteID);
    void CloseCbteDetClasif1();
    void OpenCbteDetImpto(int CbteDetID);
    void CloseCbteDetImpto();
    void OpenCosto(int CostoID);
    void OpenCostoByCod(const QString& Cod);
    void CloseCosto();
    void OpenObSoc(int ObSocID);
    void OpenObSocByCod(const QString& Cod, bool SoloActivas);
    void CloseObSoc();
    void OpenInmuebleUnidad(int InmuebleUnidadID);
    void CloseInmuebleUnidad();
    void OpenExtFunction(int ExtFuncID);
    // Categ: one category, or a list when IsList; Null adds nothing.
    void OpenExtFunctionInCateg(int ExtFuncID, const Variant& Categ, bool IsList);
    void OpenExtFunctionByDescr(const QString& Descr, const Variant& Categ, bool IsList);
    void CloseExtFunction();
    void OpenRetencion(int RetID);
    void OpenRetencionByCodArt(const QString& CodArt, int RetTipoID);
    void CloseRetencion();
    // A date <= 0 reads every active withholding of an enabled type.
    void OpenProvRetVigentes(int ProvID, TDateTime Fecha);
    void OpenPerBancos(int PerID, bool LocateDefecto);
    void OpenPerBanco(int PerBcoID);
    void OpenPerBancoByCod(int PerID, const QString& CodBco);
    void ClosePerBancos();
    void OpenSucursal(int SucID);
    void ReopenSucursal();
    // A text that is no number asks for branch -1.
    void OpenSucursalByNro(const QString& NroSuc);
    void CloseSucursal();
    void OpenUsrSucByNro(int UsrID, const QString& NroSuc);
    void CloseUsrSuc();
    void OpenConvGrillaDet(int ConvGrillaID);
    void CloseConvGrillaDet();
    void OpenArtProv(int ProvID);
    void OpenArtProvByArt(int ProvID, int ArtID);
    void OpenArtProvByCod(int ProvID, const QString& CodArtProv);
    void OpenArtProvByDescr(int ProvID, const QString& Descr);
    void CloseArtProv();
    void OpenMercaderia(int ArtID);
    void CloseMercaderia();
    void OpenCbteDef(int CbteDefID);
    void CloseCbteDef();
    void OpenCbteDefConfig(int CbteDefID);
    void CloseCbteDefConfig();
    void OpenCbteDefViewByIds(const Variant& Ids);
    void OpenCbteDefView(int BzoID, int CbteTipoID);
    void CloseCbteDefView();
    void OpenCliFianza(int CliFzaID);
    void OpenCliFianzaByNro(int NroFza, int CliID);
    void CloseCliFianza();
    void OpenLineaCredito(int LnCredID);
    void CloseLineaCredito();
    void OpenConvenio(int ConvID);
    void CloseConvenio();
    void OpenCbteOrg(int CbteID, int CbteRelClasifID);
    void CloseCbteOrg();
    void OpenCbl(int CblID);
    void OpenCblByCod(const QString& Cod, int CblPlanID, const QString& RecibeAsiento, const QString& Activa);
    void CloseCbl();
    void OpenConvenios(int ConvID);
    // ConvTipos: a list (in list) or Empty (no condition).
    void OpenConveniosByNro(const QString& ConvNro, const Variant& ConvTipos, int BzoID, TDateTime Fecha);
    void CloseConvenios();
    // CbteDefs and CbteEsts: Null adds nothing, one element an equality,
    // more an in-list. Entity -1 or IgnoreID leaves the entity out.
    void OpenCbteForBzo(int CbteID, int BzoID, int ID, bool IgnoreID, const Variant& CbteDefs,
                        const Variant& CbteEsts);
    void OpenCbte(int CbteID);
    void CloseCbte();
    void OpenCbteSolic(int CbteID);
    void CloseCbteSolic();
    void OpenArchivo(int ArchID);
    void CloseArchivo();
    void OpenPlanServicios(int PlanID);
    void ClosePlanServicios();

    TFBClientDataSet* const tbCliente;
    TFBClientDataSet* const tbPersona;
    TFBClientDataSet* const tbPersonal;
    TFBClientDataSet* const tbBanco;
    TFBClientDataSet* const tbPerDom;
    TFBClientDataSet* const tbArticulo;
    TFBClientDataSet* const tbLocalidad;
    TFBClientDataSet* const tbSistema;
    TFBClientDataSet* const tbProveedor;
    TFBClientDataSet* const tbCta;
    TFBClientDataSet* const tbImpuesto;
    TFBClientDataSet* const tbArtProv;
    TFBClientDataSet* const tbMercaderia;
    TFBClientDataSet* const tbCbteDet;
    TFBClientDataSet* const tbCostos;
    TFBClientDataSet* const tbArtImpto;
    TFBClientDataSet* const tbStockMov;
    TFBClientDataSet* const tbCbteDef;
    TFBClientDataSet* const tbCliFianzas;
    TFBClientDataSet* const tbLineaCredito;
    TFBClientDataSet* const tbTasasInt;
    TFBClientDataSet* const tbConvenio;
    TFBClientDataSet* const tbImages;
    TFBClientDataSet* const tbCbteValores;
    TFBClientDataSet* const tbCbteDst;
    TFBClientDataSet* const tbCbl;
    TFBClientDataSet* const tbConvenios;
    TFBClientDataSet* const tbCbte;
    TFBClientDataSet* const tbValChqEdit;
    TFBClientDataSet* const tbLstPrArt;
    TFBClientDataSet* const tbCbteOrg;
    TFBClientDataSet* const tbCbteDefView;
    TFBClientDataSet* const tbArchivos;
    TFBClientDataSet* const tbPlanServicios;
    TFBClientDataSet* const tbCbteDefConfig;
    TFBClientDataSet* const tbObSoc;
    TFBClientDataSet* const tbInmuebleUnidad;
    TFBClientDataSet* const tbForm;
    TFBClientDataSet* const tbExtFunction;
    TFBClientDataSet* const tbRetencion;
    TFBClientDataSet* const tbProvRet;
    TFBClientDataSet* const tbPerBancos;
    TFBClientDataSet* const tbValTrfEdit;
    TFBClientDataSet* const tbCbteDetImpto;
    TFBClientDataSet* const tbCtaPerAuth;
    TFBClientDataSet* const tbCbteSolic;
    TFBClientDataSet* const tbCbteVenc;
    TFBClientDataSet* const tbUsrSuc;
    TFBClientDataSet* const tbSucursal;
    TFBClientDataSet* const tbConvGrillaDet;
    TFBClientDataSet* const tbPerDomPersonas;

private:
    void useProviders();
    void declareFields();
    void wireEvents();
    Variant callMDO(int DispID, VariantArray Arguments);
    // The date sent for FEC_EMISION: the given one, or the server's when <= 0.
    TDateTime emissionDate(TDateTime FecEmision);
    void openArticleBy(const QString& Field, const QString& Value, quint8 Op, int DepID, TDateTime FecEmision,
                       bool SoloStock, int AfipArtTipoID, int ArtClasifID, const Variant& ArtGrpID);
    void openPriceListBy(const QString& Field, const QString& Value, quint8 Op, int DepID, TDateTime FecEmision,
                         int ArtGrpID, int AfipArtTipoID, int ArtClasifID);
    void addCategories(const Variant& Categ, bool IsList);

    TSharedConnection m_shcMDO;
};

// The properties of one voucher definition as named values (PROP_NAME holds
// VALOR as the server sent it), read from the server on construction.
class TCbtePropRecord : public TDataRecord
{
public:
    TCbtePropRecord(TMDO& Module, int CbteDefID);
    // A property the definition lacks reads Null: callers apply its default.
    Variant GetValue(const QString& name) const override;
};
