#pragma once

#include "qntrcli/treasury/uValoresActions.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

class GridTableView;
class QToolBar;
class TDataSource;
class TPageControl;
class TTabSheet;
class TfrmValores;

// The company's cash income (process 64) and expense (65): cash concepts
// with their amounts, paid in or out with values that name the cash boxes
// they move.
class TdlgEmpCbteCaja : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteCaja(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID);

    TPageControl* pcCbteDet = nullptr;
    TTabSheet* tsConceptos = nullptr;
    QToolBar* barCbteDet = nullptr;
    TDataSource* dsCbteDet = nullptr;
    GridTableView* tvCbteDet = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TfrmValores* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TValoresActions ValoresActions;

    TAction* acInsert = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;

    void acInsertExecute();
    void acEditExecute();
    void acDeleteExecute();
    void acInsValorExecute();

    bool IsEgreso() const;
    Currency GetTotalCptos() const;
    // The one footer row "Total" and the header's amount, from the lines.
    void BuildCbtePie();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    bool hasLines() const;
    bool runCptoDialog(int ArtID);
    bool valoresEnVariasCajas() const;

    TCbteLinesHeaderLink m_linesLink;
};
