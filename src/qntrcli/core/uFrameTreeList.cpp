/*
 * Lets a node be picked from a tree inside a popup edit, by mouse or keyboard. Clicks arrive by
 * signal, while keys and hover arrive through eventFilter; Enter follows the same path as a click.
 * An accepted pick runs from focusedNodePickable to ClosePopup, which reads the node's key and
 * passes it to SetKeyValue, where the key is stored and its text shown. A host may also call
 * SetKeyValue directly, with the dataset already open if the text is to be found.
 */
#include "qntrcli/core/uFrameTreeList.h"

#include "midas/ClientDataSet.h"
#include "vcl/ExceptionHandler.h"
#include "midas/Field.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTreeListView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <exception>

TfrmTreeList::TfrmTreeList(QWidget* AOwner) : TFrame(AOwner)
{
    SetName(QStringLiteral("frmTreeList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_treeListPanel = CreateComponent<QWidget>(QStringLiteral("TreeListPanel"), this);
    layout->addWidget(m_treeListPanel);
    auto* panelLayout = new QVBoxLayout(m_treeListPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_treeList = CreateComponent<GridTreeListView>(QStringLiteral("cxDBTreeList"), m_treeListPanel);
    m_treeList->setFrameShape(QFrame::NoFrame);
    m_treeList->setTextElideMode(Qt::ElideRight);
    m_treeList->SetRootValue(Variant(255));
    panelLayout->addWidget(m_treeList);
    // The drop-down focuses the frame: the keys must reach the tree.
    setFocusProxy(m_treeList);
    // Two filters are needed because Qt sends key presses to the tree itself but mouse moves to
    // its viewport.
    m_treeList->installEventFilter(this);
    m_treeList->viewport()->installEventFilter(this);
    // Without tracking, moves would arrive only while a button is held and the hover cursor would
    // not change.
    m_treeList->viewport()->setMouseTracking(true);
    connect(m_treeList, &GridTreeListView::clicked, this, &TfrmTreeList::cxDBTreeListClick);
}

// The key is kept even when it cannot be located, for instance while the dataset is closed; only
// the shown text depends on finding the node.
void TfrmTreeList::SetKeyValue(const Variant& Value)
{
    m_keyValue = Value;
    bool found = false;
    TClientDataSet* dataSet = m_treeList->DataController()->DataSet();
    const QString& keyField = m_treeList->DataController()->KeyField();
    // Locate moves the dataset's current record, and GetNodeText then depends on the tree's focus
    // having followed it.
    if (dataSet && dataSet->Active() && !keyField.isEmpty() && !Value.isEmptyOrNull())
        found = dataSet->Locate(keyField, Value);
    // A key that names no node shows no text rather than the text of
    // whichever node happens to be focused.
    if (PopupEdit)
        PopupEdit->setText(found ? GetNodeText() : QString());
}

// Reads a column of the focused node from the dataset record at the node's position. No focused
// node, or a column past the last one, gives null.
Variant TfrmTreeList::focusedNodeValue(int column) const
{
    const DataSetTreeModel* model = m_treeList->DataController();
    const int position = model->PositionOf(m_treeList->currentIndex());
    TField* field = column < model->columnCount() ? model->FieldOf(column) : nullptr;
    if (position < 0 || !field)
        return Variant::null();
    return model->DataSet()->withRecord(position, [field] { return field->Value(); });
}

QString TfrmTreeList::GetNodeText() const
{
    const QModelIndex focused = m_treeList->currentIndex();
    if (!focused.isValid())
        return {};
    // The text is taken from column 1 of the same row, whichever column has the focus.
    return focused.siblingAtColumn(1).data().toString();
}

// Without a popup edit this does nothing, and the key stays unchanged. A rejected close, or one
// with no focused node, closes the drop-down but keeps the previous key.
void TfrmTreeList::ClosePopup(bool Accept)
{
    if (!PopupEdit)
        return;
    PopupEdit->ClosePopup();
    if (!Accept || !m_treeList->currentIndex().isValid())
        return;
    // The key is set before the edit value, because GetNodeText must read the node that
    // SetKeyValue settled on.
    SetKeyValue(focusedNodeValue(0));
    PopupEdit->SetEditValue(Variant(GetNodeText()));
}

bool TfrmTreeList::IsKeyEmpty() const
{
    // No key at all is as empty as key 0: the program's catalogs start at 1.
    return m_keyValue.isEmptyOrNull() || m_keyValue.toInt64() <= 0;
}

bool TfrmTreeList::focusedNodePickable() const
{
    const QModelIndex focused = m_treeList->currentIndex();
    if (!focused.isValid())
        return false;
    // Children hang from column 0 in a Qt tree model, so the test moves there from whichever
    // column was clicked.
    return AllowParentSelect || !m_treeList->model()->hasChildren(focused.siblingAtColumn(0));
}

void TfrmTreeList::cxDBTreeListClick(const QModelIndex&)
{
    // Clicks on an expand button never reach here: the tree keeps them.
    if (focusedNodePickable())
        ClosePopup(true);
}

// Returns true for the keys it consumes, which the tree then does not see. Enter on a node that
// cannot be picked is consumed too, and the drop-down stays open.
bool TfrmTreeList::cxDBTreeListKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        ClosePopup(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cxDBTreeListClick(m_treeList->currentIndex());
        return true;
    default:
        return false;
    }
}

void TfrmTreeList::cxDBTreeListHotTrackNode(const QModelIndex& node)
{
    // Over blank space indexAt gives an invalid index, which counts as no leaf and restores the
    // arrow.
    const bool leaf = node.isValid() && !m_treeList->model()->hasChildren(node.siblingAtColumn(0));
    m_treeList->viewport()->setCursor(leaf ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool TfrmTreeList::eventFilter(QObject* watched, QEvent* event)
{
    // A failure is shown here: an exception must not cross Qt's event filters.
    try {
        if (watched == m_treeList && event->type() == QEvent::KeyPress)
            return cxDBTreeListKeyDown(static_cast<QKeyEvent*>(event));
        if (watched == m_treeList->viewport() && event->type() == QEvent::MouseMove)
            cxDBTreeListHotTrackNode(m_treeList->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    } catch (...) {
        HandleException(std::current_exception());
        // The event that failed is consumed, so the tree does not act on it as well.
        return true;
    }
    return TFrame::eventFilter(watched, event);
}

#include "moc_uFrameTreeList.cpp"
