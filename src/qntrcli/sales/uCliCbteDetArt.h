#pragma once

#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCustomCbteDet.h"

#include <optional>

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDataSource;
class TTabSheet;
class TTextEdit;

// "Detalle": an article line of a client voucher. Besides the base's line it
// prices the article from the client's own price list (else the base list),
// shows the article's stock in the line's deposit, writes the line's stock
// movement signed by the definition's stock operation (the base's Texto) and
// lets the clerk choose the serial numbers of a serial article. The invoice
// sets CliID before running it with the base's parameter list.
class TdlgCliCbteDetArt : public TdlgCustomCbteDet
{
    Q_OBJECT

public:
    explicit TdlgCliCbteDetArt(QWidget* owner = nullptr);

    int CliID() const { return m_cliID; }
    void SetCliID(int Value) { m_cliID = Value; }

    TFBClientDataSet* const tbArtDeposito;
    TDataSource* const dsArtDeposito;
    TFBClientDataSet* const tbArtSeriales;
    TDataSource* const dsArtSeriales;
    TAction* const acSerialSelectAll;
    TAction* const acSerialUnSelectAll;
    TAction* const acCopySerial;
    TAction* const acArtConcatSerial;
    TTabSheet* tsExistencias = nullptr;
    GridTableView* tvArtStock = nullptr;
    TTabSheet* tsSeriales = nullptr;
    TTextEdit* edNroSerie = nullptr;
    GridTableView* tvArtSeriales = nullptr;
    QLabel* lbCountSerialSelect = nullptr;

    // Enter in the serial box: selects the typed serial (and the following
    // ones with multi-select).
    void edNroSerieKeyPress();
    void tvArtSerialesSELECPropertiesEditValueChanged();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void CancelData() override;
    void QuantityRepriced() override;
    void tbArtImptoBeforeOpen() override;
    // A new article for the line: its taxes, stock, price and priced line
    // in one request.
    Variant FetchArticuloData(int ArtID) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ArticuloChange(int ArtID);
    bool newArticleForLine(int ArtID) const;
    void priceNewArticle(const TMDC::TCbteDetArtCli& Article);
    void loadSerials();
    void markLineSerials();
    void setSelected(bool Selected);
    void refreshSerialCount();
    void concatSerials();
    void writeStockMovement();
    bool serialActionsEnabled() const;

    int m_cliID = 0;
    bool FSerialEventsOn = true;
    int FStockMovSavePoint = 0;
    // What FetchArticuloData asked for the article being chosen, until
    // ArticuloChange takes it.
    std::optional<TMDC::TCbteDetArtCli> m_newArticle;
    int m_newArticleID = 0;
};
