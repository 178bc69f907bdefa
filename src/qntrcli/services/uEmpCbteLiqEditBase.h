#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/services/RentSettlementLines.h"

#include <QString>

class GridTableView;
class TDBMemo;
class TPageControl;
class QGridLayout;
class QToolBar;
class QVBoxLayout;
class TAction;
class TDBLookupComboBox;
class TDataSource;
class TFBClientDataSet;
class GridEnterPath;
class TTextEdit;

// A saved liquidation to a company while it is a draft (state 11): its lines
// corrected or dropped, and the liquidation saved again as a draft or made
// final (12), header and lines in one apply. The rentals' and the services'
// edit dialogs differ only in their lines, the lines' total and the concept
// dialog that edits one line.
class TdlgEmpCbteLiqEditBase : public TDataBaseDialog
{
    Q_OBJECT

public:
    int CbteID = -1;
    TFBClientDataSet* const tbCbteDatos;
    TFBClientDataSet* const tbCbteEstados;
    TTextEdit* edEmpresa = nullptr;
    TTextEdit* edPeriodo = nullptr;
    TTextEdit* edFecha = nullptr;
    TDBLookupComboBox* cbEstado = nullptr;
    GridTableView* tvCbtePie = nullptr;
    // "Totales" (the footer's row) and "Nota" (the liquidation's note).
    TPageControl* pcFooter = nullptr;
    TDBMemo* mmNota = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;

    // The lines' total into the footer's row and the header's amounts.
    void UpdateTotales();

protected:
    // Lines: the module's dataset of the liquidation's lines, read in the
    // order of LinesOrder (their key).
    TdlgEmpCbteLiqEditBase(TFBClientDataSet& Lines, const QString& LinesOrder, QWidget* owner);

    TFBClientDataSet& Lines() const { return m_lines; }
    bool hasLines() const;
    // The lines' grid, whose amounts Enter walks from line to line; with
    // EditOnEntering, entering it edits the first amount and leaving it
    // clears its selection.
    void SetLinesGrid(GridTableView& Grid, bool EditOnEntering);

    // The header's boxes (rows 0 to 2, the third's right half free), the
    // lines' toolbar and the client area's column they stand in.
    QGridLayout* const lyHeader;
    QToolBar* const barLines;
    QVBoxLayout* const lyClient;
    TDataSource* dsCbte = nullptr;

    virtual Currency LinesTotal() = 0;
    // The concept dialog on the current line; true on OK.
    virtual bool EditLine() = 0;
    // Right after the lines were opened, before the totals.
    virtual void LinesOpened() {}
    // After the grid or a dialog posted a line.
    virtual void LinePosted() { UpdateTotales(); }

    void SetParams(const Variant& Params) override;
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

    RentSettlementLines::TPostWatch m_watch;
    GridEnterPath* m_linesPath = nullptr;

private:
    void updateFooter(Currency Total);

    GridTableView* m_linesGrid = nullptr;
    bool m_editOnEntering = false;
    TFBClientDataSet& m_lines;
    const QString m_linesOrder;
};
