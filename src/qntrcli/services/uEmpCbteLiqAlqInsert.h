#pragma once

#include "qntrcli/services/uEmpCbteLiqInsertBase.h"

#include <functional>

class GridTableView;
class TAction;
class TClientDataSet;
class TFBClientDataSet;
class TTextEdit;

// The monthly rental liquidation of the own company (process 97): the
// concepts of the contracts in force in the month, as the server lists them,
// each with its amount for the month (a rental function's, prorated by its
// days in force when the concept asks for it). Texts and amounts may be
// corrected and lines dropped before the liquidation and its lines are saved
// in one request.
class TdlgEmpCbteLiqAlq : public TdlgEmpCbteLiqInsertBase
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqAlq(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID);

    TFBClientDataSet* const tbAlqCptosPeriodo;
    TTextEdit* edPeriodoTxt = nullptr;
    GridTableView* tvCbtesLiqAlq = nullptr;

    TAction* acUndoTxt = nullptr;
    TAction* acConcatPeriodo = nullptr;

    void GetConceptosPeriodo() override;
    void ConcatPeriodo(const QString& Texto);
    void RestoreTextos();

protected:
    void FormCreate() override;
    void AfterShow() override;
    Currency LinesTotal() override;
    bool EditLine() override;
    int CountCbtesPeriodo(TDateTime Periodo) override;

private:
    void createControls();
    void createActions();
    void showPeriodoTxt();
    // Runs Change on each selected line, found by its concept, then goes back
    // to the line that was current.
    void forSelectedLines(const std::function<void(TClientDataSet&)>& Change);
};
