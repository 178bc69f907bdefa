#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QWidget;
class TAction;
class TCheckBox;
class TTabSheet;
class TDataSource;
class TFBClientDataSet;

// "Líneas": the credit lines; each opens in its record dialog with its
// rates, concepts, guarantees, reports and documents. Lines are not deleted;
// those no longer in force show struck out, and by default only the lines
// in force today are searched. Lines offered on electronic channels get
// coefficient grids, added and viewed from the "Grillas" tab; "Convenios"
// lists the agreements that offer the line.
class TwndLineas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndLineas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbLineas;
    TDataSource* const dsLineas;
    TCheckBox* const chkVigentes;
    // The agreements that offer the current line.
    TFBClientDataSet* const tbConvenios;
    TDataSource* const dsConvenios;
    TTabSheet* tsConvenios = nullptr;
    GridTableView* grdConvenios = nullptr;
    // The coefficient grids of the current line, each with its rows under it.
    TFBClientDataSet* const tbLineaGrillas;
    TFBClientDataSet* const tbLineaGrillasCoef;
    TDataSource* const dsLineaGrillas;
    TDataSource* const dsLineaGrillasCoef;
    TTabSheet* tsGrillas = nullptr;
    GridTableView* grdGrillas = nullptr;
    TAction* const acInsertGrid;
    TAction* const acViewGrid;
    TAction* const acFullExpand;
    TAction* const acFullCollapse;

    // Reads the current line's grids and their rows again.
    void LoadGrillas();
    void LoadConvenios();

protected:
    void FormCreate() override;
    void BeforeSearch() override;
    void AfterSearch() override;
};
