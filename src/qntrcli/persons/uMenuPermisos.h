#pragma once

#include "qntrcli/core/uTreeBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Administración de Permisos de Menú": the main menu as a tree with the
// groups allowed on each entry; an entry's groups are ticked in
// TdlgBzoPermiso. Disabled entries show in italics and are not edited.
class TwndMenuPermisos : public TTreeBrowser
{
    Q_OBJECT

public:
    explicit TwndMenuPermisos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbMenuPerms;
    TDataSource* const dsMenuPerms;
    TFBClientDataSet* const tbGrupos;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void declareFields();
    void openPermission(bool viewOnly);
    // The entry has a permission row to edit.
    bool hasPermissionRow() const;

    int m_groupCount = 0;
};
