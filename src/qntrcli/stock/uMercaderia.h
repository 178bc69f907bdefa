#pragma once

#include "common/Currency.h"
#include "qntrcli/stock/uArticulo.h"

class QLabel;
class TCurrencyEdit;
class TDBCurrencyEdit;
class TDBImage;

// "Mercadería": an article with its goods row (stock, serial numbers, brand,
// origin, warranty, codes, picture) and its base sale price, whose purchase
// price, costs, cost price, margin, net price, taxes and final price follow
// each other as the clerk types. Article, goods and picture are saved in one
// request, all of it or nothing.
class TdlgMercaderia : public TdlgArticulo
{
    Q_OBJECT

public:
    explicit TdlgMercaderia(QWidget* owner = nullptr);

    static int NewMerc(Variant& Result);
    static int EditMerc(int MercID);

    TDataSource* const dsMercaderia;
    TDataSource* const dsMercCodigos;
    TDataSource* const dsImages;
    TDataSource* const dsArtLstPrBase;
    TDataSource* const dsMarcas;
    TDataSource* const dsPaises;
    TDataSource* const dsMonedas;
    TAction* const acInsertCod;
    TAction* const acEditCod;
    TAction* const acDelCod;

    TTabSheet* tsMercaderia = nullptr;
    QLabel* lbDescripcion = nullptr;
    TPageControl* pcMercaderia = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsCodigos = nullptr;
    TTabSheet* tsPrecios = nullptr;
    TDBLookupComboBox* cbMarca = nullptr;
    TDBLookupComboBox* cbPais = nullptr;
    TDBTextEdit* edGtiaTiempo = nullptr;
    TDBImage* imgImagen = nullptr;
    TDBCheckBox* chkStock = nullptr;
    TDBCheckBox* chkSerial = nullptr;
    TDBCheckBox* chkSerialMultiselect = nullptr;
    TDBCheckBox* chkSerialAutoConcat = nullptr;
    TDBTextEdit* edSerialPrefix = nullptr;
    TDBTextEdit* edSerialSuffix = nullptr;
    TDBTextEdit* edSerialLong = nullptr;
    GridTableView* grdCodigos = nullptr;
    TDBCurrencyEdit* edPrCpra = nullptr;
    TCurrencyEdit* edCostos = nullptr;
    TDBCurrencyEdit* edPrCto = nullptr;
    TDBCurrencyEdit* edPorcMargen = nullptr;
    TDBCurrencyEdit* edPrNeto = nullptr;
    TCurrencyEdit* edImpImptos = nullptr;
    TDBCurrencyEdit* edPrFinal = nullptr;
    TDBLookupComboBox* cbMdaCto = nullptr;
    TDBCheckBox* chkArtPrEdit = nullptr;

    // The price triggers, as the price boxes run them when the clerk leaves them.
    void PrCpraEdited();
    void PorcMargenEdited();
    void PrNetoEdited();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;
    void ApplyData(bool& Handled) override;
    void CostsChanged() override;
    void TaxesChanged() override;

private:
    TFBClientDataSet& goods() const;
    TFBClientDataSet& basePrice() const;
    TFBClientDataSet& picture() const;
    Currency GetPrCto() const;
    void SetPrCto(Currency Value);
    Currency GetPrNeto() const;
    void SetPrFinal(Currency Value);
    Currency CalcCostos() const;
    Currency CalcImptos() const;
    Currency CalcMargen(Currency PrNeto) const;
    void SetMargen(Currency Margen);
    void SetPrNeto(Currency PrNeto);
    void costFromPurchasePrice();
    void editBasePrice();
    void backToEdit();
    void priceTrigger(TDBCurrencyEdit* Edit, void (TdlgMercaderia::*Trigger)());

    bool m_taxesChanged = false;
};
