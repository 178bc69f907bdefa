/*
 * Lists one accounting catalogue and runs its record dialog, with everything specific to the
 * catalogue supplied by the Catalogue structure. The constructor ties the list dataset to a server
 * module and the grid, and gives the actions their handlers. Insert, edit and view go through run,
 * while delete works on the record dataset; except for insert, they first take the key of the
 * list's current row and do nothing unless it is positive.
 */
#include "qntrcli/accounting/AccountingCatalogBrowser.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

// m_catalogue must stay declared before m_shcModule, which reads the module name from it during
// construction.
TwndCblCatalog::TwndCblCatalog(QWidget* owner, Catalogue Catalogue)
    : TSearchBrowser(owner)
    , tbList(CreateComponent<TFBClientDataSet>(QStringLiteral("tbList")))
    , dsList(CreateComponent<TDataSource>(QStringLiteral("dsList")))
    , m_catalogue(std::move(Catalogue))
    , m_shcModule(MD().SharedConnectionParent(), m_catalogue.Module)
{
    tbList->SetRemoteServer(&m_shcModule);
    tbList->SetProviderName(m_catalogue.Provider);
    dsList->SetDataSet(tbList);
    grdBrowser()->SetDataSource(dsList);
    for (const auto& [field, caption] : m_catalogue.Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
    acInsert()->SetOnExecute([this](TAction&) { InsertRecord(); });
    acEdit()->SetOnExecute([this](TAction&) { EditRecord(); });
    acView()->SetOnExecute([this](TAction&) { ViewRecord(); });
    // The list is only read: the record dataset deletes.
    acDelete()->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(RoleListID(*tbList, m_catalogue.KeyField.toLatin1().constData()) > 0);
    });
    acDelete()->SetOnExecute([this](TAction&) { DeleteRecord(); });
}

void TwndCblCatalog::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(m_catalogue.Caption);
}

void TwndCblCatalog::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    tbList->Close();
}

// Wraps the update handlers the actions have at the time of the call, so a handler set later would
// replace the page check. On the list's page the earlier handler still decides; an action without
// one is enabled there, or it would stay disabled after a page change.
void TwndCblCatalog::DataActionsOnListPageOnly()
{
    for (TAction* action : {acInsert(), acEdit(), acView(), acDelete(), acRefresh()}) {
        auto enabled = action->OnUpdate();
        action->SetOnUpdate([this, enabled](TAction& self) {
            if (pcData()->ActivePage() != tsData())
                self.SetEnabled(false);
            else if (enabled)
                enabled(self);
            else
                self.SetEnabled(true);
        });
    }
}

// A dialog that opens the record itself is run directly; otherwise RunOnRecord gets the record
// dataset and key along with the dialog to run.
int TwndCblCatalog::run(int Key, int Mode)
{
    if (m_catalogue.DialogOpensRecord)
        return m_catalogue.RunDialog(Mode, Key);
    return RunOnRecord(*m_catalogue.Record(), m_catalogue.KeyField, Key,
                       [this, Mode, Key] { return m_catalogue.RunDialog(Mode, Key); });
}

void TwndCblCatalog::InsertRecord() { run(-1, dmInsert); }

bool TwndCblCatalog::EditRecord()
{
    const int key = RoleListID(*tbList, m_catalogue.KeyField.toLatin1().constData());
    // Without a current key the dialog is not opened, and any result but OK leaves the list's row
    // unread.
    if (key <= 0 || run(key, dmEdit) != mrOk)
        return false;
    tbList->RefreshRecord();
    return true;
}

void TwndCblCatalog::ViewRecord()
{
    const int key = RoleListID(*tbList, m_catalogue.KeyField.toLatin1().constData());
    if (key > 0)
        run(key, dmView);
}

void TwndCblCatalog::DeleteRecord()
{
    const int key = RoleListID(*tbList, m_catalogue.KeyField.toLatin1().constData());
    if (key <= 0)
        return;
    // An exception raised here leaves before the confirmation, so nothing is asked or deleted.
    if (m_catalogue.CheckDelete)
        m_catalogue.CheckDelete(*tbList);
    DeleteByParamConfirm(*m_catalogue.Record(), m_catalogue.KeyField, key, tbList);
}

#include "moc_AccountingCatalogBrowser.cpp"
