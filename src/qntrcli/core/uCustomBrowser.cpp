/*
 * Provides the common frame of the record browsers: a navigation bar on the left, a data panel on
 * the right and the standard actions. The constructor builds the actions and the layout;
 * FormCreate then fills the links and sets the starting state. SetDataController links the window
 * to a dataset, and the actions' update handlers read that dataset to decide what is enabled.
 * Deletion, refreshing and fetching all act on it too, so until it is set the actions on records
 * stay disabled.
 */
#include "qntrcli/core/uCustomBrowser.h"

#include "vcl/Actions.h"
#include "packet/ApplyResult.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "vcl/CursorSnapshot.h"
#include "qntrcli/core/DMIImages.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/DataSetTreeModel.h"
#include "midas/FBSnap.h"
#include "vcl/NavBar.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uDMI.h"
#include "qntrcli/core/uDBDialogs.h"

#include <QAbstractItemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace CustomBrowserUnit {

// The navigation bar as designed; the clerk may widen it a little.
constexpr int NavBarWidth = 150;
constexpr int NavBarExtraWidth = 50;

// Finds the dataset behind a table or tree model. The result is null for a null controller,
// another kind of model, or a dataset that is not a TFBClientDataSet, and callers treat all three
// as having no dataset.
TFBClientDataSet* dataSetOf(QAbstractItemModel* controller)
{
    TClientDataSet* dataSet = nullptr;
    if (auto* table = qobject_cast<DataSetTableModel*>(controller))
        dataSet = table->DataSet();
    else if (auto* tree = qobject_cast<DataSetTreeModel*>(controller))
        dataSet = tree->DataSet();
    return qobject_cast<TFBClientDataSet*>(dataSet);
}

} // namespace CustomBrowserUnit

TCustomBrowser::TCustomBrowser(QWidget* owner)
    : TCustomWinForm(owner)
{
    createActions();
    createLayout();
}

void TCustomBrowser::createActions()
{
    ActionList()->SetImages(DMI().ilDataSet);
    m_acInsert = CreateAction(QStringLiteral("acInsert"), QStringLiteral("Nuevo"));
    m_acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    m_acInsert->SetImageIndex(DMIImages::dsInsert);
    // A new record needs only a dataset, so this stays enabled on an empty list, unlike editing or
    // viewing.
    m_acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(m_dataSet != nullptr); });

    const auto enabledWithRows = [this](TAction& action) { action.SetEnabled(DataSetHasRows()); };
    m_acEdit = CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar"));
    m_acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    m_acEdit->SetImageIndex(DMIImages::dsEdit);
    m_acEdit->SetOnUpdate(enabledWithRows);

    m_acDelete = CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar"));
    m_acDelete->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_acDelete->SetImageIndex(DMIImages::dsDelete);
    // A list the provider sends only to be read takes no deletions.
    m_acDelete->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(DataSetHasRows() && !m_dataSet->ProviderReadOnly()); });
    m_acDelete->SetOnExecute([this](TAction&) { DeleteSelected(); });

    m_acView = CreateAction(QStringLiteral("acView"), QStringLiteral("Propiedades"));
    m_acView->SetShortCut(QKeySequence(Qt::ALT | Qt::Key_Return));
    m_acView->SetImageIndex(DMIImages::dsView);
    m_acView->SetOnUpdate(enabledWithRows);

    m_acRefresh = CreateAction(QStringLiteral("acRefresh"), QStringLiteral("Actualizar"));
    m_acRefresh->SetShortCut(QKeySequence(Qt::Key_F5));
    m_acRefresh->SetImageIndex(DMIImages::dsRefresh);
    m_acRefresh->SetOnUpdate(enabledWithRows);
    // The handler uses m_dataSet without a test; it relies on the update handler, which enables
    // the action only with rows present. The snapshot is held in a local so that it lasts until
    // the refresh ends.
    m_acRefresh->SetOnExecute([this](TAction&) {
        const auto busy = NewCursorSnapshot();
        m_dataSet->Refresh();
    });

    m_acNextPacket = CreateAction(QStringLiteral("acNextPacket"), QString());
    m_acNextPacket->SetShortCut(QKeySequence(Qt::Key_F6));
    m_acNextPacket->SetImageIndex(DMIImages::dsMoveDown);
    m_acNextPacket->SetOnUpdate([this](TAction& action) { updateNextPacket(action); });
    m_acNextPacket->SetOnExecute([this](TAction&) {
        const auto busy = NewCursorSnapshot();
        m_dataSet->GetNextPacket();
    });

    m_acShowNav = CreateAction(QStringLiteral("acShowNav"), QStringLiteral("Navegador"));
    m_acShowNav->SetShortCut(QKeySequence(Qt::Key_F11));
    m_acShowNav->SetOnExecute([this](TAction&) { SetShowNavBar(!m_showNavBar); });

    m_acClose = CreateAction(QStringLiteral("acClose"), QStringLiteral("Cerrar"));
    m_acClose->SetShortCut(QKeySequence(Qt::Key_Escape));
    m_acClose->SetOnExecute([this](TAction&) { close(); });
}

