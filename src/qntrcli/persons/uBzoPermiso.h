#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Asignación de Permisos": the groups allowed on one main-menu entry.
// Unticking every group hides the entry from everybody.
class TdlgBzoPermiso : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgBzoPermiso(QWidget* owner = nullptr);

    TFBClientDataSet* const tbGrupos;
    TDataSource* const dsGrupos;
    QLabel* lblDescripcion = nullptr;
    GridTableView* grdGrupos = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void PostData() override;
    void AfterShow() override;
};
