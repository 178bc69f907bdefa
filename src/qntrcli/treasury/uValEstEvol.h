#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TAction;
class TDataSource;
class TFBClientDataSet;

// "Evolución de Estados de Valores": every value-state rule, read-only, with
// the one of parameter [0] VALESTEVOL_ID (when above 0) focused and drawn in
// white on red, as the process-section definitions open it for a section row.
class TdlgValEstEvol : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgValEstEvol(QWidget* owner = nullptr);

    TFBClientDataSet* const tbVwValEstEvol;
    TDataSource* const dsVwValEstEvol;
    GridTableView* const grdValEstEvol;
    TAction* const acExpandir;
    TAction* const acContraer;

    int ValEstEvolID() const { return m_valEstEvolID; }
    // The value type of the given rule; -1 for none.
    int ValTipoID() const { return m_valTipoID; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void FormDestroy() override;

private:
    int m_valEstEvolID = -1;
    int m_valTipoID = -1;
    TSharedConnection m_shcMDG;
};