void TCustomBrowser::createLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    // Dragging the handle cannot shrink either side to nothing; the bar is hidden through
    // SetShowNavBar instead.
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    // The bar scrolls when its groups are taller than the window, as on a
    // 1366x768 screen: the lowest controls stay within the clerk's reach.
    m_sbNavBar = new QScrollArea(m_splitter);
    m_sbNavBar->setObjectName(QStringLiteral("sbNavBar"));
    m_sbNavBar->setFrameShape(QFrame::NoFrame);
    m_sbNavBar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar follows the width of the scroll area, so moving the splitter widens the bar itself
    // within its limits.
    m_sbNavBar->setWidgetResizable(true);
    // The bar only scrolls; the focus belongs to its fields.
    m_sbNavBar->setFocusPolicy(Qt::NoFocus);
    m_nbNavBar = new TNavBar(m_sbNavBar);
    m_nbNavBar->setObjectName(QStringLiteral("nbNavBar"));
    m_sbNavBar->setWidget(m_nbNavBar);
    m_nbData = m_nbNavBar->AddGroup(QStringLiteral("Datos"));
    InsertComponent(m_nbData, QStringLiteral("nbData"));

    m_pnlData = new QWidget(m_splitter);
    m_pnlData->setObjectName(QStringLiteral("pnlData"));
    auto* dataLayout = new QVBoxLayout(m_pnlData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    // The order of these two calls fixes the indexes: the bar is 0 and the data panel 1. The
    // stretch factor below names index 1, so extra window width goes to the data.
    m_splitter->addWidget(m_sbNavBar);
    m_splitter->addWidget(m_pnlData);
    m_splitter->setStretchFactor(1, 1);
}

// Routes the form's per-component hook to InitBrowserComponent. FormCreate calls this before the
// inherited FormCreate so that the hook is in place when that runs.
void TCustomBrowser::Loaded()
{
    OnInitComponent = [this](TCustomWinForm&, QObject* component, int index) {
        InitBrowserComponent(component, index);
    };
}

void TCustomBrowser::FormCreate()
{
    Loaded();
    TCustomWinForm::FormCreate();
    BuildNavLinks(false);
    // This has an effect only if a dataset was set earlier; with none, SetFetchAll returns at once
    // and the mode is not remembered.
    SetFetchAll(false);
    StyleNavBarGroups();
    setNavBarWidth(CustomBrowserUnit::NavBarWidth);
    SetReadOnly(false);
    SetShowNavBar(true);
    applyActionHints();
}

// The width is checked on each showing, when links added after FormCreate are counted too. It only
// grows here: with a minimum of 150, links 180 wide raise it to 180, while links 120 wide leave it
// alone.
void TCustomBrowser::showEvent(QShowEvent* event)
{
    TCustomWinForm::showEvent(event);
    // A link's caption cannot wrap: the bar is as wide as its widest link,
    // so every one reads whole.
    if (m_nbNavBar->LinksWidth() > m_nbNavBar->minimumWidth())
        setNavBarWidth(m_nbNavBar->LinksWidth());
}

// Widens the bar for a control that needs more than the designed width, and never goes below that
// width. With a style margin of 9, a control 140 wide asks for 140 + 36 = 176. FormCreate sets the
// width back to 150, so a call made before it is lost.
void TCustomBrowser::FitNavBarTo(const QWidget& Control)
{
    // The group's frame and the form's margins on either side of the control.
    const int margins = 4 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    setNavBarWidth(std::max(CustomBrowserUnit::NavBarWidth, Control.sizeHint().width() + margins));
}

