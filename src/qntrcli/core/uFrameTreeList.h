#pragma once

#include "vcl/Frame.h"
#include "vcl/PopupEdit.h"
#include "common/Variant.h"

#include <QPointer>

class GridTreeListView;
class QKeyEvent;
class QModelIndex;
class QWidget;

// A tree picker shown as the drop-down of a popup edit: the clerk picks a node,
// the frame keeps its key (KeyValue) and the edit shows its text. Column 0 of
// the tree holds the node's key and column 1 its text; descendants say how
// their tree's dataset opens and closes.
class TfrmTreeList : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmTreeList(QWidget* AOwner = nullptr);

    QWidget* TreeListPanel() const { return m_treeListPanel; }
    GridTreeListView* cxDBTreeList() const { return m_treeList; }

    // The edit hosting the frame; may be none.
    QPointer<TPopupEdit> PopupEdit;
    const Variant& KeyValue() const { return m_keyValue; }
    // Nodes with children can be picked too.
    bool AllowParentSelect = false;

    virtual void OpenData() = 0;
    virtual void CloseData() = 0;

    // Keeps the key, moves to its node and shows the node's text in the edit
    // (no text when the key names no node).
    void SetKeyValue(const Variant& Value);
    // The focused node's text; empty without one.
    QString GetNodeText() const;
    // Closes the drop-down; when accepted, the focused node becomes the key
    // and the edit's value.
    void ClosePopup(bool Accept);
    // No key yet, or 0 or below.
    bool IsKeyEmpty() const;

protected:
    void cxDBTreeListClick(const QModelIndex& index);
    bool cxDBTreeListKeyDown(QKeyEvent* event);
    void cxDBTreeListHotTrackNode(const QModelIndex& node);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Variant focusedNodeValue(int column) const;
    bool focusedNodePickable() const;

    QWidget* m_treeListPanel;
    GridTreeListView* m_treeList;
    Variant m_keyValue;
};
