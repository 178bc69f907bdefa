/*
 * Builds a search box above a grid and turns what the clerk enters into a condition on the
 * browser's dataset. The constructor creates actions and widgets, Loaded hooks the dataset, and
 * FormCreate fetches the searchable fields, so these steps must run in that order. The provider's
 * answer arrives through DataSetAfterGetParams in m_searchFields, which fills the field list and
 * supplies the mask and field name for the chosen index. DoSearch then reads field, text and match
 * mode, reopens the dataset and moves the focus to the grid.
 */
#include "qntrcli/core/uCustomSearchBrowser.h"

#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "qntrcli/core/DMIImages.h"
#include "midas/FBSnap.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/PageControl.h"
#include "qntrcli/core/SearchModeMenu.h"
#include "vcl/TextEdits.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShowEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace CustomSearchBrowserUnit {

// Answers an empty text for whatever is missing, so callers need no checks of their own: index -1
// from an empty combo box, or element 2 of an item that has only a caption and a field.
QString itemText(const Variant& searchFields, int index, int element)
{
    if (!searchFields.isArray() || index < 0 || index >= searchFields.array().size())
        return {};
    const Variant& item = searchFields[index];
    if (!item.isArray() || element >= item.array().size() || item[element].isEmptyOrNull())
        return {};
    return item[element].toString();
}

} // namespace CustomSearchBrowserUnit

TCustomSearchBrowser::TCustomSearchBrowser(QWidget* owner)
    : TCustomBrowser(owner)
{
    m_acSearch = CreateAction(QStringLiteral("acSearch"), QStringLiteral("Buscar"));
    m_acSearch->SetHint(QStringLiteral("Buscar"));
    m_acSearch->SetShortCut(QKeySequence(Qt::Key_F9));
    m_acSearch->SetImageIndex(DMIImages::dsFind);
    m_acSearch->SetOnExecute([this](TAction&) {
        const auto busy = NewCursorSnapshot();
        DoSearch(false);
    });
    m_acFetchAll = CreateAction(QStringLiteral("acFetchAll"), QStringLiteral("Obtener todos"));
    m_acFetchAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    m_acFetchAll->SetOnExecute([this](TAction&) {
        const auto busy = NewCursorSnapshot();
        DoSearch(true);
    });
    // Descendants that offer a search of their own give it a handler.
    m_acCustomSearch = CreateAction(QStringLiteral("acCustomSearch"), QStringLiteral("Personalizar"));
    m_acCustomSearch->SetShortCut(QKeySequence(Qt::Key_F3));
    // The actions above must exist by now, because the panel binds its buttons to them. The panel
    // goes into the layout before the data page, which puts the search box ahead of the grid.
    createSearchPanel();
    createDataPage();
}

void TCustomSearchBrowser::createSearchPanel()
{
    m_pnlSearch = new QWidget(pnlData());
    m_pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    auto* layout = new QHBoxLayout(m_pnlSearch);
    layout->setContentsMargins(2, 2, 2, 2);
    m_cbSearch = CreateComponent<TComboBox>(QStringLiteral("cbSearch"), m_pnlSearch);
    m_cbSearch->setEditable(false);
    m_cbSearch->setMinimumContentsLength(15);
    m_edSearch = CreateComponent<TMaskEdit>(QStringLiteral("edSearch"), m_pnlSearch);
    m_barSearchBtn = new QToolBar(m_pnlSearch);
    m_barSearchBtn->setObjectName(QStringLiteral("barSearchBtn"));
    m_btnSearch = new QToolButton(m_barSearchBtn);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setDefaultAction(m_acSearch);
    // A click on the button itself searches; its arrow opens the menu that FormCreate attaches
    // later.
    m_btnSearch->setPopupMode(QToolButton::MenuButtonPopup);
    m_barSearchBtn->addWidget(m_btnSearch);
    m_barSearchBtn->addSeparator();
    m_btnNextPck = new QToolButton(m_barSearchBtn);
    m_btnNextPck->setObjectName(QStringLiteral("btnNextPck"));
    m_btnNextPck->setDefaultAction(acNextPacket());
    m_barSearchBtn->addWidget(m_btnNextPck);
    layout->addWidget(m_cbSearch);
    layout->addWidget(m_edSearch, 1);
    layout->addWidget(m_barSearchBtn);
    pnlData()->layout()->addWidget(m_pnlSearch);

    // Also fires with -1 when the list is cleared, which empties the mask.
    connect(m_cbSearch, &QComboBox::currentIndexChanged, this, [this](int index) { searchFieldChosen(index); });
    connect(m_edSearch, &QLineEdit::returnPressed, this, [this] { m_acSearch->Execute(); });
    m_edSearch->installEventFilter(this);
}

