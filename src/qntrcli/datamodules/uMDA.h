#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/CliArtPrecio.h"

#include <QObject>
#include <QString>

class IAppServer;

// The numbered calls of the server's articles module rdmMDA.
enum TRdmMDACall : int {
    maGetArtStock = 1,
    maGetArtCosto = 2,
    maGetArtClasifID = 3,
    maUpdateLstPrArtPorc = 5,
    maGetCbteDepOrgDscr = 6,
    maCheckArtSerialesExist = 7,
    maCheckRetEscalaPeriodo = 8,
    maGetArtSerialesStock = 9,
    maGetCliArtPrecio = 10,
};

// Articles and what hangs on them: goods data and codes, provider articles
// with their discounts, costs, taxes and tax classes, price lists, stock
// movements and settings, deposits, retention types, retentions and their
// scales, ledger assignments of an article and images. The article, price
// list, stock, retention and ledger windows edit through these datasets; the
// voucher module asks the classification and serial-number calls.
class TMDA : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDA(QObject* owner = nullptr);
    ~TMDA() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDA() { return m_shcMDA; }
    // The child module, read through the parent connection on the first call and kept.
    IAppServer& GetServer();

    // The multi-dataset apply of rdmMDA: all the datasets' changes in one save.
    void ApplyUpdatesMulti(const TFBClientDataSets& DataSets, Variant& OwnerData);

    double GetArtStock(int ArtID, int DepID, TDateTime Fecha);
    Currency GetArtCosto(int ArtID, int Opcion);
    int GetArtClasifID(int ArtID);
    int UpdateLstPrArtPorc(int Opcion, int LstPrID, const Variant& ArtIDs, Currency Porc);
    QString GetCbteDepOrgDscr(int CbteID);
    // [true when serial numbers entering stock already exist, packet of them].
    Variant CheckArtSerialesExist(const Variant& Data);
    bool CheckRetEscalaPeriodo(TDateTime FecIni, TDateTime FecFin, int RetEscalaID, int RetTipoID);
    // A data packet of the serial numbers in stock the line may take.
    Variant GetArtSerialesStock(int ArtID, int DepID, double Cant, const Variant& CantOtros);

    // The article's row of the base list (list 1).
    void OpenLstPrArtBase(int ArtID);
    void CloseLstPrArt();
    // PR_NETO of the article in the list; 0 when it is not in it.
    Currency GetArtLstPrNeto(int ArtID, int LstPrID);
    void OpenCliLstPrArt(int CliID, int ArtID);
    void CloseCliLstPrArt();
    // What those lookups give a client's article line, in one request: the
    // client's first list with the article, else the base list (prices 0
    // when the article is not there either).
    using TCliArtPrecio = ::TCliArtPrecio;
    TCliArtPrecio GetCliArtPrecio(int CliID, int ArtID);

    // Asks, deletes and saves; false when the clerk declines.
    bool DeleteArticulo(int ArtID);
    bool IsArtSerial(int ArtID);
    bool IsArtStock(int ArtID);

    TFBClientDataSet* const tbArtCateg;
    TFBClientDataSet* const tbImptoClasif;
    TFBClientDataSet* const tbImpuesto;
    TFBClientDataSet* const tbArticulo;
    TFBClientDataSet* const tbArt_Imp;
    TFBClientDataSet* const tbArt_Prov;
    TFBClientDataSet* const tbArt_LstPrBase;
    TFBClientDataSet* const tbArt_Costos;
    TFBClientDataSet* const tbArt_CblBzo;
    TFBClientDataSet* const tbArtProv;
    TFBClientDataSet* const tbArtProvDtoRgo;
    TFBClientDataSet* const tbArtProvSelect;
    TFBClientDataSet* const tbMarca;
    TFBClientDataSet* const tbArtFlia;
    TFBClientDataSet* const tbMercaderia;
    TFBClientDataSet* const tbMercCodigos;
    TFBClientDataSet* const tbLstPrArt;
    TFBClientDataSet* const tbCosto;
    TFBClientDataSet* const tbStockMov;
    TFBClientDataSet* const tbImages;
    TFBClientDataSet* const tbLstPrecio;
    TFBClientDataSet* const tbLstPrecioArt;
    TFBClientDataSet* const tbCliLstPrArt;
    TFBClientDataSet* const tbDeposito;
    TFBClientDataSet* const tbStockEdit;
    TFBClientDataSet* const tbRetencion;
    TFBClientDataSet* const tbRetEscala;
    TFBClientDataSet* const tbRetEscalaDet;
    TFBClientDataSet* const tbRetTipo;
    TFBClientDataSet* const tbDepClasif;

private:
    void useProviders();
    void declareFields();
    void declareArticleFields();
    void wireEvents();
    Variant callMDA(int DispID, VariantArray Arguments);
    void openLstPrArt(int ArtID, int LstPrID);
    bool goodsFlag(int ArtID, const QString& Flag);

    TSharedConnection m_shcMDA;
    IAppServer* m_childServer = nullptr;
};
