#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class GridTableView;
class IArticleFrame;
class QWidget;
class TDBCurrencyEdit;
class TDataSource;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;

// "Concepto": one deduction of a card-coupon liquidation, a concept of the
// bank group with its taxes (a fixed amount or a rate of its net price), kept
// in the liquidation's in-memory deductions. Parameters [mode, continue,
// ART_ID, description editable].
class TdlgBcoCbteLiqCuponesDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteLiqCuponesDet(QWidget* owner = nullptr);
    ~TdlgBcoCbteLiqCuponesDet() override;

    static int InsertDeduccion(bool DscrEditable);
    static int EditDeduccion(int ArtID, bool DscrEditable);

    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }

    TDataSource* const dsDeduccion;
    TFBClientDataSet* const tbArtImpto;
    TDataSource* const dsArtImpto;
    TDBCurrencyEdit* edPrNeto = nullptr;
    TDBCurrencyEdit* edMtoImptos = nullptr;
    TDBCurrencyEdit* edPrFinal = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TPageControl* pcImptos = nullptr;
    TTabSheet* tsImpuestos = nullptr;
    GridTableView* tvImpuestos = nullptr;

    int ArtID = -1;
    bool DscrEditable = false;

    // The concept's taxes on its net price: 0 without a net price above 0.
    Currency CalcMtoImptos();
    // Leaving the net price recomputes the taxes and the amounts.
    void edPrNetoExit();
    // PR_FINAL and IMPORTE from the net price and the taxes.
    void CalcImportes();
    void ArticuloChange(bool Valid);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openTaxes(int Article);
    void buildTaxRows();

    std::unique_ptr<IArticleFrame> m_frmArticulo;
};
