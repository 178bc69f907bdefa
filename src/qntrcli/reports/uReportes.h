#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QWidget;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TNavBarGroup;
class TTabSheet;

// "Reportes": the system reports with their default template and, on a
// second page, the templates; administrators edit reports, assignments and
// templates from here.
class TwndReportes : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndReportes(QWidget* owner = nullptr);

    TFBClientDataSet* const tbRepSys;
    TDataSource* const dsRepSys;
    TFBClientDataSet* const tbRepTpl;
    TDataSource* const dsRepTpl;
    TAction* const acInsTpl;
    TAction* const acEditTpl;
    // Templates are not deleted from here; the action stays disabled.
    TAction* const acDelTpl;
    TTabSheet* tsPlantillas = nullptr;
    GridTableView* grdPlantillas = nullptr;
    TNavBarGroup* nbPlantillas = nullptr;

    bool OnTemplatesPage() const;

protected:
    void FormCreate() override;

private:
    // The template of the active page's current row; -1 for none.
    int currentTemplate() const;
    void editReport();
    void editTemplate();
};

void ShowReportes();
