#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;

// "Configuración de permisos sobre objeto": one object of a form, its
// permission rows and the groups it is required for. Edits the nested rows
// in place; the form's dialog saves them.
class TdlgFrmPermEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgFrmPermEdit(QWidget* owner = nullptr);

    TDataSource* const dsFormObjetcs;
    TDataSource* const dsFormObjectsPerm;
    TFBClientDataSet* const tbGrupos;
    TDataSource* const dsGrupos;
    QLabel* lblTitulo = nullptr;
    TDBTextEdit* edCaption = nullptr;
    TDBMemo* mmDescripcion = nullptr;
    TPageControl* pcMain = nullptr;
    TTabSheet* tsPermisos = nullptr;
    TTabSheet* tsRequerido = nullptr;
    GridTableView* grdPermisos = nullptr;
    GridTableView* grdGrupos = nullptr;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TAction* const acHelpConfig;

protected:
    void FormCreate() override;
    void InitForm() override;
    void PostData() override;
    void AfterShow() override;

private:
    int permissionCount() const;
    void setHasPermission(bool Value);
};

// The note for the system administrator on which classes take which rule.
QString FrmPermHelpConfigText();
