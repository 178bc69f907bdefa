#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QWidget;
class TComboBox;
class TDataSource;
class TFBClientDataSet;

// "Asignación de Permisos": one permission row of a form object, the
// visibility level and the groups it applies to. Edits the nested row in
// place; the form's dialog saves it.
class TdlgFrmObjPerm : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgFrmObjPerm(QWidget* owner = nullptr);

    TFBClientDataSet* const tbGrupos;
    TDataSource* const dsGrupos;
    TComboBox* cbNivel = nullptr;
    GridTableView* grdGrupos = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void PostData() override;
    void AfterShow() override;
};
