/*
 * Shows the menu tree of one form at a time and opens the item dialog on the current node. Two
 * datasets feed the window: tbPerMenuForm fills the combo with form names, and tbPerMenus holds
 * the items of the chosen form. A change in the combo runs LoadTree, which reads the items again
 * under new conditions. Editing goes through a third dataset, tbPerMenu of the persons module,
 * opened for one item; after an accepted edit the tree is read again and the item looked up in it.
 */
#include "qntrcli/persons/uPerMenus.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uPerMenu.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTreeListView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>

TwndPerMenus::TwndPerMenus(QWidget* owner)
    : TTreeBrowser(owner)
    , tbPerMenus(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerMenus")))
    , dsPerMenus(CreateComponent<TDataSource>(QStringLiteral("dsPerMenus")))
    , tbPerMenuForm(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerMenuForm")))
    , dsPerMenuForm(CreateComponent<TDataSource>(QStringLiteral("dsPerMenuForm")))
{
    TSharedConnection& connection = PersonsModules::MDP().shcMDP();
    tbPerMenus->SetRemoteServer(&connection);
    tbPerMenus->SetProviderName(QStringLiteral("prPerMenus"));
    dsPerMenus->SetDataSet(tbPerMenus);
    tbPerMenuForm->SetRemoteServer(&connection);
    tbPerMenuForm->SetProviderName(QStringLiteral("prPerMenuForm"));
    dsPerMenuForm->SetDataSet(tbPerMenuForm);

    GridTreeListView* tree = trlBrowser();
    // The tree is built from the flat rows of tbPerMenus, each naming its parent in PARENT_ID.
    tree->SetKeyField(QStringLiteral("PER_MENU_ID"));
    tree->SetParentField(QStringLiteral("PARENT_ID"));
    tree->SetDataSource(dsPerMenus);
    GridColumn caption;
    caption.fieldName = QStringLiteral("CAPTION");
    caption.caption = QStringLiteral("Caption");
    tree->SetColumns({caption});
    tree->DataController()->SetCellStyle([](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        style.italic = row.FieldByName(QStringLiteral("VISIBLE"))->AsString() == QStringLiteral("N");
    });

    auto* panel = new QWidget(pnlData());
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(new QLabel(QStringLiteral("Formulario :"), panel));
    cbForm = CreateComponent<TLookupComboBox>(QStringLiteral("cbForm"), panel);
    cbForm->SetListSource(dsPerMenuForm);
    cbForm->SetKeyFieldNames(QStringLiteral("FRM_NAME"));
    cbForm->SetListFieldNames(QStringLiteral("FRM_NAME"));
    panelLayout->addWidget(cbForm, 1);
    chkVisibles = new QCheckBox(QStringLiteral(" Sólo ítems visibles"), panel);
    chkVisibles->setObjectName(QStringLiteral("chkVisibles"));
    panelLayout->addWidget(chkVisibles);
    // Index 0 puts the panel with the combo and the check above whatever the layout already holds.
    if (auto* dataLayout = qobject_cast<QBoxLayout*>(pnlData()->layout()))
        dataLayout->insertWidget(0, panel);
    // The tree follows the chosen form only; ticking the check waits for the next choice.
    connect(cbForm, &QComboBox::currentIndexChanged, this, [this] { LoadTree(); });

    // Both actions share editItem; the flag tells viewing from editing.
    acEdit()->SetOnExecute([this](TAction&) { editItem(false); });
    acView()->SetOnExecute([this](TAction&) { editItem(true); });
}

void TwndPerMenus::FormCreate()
{
    TTreeBrowser::FormCreate();
    SetCaption(QStringLiteral("Menú en carga de entidades"));
    SetAllowInsert(false);
    SetAllowDelete(false);
    tbPerMenuForm->Open();
    if (!tbPerMenuForm->IsEmpty()) {
        tbPerMenuForm->First();
        cbForm->SetEditValue(tbPerMenuForm->FieldByName(QStringLiteral("FRM_NAME"))->Value());
        // Called outright, because setting the combo to the index it already has would send no
        // signal and the tree would stay unread.
        LoadTree();
    }
}

void TwndPerMenus::FormClose(TCloseAction& action)
{
    TTreeBrowser::FormClose(action);
    tbPerMenus->Close();
    tbPerMenuForm->Close();
}

void TwndPerMenus::LoadTree()
{
    tbPerMenus->Close();
    // Without this the condition on the former form would remain beside the new one.
    tbPerMenus->ClearConditions();
    tbPerMenus->AddCondition(QStringLiteral("FRM_NAME"), cbForm->currentText(), coEqual, false);
    if (chkVisibles->isChecked())
        tbPerMenus->AddCondition(QStringLiteral("VISIBLE"), QStringLiteral("S"), coEqual, false);
    tbPerMenus->Open();
    trlBrowser()->FullExpand();
}

void TwndPerMenus::editItem(bool viewOnly)
{
    if (!tbPerMenus->Active() || tbPerMenus->IsEmpty())
        return;
    TFBClientDataSet* item = PersonsModules::MDP().tbPerMenu;
    item->Close();
    // Closes the item on each way out below: after viewing, after a cancelled or accepted edit,
    // and when an exception passes through.
    const auto closeAtEnd = qScopeGuard([item] { item->Close(); });
    // The parameter must be set before Open, which uses it to fetch the item.
    item->Params()
        .ParamByName(QStringLiteral("PER_MENU_ID"))
        .SetAsInteger(tbPerMenus->FieldByName(QStringLiteral("PER_MENU_ID"))->AsInteger());
    item->Open();
    if (viewOnly) {
        ExecuteView<TdlgPerMenu>();
        return;
    }
    if (ExecuteEdit<TdlgPerMenu>(false) == mrOk) {
        // The key is read before LoadTree, which closes the dataset and so loses the current row.
        const int current = tbPerMenus->FieldByName(QStringLiteral("PER_MENU_ID"))->AsInteger();
        LoadTree();
        // Brings the cursor back to the edited item. If the edit hid the item while the check for
        // visible items is ticked, the reloaded tree does not hold it and nothing is found.
        tbPerMenus->Locate(QStringLiteral("PER_MENU_ID"), current);
    }
}

#include "moc_uPerMenus.cpp"
