#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TLabel;
class TMemo;
class TTextEdit;

// "Vista Previa": the lines read from a returned-payments file, or from the
// results of automatic debits, before they change a liquidation. Shows which
// matched and carry the accepted code, the total that will be imputed, and
// lets the clerk remove lines. Runs on TMDS.tbArchPreview, which the caller
// fills before and imports and closes after. Opened with [path, show the
// alternative key, debit form].
class TdlgArchPreview : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArchPreview(QWidget* owner = nullptr);

    QString FArchivo;
    bool FCodigoAlter = false;
    bool FModoDebitos = false;

    TLabel* const lbArchivo;
    TTextEdit* const edArchivo;
    GridTableView* const tvPreview;
    TTextEdit* const edTotImput;
    TMemo* const cxMemo1;
    TAction* const acDelRecord;

    // The amounts of the valid rows only.
    Currency GetTotalImput();
    void UpdateTotal();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;

private:
    bool hasRows() const;
};
