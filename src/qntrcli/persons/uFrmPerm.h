#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>
#include <QStringList>

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDBHyperLinkEdit;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;
class TfrmTextEditor;

// "Configuración de permisos de formulario": a window's form row with its
// objects as the window lists them, their rules and the window's quick help.
// Objects that left the window are dropped; OK saves the form with all its
// nested rows in one apply.
class TdlgFrmPerm : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgFrmPerm(QWidget* owner = nullptr);

    // Ctrl+Shift+F12 of any window: FrmId (positive for a registered form),
    // the form key and the objects as [component name, class name] pairs.
    static int ExecuteConfig(int FrmId, const QString& FormKey, const Variant& Objects);

    int FrmId() const { return m_frmId; }

    TDataSource* const dsForm;
    TDataSource* const dsFormObjetcs;
    TDBTextEdit* edFrmName = nullptr;
    TDBMemo* mmDescripcion = nullptr;
    TPageControl* pcMain = nullptr;
    TTabSheet* tsComponentes = nullptr;
    TTabSheet* tsAyuda = nullptr;
    GridTableView* grdObjetos = nullptr;
    QLabel* lblPermisos = nullptr;
    TfrmTextEditor* frmHelp = nullptr;
    TDBHyperLinkEdit* edHelpUrl = nullptr;
    TAction* const acEdit;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void openFormRow();
    void synchroniseObjects();
    void dropObjectsNotListed();
    int objectCount() const;

    int m_frmId = -1;
    QString m_formKey;
    Variant m_objects;
    QStringList m_names;
};
