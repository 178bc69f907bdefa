#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

#include <memory>

class GridTableView;
class IArticleFrame;
class QLabel;
class TDataSource;
class TDBCurrencyEdit;
class TDBTextEdit;
class TPageControl;
class TTabSheet;

// A line of a stock voucher: the article, its quantity and cost, and the
// article's existence in the voucher's deposit. Parameters [mode, continue,
// ART_ID, article group, PRC_ID, deposit, description editable, voucher
// date]. The voucher saves the line with its stock movements.
class TdlgCustomCbteStkDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteStkDet(QWidget* owner = nullptr);
    ~TdlgCustomCbteStkDet() override;

    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }
    // The frame's change event.
    void ArticuloChanged(bool Valid);

    int ArtID = -1;
    int ArtFilter = -1;
    int PrcID = -1;
    int DepID = 0;
    bool ArtDscrEdit = false;
    TDateTime FecCbte;
    // The chosen article's goods flags.
    bool ArtStock = false;
    bool ArtSerial = false;
    bool ArtSerialMultiSelect = false;
    bool ArtSerialAutoConcat = false;

    TDataSource* const dsDetalle;
    TFBClientDataSet* const tbArtDeposito;
    TDataSource* const dsArtDeposito;
    TPageControl* pcDatos = nullptr;
    TTabSheet* tsExistencias = nullptr;
    GridTableView* tvArtDeposito = nullptr;
    TDBTextEdit* edCant = nullptr;
    TDBCurrencyEdit* edCosto = nullptr;
    QLabel* lbCosto = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    // The stock voucher's line: the existence out, the quantity in.
    void PostData() override;
    // A new line goes with its movements, which posted it when added.
    void CancelData() override;
    // An article chosen, its existence in the deposit loaded.
    virtual void ArticuloLoaded() {}
    virtual QString CostoCaption() const;

    void RequireArticle() const;
    double LineCant() const;
    // The line's article, deposit, description and the cost as its four
    // prices, IMPORTE = CANT × cost rounded to cents.
    void WriteLineFields();
    // The line being edited, put in edit state.
    TFBClientDataSet& EditedLine();
    // A movement of the line in its deposit at the voucher's date.
    void AppendMovement(double Quantity, const QString& Serial);

    // The movements of a stock voucher's line: the existence at the voucher's
    // date out and the quantity in; serial goods move one unit per number,
    // each held number out and each new one, typed by the clerk, in.
    void GenerarMovimientos(double Cant);

private:
    std::unique_ptr<IArticleFrame> m_frmArticulo;
};
