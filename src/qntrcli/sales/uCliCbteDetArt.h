#pragma once

#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCustomCbteDet.h"

#include <optional>

class GridTableView;
class QWidget;
class TCbteSerialPage;
class TDataSource;
class TTabSheet;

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
    TTabSheet* tsExistencias = nullptr;
    GridTableView* tvArtStock = nullptr;
    TCbteSerialPage* Seriales = nullptr;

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

private:
    void ArticuloChange(int ArtID);
    bool newArticleForLine(int ArtID) const;
    void priceNewArticle(const TMDC::TCbteDetArtCli& Article);
    void writeStockMovement();

    int m_cliID = 0;
    int FStockMovSavePoint = 0;
    // What FetchArticuloData asked for the article being chosen, until
    // ArticuloChange takes it.
    std::optional<TMDC::TCbteDetArtCli> m_newArticle;
    int m_newArticleID = 0;
};