void TCustomSearchBrowser::createDataPage()
{
    m_pcData = CreateComponent<TPageControl>(QStringLiteral("pcData"), pnlData());
    // The single page needs no tabs. A descendant that shows the bar again makes FormCreate start
    // on the first page.
    m_pcData->tabBar()->hide();
    m_tsData = CreateComponent<TTabSheet>(QStringLiteral("tsData"), m_pcData, QStringLiteral("Datos"));
    auto* pageLayout = new QVBoxLayout(m_tsData);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_grdBrowser = CreateComponent<GridTableView>(QStringLiteral("grdBrowser"), m_tsData);
    m_grdBrowser->SetMultiSelect(true);
    m_grdBrowser->SetIndicatorVisible(true);
    m_grdBrowser->ViewOptions().groupByBox = false;
    m_grdBrowser->ViewOptions().filtering = false;
    pageLayout->addWidget(m_grdBrowser);
    pnlData()->layout()->addWidget(m_pcData);

    WireGridMouse(*m_grdBrowser, [this] { gridDoubleClicked(); });
}

void TCustomSearchBrowser::Loaded()
{
    TCustomBrowser::Loaded();
    // Comes first because the dataset tested on the next line belongs to this controller.
    SetDataController(m_grdBrowser->DataController());
    // The hook has to be in place before FormCreate, where LoadSearchFields fetches the parameters
    // and relies on it to receive the field list.
    if (DataSet())
        DataSet()->AfterGetParams = [this](TClientDataSet& dataSet, Variant& ownerData) {
            DataSetAfterGetParams(dataSet, ownerData);
        };
    // Resets whatever a constructor chose, so a descendant that hides the search must do so after
    // calling this inherited step.
    SetHideSearch(false);
}

void TCustomSearchBrowser::FormCreate()
{
    TCustomBrowser::FormCreate();
    CreateSearchShortcuts();
    LoadSearchFields();
    // Calls the virtual CustomizeSearchMenu, so it waits for this step, when the descendant is
    // fully constructed.
    m_searchMenu = BuildSearchMenu(this);
    m_btnSearch->setMenu(m_searchMenu);
    if (!m_pcData->tabBar()->isHidden() && m_pcData->PageCount() > 0)
        m_pcData->setCurrentIndex(0);
}

void TCustomSearchBrowser::showEvent(QShowEvent* event)
{
    TCustomBrowser::showEvent(event);
    // Without the search box the clerk starts at the bar's fields (a
    // report's dates).
    if (m_edSearch->isVisible() && m_edSearch->isEnabled())
        m_edSearch->setFocus();
    else
        FocusFirstNavField();
}

bool TCustomSearchBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Down from the search text goes on into the list, at its current row.
    if (watched == m_edSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Down with rows to go to is taken; with a modifier or an empty list the key
        // stays with the text box.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && DataSetHasRows()) {
            FocusGridIfData();
            return true;
        }
    }
    return TCustomBrowser::eventFilter(watched, event);
}

void TCustomSearchBrowser::CreateSearchShortcuts()
{
    // These two actions have no caption and serve only their shortcuts. They are null until
    // FormCreate runs.
    m_acNextSearchField = CreateAction(QStringLiteral("acNextSearchField"), QString());
    m_acNextSearchField->SetShortCut(QKeySequence(Qt::Key_F4));
    m_acNextSearchField->SetOnExecute([this](TAction&) { NextSearchField(); });
    m_acFocusSearch = CreateAction(QStringLiteral("acFocusSearch"), QString());
    m_acFocusSearch->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_acFocusSearch->SetOnExecute([this](TAction&) { FocusSearchEdit(); });
}

void TCustomSearchBrowser::SetHideSearch(bool Value)
{
    m_hideSearch = Value;
    m_pnlSearch->setVisible(!Value);
    m_acSearch->SetVisible(!Value);
    // The base browser's paging action is shown and hidden together with the search.
    acNextPacket()->SetVisible(!Value);
    m_acFetchAll->SetVisible(!Value);
}

void TCustomSearchBrowser::SetSearchEnabled(bool Value)
{
    m_searchEnabled = Value;
    m_pnlSearch->setEnabled(Value);
    m_cbSearch->setEnabled(Value);
    m_edSearch->setEnabled(Value);
    m_acSearch->SetEnabled(Value);
    acNextPacket()->SetEnabled(Value);
    m_acFetchAll->SetEnabled(Value);
}

QString TCustomSearchBrowser::GetSearchCaption(int Index) const
{
    return CustomSearchBrowserUnit::itemText(m_searchFields, Index, 0);
}

QString TCustomSearchBrowser::GetSearchField(int Index) const
{
    return CustomSearchBrowserUnit::itemText(m_searchFields, Index, 1);
}

