#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QWidget;
class TAction;
class TDataSource;
class TTextEdit;

// "Números de Serie": the serial numbers of one voucher line, either the
// stock rows of the line being entered (one per unit, made here; nothing is
// applied) or the stored rows of a stock movement, saved on OK. Parameters
// [mode, continue, STK_MOV_ID]; STK_MOV_ID -1 (the default) for the line.
class TdlgCbteSeriales : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteSeriales(QWidget* owner = nullptr);

    int StkMovID() const { return m_stkMovID; }

    TTextEdit* edCodArt = nullptr;
    TTextEdit* edArticulo = nullptr;
    TTextEdit* edFamilia = nullptr;
    TDataSource* const dsStockMov;
    GridTableView* tvSeriales = nullptr;
    TAction* const acSerialAutoNum;
    // Looks serial numbers up among every stored movement.
    TFBClientDataSet* const tbStockMovBySerial;

    void acSerialAutoNumExecute();
    void acSerialAutoNumUpdate();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    void addMissingRows();
    void showArticle(int ArtID);
    void refuseUsedSerial();

    int m_stkMovID = -1;
    TSharedConnection m_shcMDQ;
};