// Sets the limits of the bar and of its scroll area together, so that the vertical scroll bar does
// not cover the fields. For a width of 150 and a scroll bar of 15, the bar may go from 150 to 200
// and the area from 165 to 215.
void TCustomBrowser::setNavBarWidth(int width)
{
    // Room for the scroll bar beside the bar's own width.
    const int scrollBar = m_sbNavBar->verticalScrollBar()->sizeHint().width();
    m_nbNavBar->setMinimumWidth(width);
    m_nbNavBar->setMaximumWidth(width + CustomBrowserUnit::NavBarExtraWidth);
    m_sbNavBar->setMinimumWidth(width + scrollBar);
    m_sbNavBar->setMaximumWidth(width + CustomBrowserUnit::NavBarExtraWidth + scrollBar);
}

// Lists the bar's fields in tab order. The focus chain is a ring through the whole window, so the
// walk starts after the bar and ends on coming back to it, dropping the widgets outside it.
QList<QWidget*> TCustomBrowser::NavFields() const
{
    QList<QWidget*> fields;
    for (QWidget* widget = m_nbNavBar->nextInFocusChain(); widget != m_nbNavBar;
         widget = widget->nextInFocusChain()) {
        // The ClickFocus bit leaves out widgets that take no focus or take it by Tab alone. A
        // widget with a focus proxy hands the focus on, so it is skipped, and a proxy inside the
        // bar is listed on its own.
        if (m_nbNavBar->isAncestorOf(widget) && (widget->focusPolicy() & Qt::ClickFocus) && !widget->focusProxy())
            fields.append(widget);
    }
    return fields;
}

// Returns false when no field can take the focus, leaving the focus where it was.
bool TCustomBrowser::FocusFirstNavField()
{
    for (QWidget* field : NavFields()) {
        // isVisibleTo asks whether the field would show once the window does, so this also works
        // before the window is on screen.
        if (field->isVisibleTo(this) && field->isEnabled()) {
            field->setFocus();
            return true;
        }
    }
    return false;
}

void TCustomBrowser::applyActionHints()
{
    m_acInsert->SetHint(QStringLiteral("Agregar un nuevo registro"));
    m_acEdit->SetHint(QStringLiteral("Editar el registro selecionado"));
    m_acDelete->SetHint(QStringLiteral("Eliminar el/los registro/s seleccionado/s"));
    m_acView->SetHint(QStringLiteral("Ver registro seleccionado"));
    m_acRefresh->SetHint(QStringLiteral("Actualizar"));
    // The packet size is read once: a new one applies to windows opened after the next login.
    m_acNextPacket->SetHint(QStringLiteral("Siguiente grupo de %1 registros").arg(BrowserPacketRecords()));
}

// Prepares each dataset among the form's components and ignores the rest. Their update errors all
// go to DataSetReconcileError, replacing a handler set earlier.
void TCustomBrowser::InitBrowserComponent(QObject* Component, int Index)
{
    auto* dataSet = qobject_cast<TFBCustomClientDataSet*>(Component);
    if (!dataSet)
        return;
    dataSet->OnReconcileError = [this](TClientDataSet& target, const EReconcileError& error, TUpdateKind updateKind,
                                       TReconcileAction& action) {
        DataSetReconcileError(target, error, updateKind, action);
    };
    // A dataset that already carries a session keeps it; the others get the user's.
    if (dataSet->SID().isEmpty())
        dataSet->SetSID(::UserSession().SID);
}

// Only collects the error. The action argument is left as the dataset passed it, so its own
// default decides what happens to the record.
void TCustomBrowser::DataSetReconcileError(TClientDataSet&, const EReconcileError& E, TUpdateKind,
                                           TReconcileAction&)
{
    CollectReconcileError(E);
}

// The order of the tests matters: the dataset must exist and be open before it is asked whether it
// is empty.
bool TCustomBrowser::DataSetHasRows() const
{
    return m_dataSet && m_dataSet->Active() && !m_dataSet->IsEmpty();
}

// The action shows only when records come in packets, so a size of -1, meaning all rows, hides it.
// Fewer rows than one packet mean that the first fetch brought everything: with packets of 100, 40
// rows disable it and 100 enable it.
void TCustomBrowser::updateNextPacket(TAction& action)
{
    const int packetRecords = m_dataSet ? m_dataSet->PacketRecords() : 0;
    action.SetVisible(packetRecords > 0);
    action.SetEnabled(packetRecords > 0 && DataSetHasRows() && m_dataSet->RecordCount() >= packetRecords);
}

void TCustomBrowser::SetAllowInsert(bool Value)
{
    if (Value == m_allowInsert)
        return;
    m_allowInsert = Value;
    m_acInsert->SetVisible(Value);
}

