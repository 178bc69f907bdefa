/*
 * Shows a hierarchical dataset as a tree inside the data panel of the base browser. The
 * constructor builds a page control with one sheet and the tree in it, Loaded hands the tree's
 * data controller to the base, and FormCreate asks for all rows and gives four record actions one
 * update rule. That rule asks IsRootRecord, which reads the current row's key and parent through
 * the field names held by the data controller, so the actions follow the dataset's cursor.
 */
#include "qntrcli/core/uCustomTreeBrowser.h"

#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridFooter.h"
#include "vcl/grid/GridTreeListView.h"
#include "vcl/grid/TreeListPopupMenuManager.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include <exception>

namespace CustomTreeBrowserUnit {

// The tree's right clicks, on its nodes, headers and footer, bring the tree-list menus.
class TreeListMouseUpFilter : public QObject
{
public:
    // The tree is also the filter's QObject parent, so the filter is freed with it and needs no
    // owner of its own.
    explicit TreeListMouseUpFilter(GridTreeListView& tree) : QObject(&tree), m_tree(tree) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A failure is shown here: an exception must not cross Qt's event filters.
        try {
            if (event->type() == QEvent::MouseButtonRelease) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                TreeListMouseUp(m_tree, mouse->button(), mouse->modifiers());
            }
        } catch (...) {
            HandleException(std::current_exception());
        }
        // The base answers false, so the release still reaches the watched widget after the menu
        // call.
        return QObject::eventFilter(watched, event);
    }

private:
    GridTreeListView& m_tree;
};

} // namespace CustomTreeBrowserUnit

TCustomTreeBrowser::TCustomTreeBrowser(QWidget* owner) : TCustomBrowser(owner)
{
    setObjectName(QStringLiteral("CustomTreeBrowser"));
    m_pcData = CreateComponent<TPageControl>(QStringLiteral("pcData"), pnlData());
    m_pcData->tabBar()->hide();
    m_tsData = CreateComponent<TTabSheet>(QStringLiteral("tsData"), m_pcData, QStringLiteral("Datos"));
    auto* pageLayout = new QVBoxLayout(m_tsData);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_trlBrowser = CreateComponent<GridTreeListView>(QStringLiteral("trlBrowser"), m_tsData);
    m_trlBrowser->SetRootValue(Variant(255));
    m_trlBrowser->header()->setVisible(false);
    m_trlBrowser->SetColumnAutoWidth(true);
    m_trlBrowser->setTextElideMode(Qt::ElideRight);
    pageLayout->addWidget(m_trlBrowser);
    pnlData()->layout()->addWidget(m_pcData);

    auto* mouseUp = new CustomTreeBrowserUnit::TreeListMouseUpFilter(*m_trlBrowser);
    // Qt delivers the mouse events of a scroll area to its viewport, so a filter on the tree or
    // header itself would miss them.
    m_trlBrowser->viewport()->installEventFilter(mouseUp);
    m_trlBrowser->header()->viewport()->installEventFilter(mouseUp);
    // Covers the footers that exist at this point; one created later would need the filter
    // installed on it.
    for (GridFooter* footer : m_trlBrowser->findChildren<GridFooter*>())
        footer->installEventFilter(mouseUp);
}

void TCustomTreeBrowser::Loaded()
{
    TCustomBrowser::Loaded();
    SetDataController(m_trlBrowser->DataController());
}

void TCustomTreeBrowser::FormCreate()
{
    TCustomBrowser::FormCreate();
    // A tree needs every node to place any of them.
    SetFetchAll(true);
    for (TAction* action : {acEdit(), acDelete(), acRefresh(), acView()})
        action->SetOnUpdate([this](TAction& sender) { ActionListUpdate(sender); });
}

void TCustomTreeBrowser::FormShow()
{
    if (m_trlBrowser->isVisible() && m_trlBrowser->isEnabled())
        m_trlBrowser->setFocus();
}

void TCustomTreeBrowser::showEvent(QShowEvent* event)
{
    TCustomBrowser::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not move the focus back to the tree.
    if (!event->spontaneous())
        FormShow();
}

void TCustomTreeBrowser::ActionListUpdate(TAction& Action)
{
    // The row test is needed too: without rows IsRootRecord answers false, which alone would
    // enable the actions.
    Action.SetEnabled(!IsRootRecord() && DataSetHasRows());
}

bool TCustomTreeBrowser::IsRootRecord()
{
    const DataSetTreeModel* tree = m_trlBrowser->DataController();
    TFBClientDataSet* dataSet = DataSet();
    if (tree->KeyField().isEmpty() || tree->ParentField().isEmpty() || !DataSetHasRows())
        return false;
    const TField* keyField = dataSet->FindField(tree->KeyField());
    const TField* parentField = dataSet->FindField(tree->ParentField());
    // A field name the dataset lacks makes the row an ordinary one instead of failing.
    if (!keyField || !parentField)
        return false;
    const Variant key = keyField->Value();
    // Key 1 with parent 1 is the root, key 5 with parent 1 is not. Without the null test, a row
    // with both fields null would compare equal and pass for the root.
    return !key.isEmptyOrNull() && key == parentField->Value();
}

#include "moc_uCustomTreeBrowser.cpp"
