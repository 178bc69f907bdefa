#pragma once

#include "midas/FBSnap.h"
#include "vcl/Frame.h"

#include <QPointer>

class GridTableView;
class QToolBar;
class QToolButton;

// The record operations of a data frame.
class IFrameDataEditing
{
public:
    virtual ~IFrameDataEditing() = default;
    virtual bool InsertData() = 0;
    virtual bool EditData() = 0;
    virtual bool DeleteData() = 0;
    virtual bool IsDataModified() = 0;
    virtual bool UndoData() = 0;
};

// The state and focus of a data frame.
class IFrameDataState
{
public:
    virtual ~IFrameDataState() = default;
    virtual void ClearData() = 0;
    virtual void FocusGrid() = 0;
    virtual bool IsDataEmpty() = 0;
    virtual void SetToolbarLocked(bool Value) = 0;
    virtual bool GetToolbarLocked() const = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual bool GetReadOnly() const = 0;
};

// A grid over one client dataset with a tool bar of insert, edit, delete and
// undo buttons, for the detail lists inside record dialogs. The host or a
// descendant gives the buttons their actions; descendants open their own
// dialogs to insert and edit.
class TfrmData : public TFrame, public IFrameDataEditing, public IFrameDataState
{
    Q_OBJECT

public:
    explicit TfrmData(QWidget* parent = nullptr);

    QToolBar* barData() const { return m_barData; }
    QToolButton* btnInsert() const { return m_btnInsert; }
    QToolButton* btnEdit() const { return m_btnEdit; }
    QToolButton* btnDelete() const { return m_btnDelete; }
    QToolButton* btnUndo() const { return m_btnUndo; }
    GridTableView* grdData() const { return m_grdData; }
    GridTableView* tvData() const { return m_grdData; }

    // The grid's dataset, read afresh on every use.
    TFBClientDataSet* GetDataSet();
    // Kept only until the next read replaces it by the grid's dataset.
    void SetDataSet(TFBClientDataSet* Value) { m_dataSet = Value; }

    bool IsDataEmpty() override;
    // Modified, or holding changes not yet saved.
    bool IsDataModified() override;
    // The base adds nothing: descendants open their dialog and say whether a row was added.
    bool InsertData() override { return false; }
    bool EditData() override { return false; }
    // Deletes the current row; false when there is none.
    bool DeleteData() override;
    virtual void OpenData() {}
    virtual void CloseData();
    // Every row, nested rows included.
    void ClearData() override;
    void FocusGrid() override;
    // Undoes the dataset's last change and moves to the row it touched.
    bool UndoData() override;

    // Read only: the dataset refuses changes, the tool bar goes and the
    // buttons' actions are disabled.
    void SetReadOnly(bool Value) override;
    bool GetReadOnly() const override { return m_readOnly; }
    void SetToolbarLocked(bool Value) override;
    bool GetToolbarLocked() const override { return m_toolbarLocked; }

private:
    QToolButton* addButton(const QString& name, int imageIndex);

    QToolBar* m_barData;
    QToolButton* m_btnInsert;
    QToolButton* m_btnEdit;
    QToolButton* m_btnDelete;
    QToolButton* m_btnUndo;
    GridTableView* m_grdData;
    bool m_toolbarLocked = false;
    bool m_readOnly = false;
    QPointer<TFBClientDataSet> m_dataSet;
};
