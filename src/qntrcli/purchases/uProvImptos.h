#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QToolBar;
class TAction;
class TDBCurrencyEdit;
class TDataSource;

// "Impuestos": the tax rows of a provider voucher's footer, where the clerk
// adds, corrects and removes the perceptions and global taxes the lines do
// not produce; only typed rows can be removed. Cancel puts the footer and the
// voucher's tax totals back as they were when the list opened. Parameters
// [2, 0, taxable base (the lines' net)]; nothing is applied.
class TdlgProvImptos : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgProvImptos(QWidget* owner = nullptr);

    Currency BaseImponible;
    TDataSource* const dsCbtePie;
    TDataSource* const dsCbte;
    GridTableView* tvImptos = nullptr;
    QToolBar* barImptos = nullptr;
    TDBCurrencyEdit* edTotImptos = nullptr;
    TDBCurrencyEdit* edTotPercep = nullptr;
    TDBCurrencyEdit* edTotImptosPerceps = nullptr;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;

    void acInsertExecute();
    void acEditExecute();
    void acDeleteExecute();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void CancelData() override;

private:
    bool footerOpen() const;

    int m_savePoint = 0;
    Currency m_totals[5];
};
