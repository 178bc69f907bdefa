#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/uCustomCbteDet.h"

class GridTableView;
class QPushButton;
class QToolBar;
class TFBClientDataSet;
class TAction;
class TDBCheckBox;
class TDataSource;
class TTabSheet;

// The provider's article when it sells exactly one, which a new line
// proposes; -1 otherwise.
int ProvSingleArtID(int ProvID);

// "Detalle": an article line of a provider's voucher. The article is one of
// the provider's, at the provider's purchase price; the line's taxes may be
// corrected by the clerk on an invoice or financial note (16, 60, 61), the
// prices may be typed with VAT, and goods kept in stock move into the
// deposit signed by the definition's stock operation, serial articles with
// their serial numbers. The caller sets ProvID, PrcID and PreciosConIva
// before running it with the base's parameter list.
class TdlgProvCbteDetNew : public TdlgCustomCbteDet
{
    Q_OBJECT

public:
    explicit TdlgProvCbteDetNew(QWidget* owner = nullptr);

    int ProvID = -1;
    int PrcID = -1;
    bool PreciosConIva = false;
    // The provider is the article's reference provider.
    bool ProvReferencia = false;

    TTabSheet* tsImpuestosDet = nullptr;
    TDataSource* const dsCbteDetImpto;
    GridTableView* tvImpuestosDet = nullptr;
    TTabSheet* tsSeriales = nullptr;
    TDataSource* const dsStockMov;
    GridTableView* tvArtNroSerie = nullptr;
    TDBCheckBox* chkUpdPrecio = nullptr;
    QPushButton* btnNroSerie = nullptr;
    TAction* const acInsNroSerie;
    TAction* const acDelNroSerie;
    TAction* const acArtConcatSerial;

    // The clerk corrected a line tax: the line's prices and amount follow.
    void tvImpuestosDetMONTO_IMPTOPropertiesEditValueChanged();
    void edCantExit() override;
    void edPrNetoExit() override;
    void edPrFinalExit() override;
    void edPorcDtoRgoExit() override;
    void edImpDtoRgoExit() override;
    void UpdateStockMov(bool SelectSerials);

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;
    void AfterShow() override;
    void tbArtImptoBeforeOpen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What a kind of line changes of the stock it records.
    // The nested dataset that holds the line's stock: its movements here.
    virtual TFBClientDataSet& LineStock() const;
    // After a new article was read, before it is priced.
    virtual void ArticleDefaults(int /*ArtID*/) {}
    // On OK, before the line is posted: its stock as the line asks.
    virtual void PostLineStock();
    // The line's prices on OK.
    virtual void CheckLinePrices();
    virtual void ConcatSerials();
    // The process asks whether the article's prices follow this purchase.
    bool UpdatesPrices() const { return PrcID == 41 || PrcID == 138; }
    // The line picks its serial numbers one by one (the bottom button).
    bool PicksSerials = true;
    QToolBar* barNroSerie = nullptr;

private:
    void ArtChange(int ArtID);
    void price(Currency Porc, Currency Imp);
    bool taxesEditable() const;
    Currency serialTotal() const;

    int m_stockMovSavePoint = 0;
    // What each box held when it was entered: a box left unchanged prices nothing.
    Currency m_enteredCant, m_enteredNeto, m_enteredPorc, m_enteredImp;
};