void TCustomBrowser::SetAllowEdit(bool Value)
{
    if (Value == m_allowEdit)
        return;
    m_allowEdit = Value;
    m_acEdit->SetVisible(Value);
}

void TCustomBrowser::SetAllowDelete(bool Value)
{
    if (Value == m_allowDelete)
        return;
    m_allowDelete = Value;
    m_acDelete->SetVisible(Value);
}

// Switches the three editing permissions together. They can be changed one by one afterwards, and
// those changes stay until the read-only state really changes, because a repeated value returns
// early.
void TCustomBrowser::SetReadOnly(bool Value)
{
    if (Value == m_readOnly)
        return;
    m_readOnly = Value;
    SetAllowInsert(!Value);
    SetAllowEdit(!Value);
    SetAllowDelete(!Value);
}

void TCustomBrowser::SetShowNavBar(bool Value)
{
    if (Value == m_showNavBar)
        return;
    m_showNavBar = Value;
    // The splitter's handle goes with the bar.
    m_nbNavBar->setVisible(Value);
    m_sbNavBar->setVisible(Value);
}

// Call this again whenever the model gets another dataset, because the dataset is looked up once
// here and kept. A model without a suitable one clears m_dataSet, which disables the record
// actions.
void TCustomBrowser::SetDataController(QAbstractItemModel* Controller)
{
    m_dataController = Controller;
    m_dataSet = CustomBrowserUnit::dataSetOf(Controller);
}

void TCustomBrowser::SetHideDataGroup(bool Value)
{
    m_hideDataGroup = Value;
    m_acInsert->SetVisible(!Value);
    m_acEdit->SetVisible(!Value);
    m_acDelete->SetVisible(!Value);
    m_nbData->setVisible(!Value);
}

void TCustomBrowser::AddEditLinks()
{
    m_nbData->AddLink(m_acInsert);
    m_nbData->AddLink(m_acEdit);
    m_nbData->AddLink(m_acDelete);
}

void TCustomBrowser::AddViewLinks()
{
    m_nbData->AddLink(m_acView);
    m_nbData->AddLink(m_acRefresh);
}

// Adds the editing links before the viewing ones. The calls append to the group, so running this
// twice would add the links again.
void TCustomBrowser::BuildNavLinks(bool ViewOnly)
{
    if (!ViewOnly)
        AddEditLinks();
    AddViewLinks();
}

void TCustomBrowser::StyleNavBarGroups()
{
    // Groups that hold a control of their own show it on the bar's background.
    for (TNavBarGroup* group : m_nbNavBar->Groups())
        group->setAutoFillBackground(false);
}

// Chooses between loading all rows at once and loading them in packets. The dataset's
// fetch-on-demand flag also serves as the record of the current mode: when it already equals
// Value, the packet size is left untouched.
void TCustomBrowser::SetFetchAll(bool Value)
{
    if (!m_dataSet || m_dataSet->FetchOnDemand() == Value)
        return;
    m_dataSet->SetFetchOnDemand(Value);
    // A packet size of -1 asks for all the rows in a single packet; otherwise the common browser
    // size applies and acNextPacket brings the following groups.
    m_dataSet->SetPacketRecords(Value ? -1 : BrowserPacketRecords());
}

// Gives the current row as a list of one, or an empty list when there are no rows, so
// DeleteSelected can pass on any number of bookmarks.
QList<TBookmark> TCustomBrowser::SelectedBookmarks() const
{
    if (!DataSetHasRows())
        return {};
    return {m_dataSet->GetBookmark()};
}

void TCustomBrowser::DeleteSelected()
{
    if (!m_dataSet)
        return;
    DeleteSelectedConfirm(*m_dataSet, SelectedBookmarks());
}

// Adds a panel for labelled fields to a group and returns its form layout, to which the caller
// adds the rows. The group is the panel's parent, so the caller deletes neither.
QFormLayout* TCustomBrowser::AddNavGroupFields(TNavBarGroup* Group)
{
    auto* panel = new QWidget(Group);
    auto* fields = new QFormLayout(panel);
    fields->setContentsMargins(0, 2, 0, 2);
    // The bar is narrow: each label goes above its field. Rows that wrap only
    // when too long make the height depend on the width, and the scrolling
    // bar then sizes them unwrapped, squeezing the boxes to slivers.
    fields->setRowWrapPolicy(QFormLayout::WrapAllRows);
    Group->AddControl(panel);
    return fields;
}

#include "moc_uCustomBrowser.cpp"
