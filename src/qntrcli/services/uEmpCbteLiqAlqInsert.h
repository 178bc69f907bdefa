#pragma once

#include "common/DateTime.h"
#include "qntrcli/services/RentSettlementLines.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

class GridTableView;
class TAction;
class TButtonEdit;
class TComboBox;
class TFBClientDataSet;
class TSpinEdit;
class TTextEdit;

// The monthly rental liquidation of the own company (process 97): the
// concepts of the contracts in force in the month, as the server lists them,
// each with its amount for the month (a rental function's, prorated by its
// days in force when the concept asks for it). Texts and amounts may be
// corrected and lines dropped before the liquidation and its lines are saved
// in one request.
class TdlgEmpCbteLiqAlq : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqAlq(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID);

    TFBClientDataSet* const tbAlqCptosPeriodo;
    TComboBox* cbMeses = nullptr;
    TSpinEdit* seAnos = nullptr;
    TTextEdit* edPeriodoTxt = nullptr;
    TButtonEdit* edCbteNroText = nullptr;
    GridTableView* tvCbtesLiqAlq = nullptr;
    GridTableView* tvCbtePie = nullptr;

    TAction* acQuery = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;
    TAction* acUndoTxt = nullptr;
    TAction* acConcatPeriodo = nullptr;
    TAction* acTalonario = nullptr;

    TDateTime GetPeriodo() const;
    void GetConceptosPeriodo();
    // The footer's one row "Total" and the header's amount, from the lines.
    void UpdateTotales();
    void ConcatPeriodo(const QString& Texto);
    void RestoreTextos();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void CheckTalonario() override;

private:
    void createControls();
    void createActions();
    bool linesOpen() const;
    bool hasLines() const;
    void periodChanged();
    void showCbteNro();
    void acQueryExecute();
    void acEditExecute();
    void acDeleteExecute();
    // Runs Change on each selected line, found by its concept, then goes back
    // to the line that was current.
    void forSelectedLines(const std::function<void(TClientDataSet&)>& Change);

    RentSettlementLines::TPostWatch m_watch;
};
