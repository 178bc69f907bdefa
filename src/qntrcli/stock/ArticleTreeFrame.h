#pragma once

#include "qntrcli/core/uFrameTreeList.h"

class TDataSource;
class TFBClientDataSet;
class QWidget;

// A classification tree (article categories and families, tax classes) as
// the drop-down of a popup edit: rows of a lookup-module list hanging by their
// parent field from the root that is its own parent, with their id and name.
class TfrmArtTree : public TfrmTreeList
{
    Q_OBJECT

public:
    void OpenData() override;
    void CloseData() override;

    // Puts the tree into the edit as its drop-down, leaves only leaves
    // pickable unless parents are allowed, and opens the list.
    void AttachTo(TPopupEdit* Edit, bool AllowParents);
    // Gives the edit back its own drop-down; the form does so before it goes.
    void Detach();
    // The key picked, 0 when none.
    int SelectedID() const;

    TFBClientDataSet* List() const { return m_list; }

protected:
    TfrmArtTree(QWidget* AOwner, const QString& ListName, const QString& Provider, const QString& KeyField,
                const QString& TextField, const QString& ParentField = QStringLiteral("PARENT_ID"));

private:
    TFBClientDataSet* m_list;
    TDataSource* m_source;
};