QString TCustomSearchBrowser::GetSearchMask(int Index) const
{
    return CustomSearchBrowserUnit::itemText(m_searchFields, Index, 2);
}

int TCustomSearchBrowser::GetSearchMode() const
{
    const QAction* item = GetCheckedMenuItem(m_searchMenu);
    return item ? SearchModeTag(item) : coStartsWith;
}

int TCustomSearchBrowser::GetSearchFieldHigh() const
{
    // Three fields give 2 and an empty array gives -1, but an unassigned list gives 0, the same as
    // one field. Test isArray before looping up to this value.
    return m_searchFields.isArray() ? int(m_searchFields.array().size()) - 1 : 0;
}

void TCustomSearchBrowser::NextSearchField()
{
    if (m_hideSearch || m_cbSearch->count() == 0)
        return;
    // With three fields, index 2 goes to (2 + 1) % 3 = 0, and no selection (-1) also goes to 0.
    // The change signal sets the new field's mask before the focus moves.
    m_cbSearch->setCurrentIndex((m_cbSearch->currentIndex() + 1) % m_cbSearch->count());
    FocusSearchEdit();
}

void TCustomSearchBrowser::FocusSearchEdit()
{
    if (m_edSearch->isVisible() && m_edSearch->isEnabled())
        m_edSearch->setFocus();
}

QMenu* TCustomSearchBrowser::BuildSearchMenu(QWidget* Owner)
{
    QMenu* menu = SearchModeMenu(Owner);
    menu->addSeparator();
    menu->addAction(m_acFetchAll);
    menu->addSeparator();
    menu->addAction(m_acCustomSearch);
    // Called last, so descendants find the standard entries already in the menu.
    CustomizeSearchMenu(menu);
    return menu;
}

void TCustomSearchBrowser::DataSetAfterGetParams(TClientDataSet&, Variant& OwnerData)
{
    // An empty answer changes nothing here; LoadSearchFields resets the list beforehand, so a
    // provider without searchable fields leaves it unassigned.
    if (OwnerData.isArray() && !OwnerData.array().isEmpty())
        m_searchFields = OwnerData;
}

void TCustomSearchBrowser::LoadSearchFields()
{
    m_cbSearch->clear();
    m_searchFields = Variant();
    // The fields come back through the AfterGetParams handler, not as a return value, so
    // m_searchFields is read only after this call.
    if (DataSet() && !DataSet()->ProviderName().isEmpty())
        DataSet()->FetchParams();
    if (m_searchFields.isArray()) {
        for (int index = 0; index <= GetSearchFieldHigh(); ++index)
            m_cbSearch->addItem(GetSearchCaption(index));
    }
    // Index -1 means there is no field to search by, and DoSearch then sets no condition.
    m_cbSearch->setCurrentIndex(m_cbSearch->count() > 0 ? 0 : -1);
}

void TCustomSearchBrowser::searchFieldChosen(int index)
{
    m_edSearch->SetEditMask(GetSearchMask(index));
}

void TCustomSearchBrowser::FocusGridIfData()
{
    // With no rows found the focus stays where it was, so the clerk can correct the text at once.
    if (DataSetHasRows() && m_grdBrowser->isVisible() && m_grdBrowser->isEnabled())
        m_grdBrowser->setFocus();
}

void TCustomSearchBrowser::DoSearch(bool FetchAll)
{
    if (!DataSet())
        return;
    const int field = m_cbSearch->currentIndex();
    if (field >= 0) {
        const QString text = m_edSearch->text();
        // A text the field's mask refuses would only find nothing: say why instead.
        m_edSearch->CheckMask(text, m_cbSearch->currentText());
        // Without this, each search would add its condition to those of the last one. Conditions
        // from BeforeSearch are added after this point and so survive until the reopen.
        DataSet()->ClearConditions();
        DataSet()->AddCondition(GetSearchField(field), text, quint8(GetSearchMode()), true);
    }
    BeforeSearch();
    {
        // The inner block ends this snapshot before the focus moves and AfterSearch runs; the one
        // held by the action handlers lasts until DoSearch returns.
        const auto busy = NewCursorSnapshot();
        DataSet()->Reopen(FetchAll);
    }
    FocusGridIfData();
    AfterSearch();
}

QList<TBookmark> TCustomSearchBrowser::SelectedBookmarks() const
{
    // Replaces the base's single current row with the grid's multiple selection.
    return m_grdBrowser->SelectedBookmarks();
}

void TCustomSearchBrowser::gridDoubleClicked()
{
    // A double click takes the same path as the view action, so it opens whatever handler the
    // descendant gave acView.
    acView()->Execute();
}

#include "moc_uCustomSearchBrowser.cpp"
