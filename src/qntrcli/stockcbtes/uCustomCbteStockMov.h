#pragma once

#include "qntrcli/vouchers/uCbteDepositsBox.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

#include <functional>
#include <memory>

class GridTableView;
class QToolBar;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TLabel;
class TButtonEdit;

// The stock vouchers (initial stock, process 40; adjustments, process 42):
// each line states what the deposit holds of an article from the voucher's
// date on, in the deposit chosen among the user's deposits at this computer
// (fixed when there is only one). The footer is one "Total" row. The
// internal delivery note builds on it. Parameters [mode, continue, PRC_ID].
class TdlgCustomCbteStockMov : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteStockMov(QWidget* owner = nullptr);
    ~TdlgCustomCbteStockMov() override;

    // The chosen deposit; -1 while there is none.
    int DepID() const;
    bool HasLines() const;
    // IMPORTE := the lines' sum, and the one "Total" footer row.
    void CalcTotal();

    // Its book-choice button shows only where a descendant offers it.
    TButtonEdit* edNroCbte = nullptr;
    TLabel* lbDeposito = nullptr;
    QToolBar* barCbteDet = nullptr;
    TDataSource* const dsCbteDet;
    TDataSource* const dsCbtePie;
    GridTableView* tvCbteDet = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TAction* const acInsArt;
    TAction* const acDelArt;
    std::unique_ptr<TCbteDepositsBox> cbDepositos;

    virtual void acInsArtExecute();
    void acDelArtExecute();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    // A voucher without articles is refused before the clerk is asked to issue it.
    void CheckBeforeConfirm() override;
    // Edits and posts every stock movement of every line, keeping the current line.
    void EachStockMove(const std::function<void(TFBClientDataSet&)>& change);
    // Goods move, never money: there are no forms of payment to cover the total.
    void CheckPagoTotal(bool) override {}

private:
    TCbteLinesHeaderLink m_linesLink;
};
