#pragma once

#include "qntrcli/core/uBaseDialog.h"

class QRadioButton;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;

// "Listados": a member listing of process 4 over a date range. The listing's
// data is prepared in the report module (members registered or withdrawn
// in the range, instalments issued in it or imputed in it and paid), then
// the system report prints.
class TdlgCliReps : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliReps(QWidget* owner = nullptr);

    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TDateEdit* const deDesde;
    TDateEdit* const deHasta;
    QRadioButton* const rbActivos;
    QRadioButton* const rbNoActivos;
    QRadioButton* const rbTodos;
    TLookupComboBox* const cbReportes;
    TAction* const acPrint;

protected:
    void FormCreate() override;

private:
    void print();
};

// Runs the listings dialog.
void ShowCliReps();
