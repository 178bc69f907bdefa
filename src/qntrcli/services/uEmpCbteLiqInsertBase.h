#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/services/RentSettlementLines.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

class GridTableView;
class QToolBar;
class TAction;
class TButton;
class TButtonEdit;
class TComboBox;
class TFBClientDataSet;
class GridEnterPath;
class TSpinEdit;

// A monthly liquidation of the own company to be issued: the lines the
// server lists for a month, corrected or dropped before the liquidation and
// its lines are saved in one request. The rentals' and the services' entry
// dialogs differ in how the lines are fetched, their total, the concept
// dialog that edits one line and the liquidations already in the month.
class TdlgEmpCbteLiqInsertBase : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    TComboBox* cbMeses = nullptr;
    TSpinEdit* seAnos = nullptr;
    TButton* btnQuery = nullptr;
    TButtonEdit* edCbteNroText = nullptr;
    GridTableView* tvCbtePie = nullptr;

    TAction* acQuery = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;
    TAction* acTalonario = nullptr;

    TDateTime GetPeriodo() const;
    // Empties the lines and fetches those of the period.
    virtual void GetConceptosPeriodo() = 0;
    // The footer's one row "Total" and the header's amount, from the lines.
    void UpdateTotales();

protected:
    // Lines: the module's dataset of the liquidation's lines.
    TdlgEmpCbteLiqInsertBase(TFBClientDataSet& Lines, QWidget* owner);

    TFBClientDataSet& Lines() const { return m_lines; }
    bool linesOpen() const;
    bool hasLines() const;
    // The lines' grid under the lines' toolbar, taking the room left; Enter
    // walks its amounts from line to line.
    void PlaceLinesGrid(GridTableView& Grid);
    // Into the lines' grid, on the first line's amount, when there are lines.
    void EnterLines();
    // A new month: the lines fetched for another one go.
    void DiscardLines();
    void showCbteNro();

    QToolBar* const barLines;

    virtual Currency LinesTotal() = 0;
    // The concept dialog on the current line; true on OK.
    virtual bool EditLine() = 0;
    // The liquidations of the dialog's kind already issued for the period.
    virtual int CountCbtesPeriodo(TDateTime Periodo) = 0;
    // The empty header is open and names its definition.
    virtual void HeaderOpened() {}
    // After the grid or a dialog posted a line.
    virtual void LinePosted() { UpdateTotales(); }

    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void CheckTalonario() override;
    QList<TClientDataSet*> CbteRows() const override;

    RentSettlementLines::TPostWatch m_watch;
    GridEnterPath* m_linesPath = nullptr;

private:
    TFBClientDataSet& m_lines;
    GridTableView* m_linesGrid = nullptr;
};
