#pragma once

#include "qntrcli/core/uTreeBrowser.h"

class QCheckBox;
class QWidget;
class TDataSource;
class TFBClientDataSet;
class TLookupComboBox;

// "Menú en carga de entidades": the menu trees of the entity dialogs, one
// form at a time. Items are neither added nor removed here; their caption,
// order and visibility are edited in TdlgPerMenu. Hidden items show in italics.
class TwndPerMenus : public TTreeBrowser
{
    Q_OBJECT

public:
    explicit TwndPerMenus(QWidget* owner = nullptr);

    // Reads the tree of the form the combo shows.
    void LoadTree();
    // A group item is its own parent, and is edited like any other.
    bool IsRootRecord() override { return false; }

    TFBClientDataSet* const tbPerMenus;
    TDataSource* const dsPerMenus;
    TFBClientDataSet* const tbPerMenuForm;
    TDataSource* const dsPerMenuForm;
    TLookupComboBox* cbForm = nullptr;
    QCheckBox* chkVisibles = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void editItem(bool viewOnly);
};
