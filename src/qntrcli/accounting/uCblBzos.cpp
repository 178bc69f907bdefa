/*
 * Browses business objects by kind and maintains the accounts assigned to them. Choosing a kind
 * runs SetBzoID, which loads its instances into tbItems and empties the two lists that depend on
 * it; loadPage fills one of those lists when its page is entered. The current row of tbItems
 * decides whose assignments are listed, while the selected rows decide who gets new ones. After
 * the dialogs opened by assign and editAssignment, loadPage runs again to show what was saved.
 * m_bzoID is passed to both lists and both dialogs.
 */
#include "qntrcli/accounting/uCblBzos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblBzo.h"
#include "qntrcli/accounting/uCblBzoAsign.h"
#include "qntrcli/accounting/uFrameBzoCbl.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace CblBzosUnit {

bool hasRows(const TClientDataSet& rows) { return rows.Active() && !rows.IsEmpty(); }

} // namespace CblBzosUnit

TwndCblBzo::TwndCblBzo(QWidget* owner)
    : TSearchBrowser(owner)
    , tbBizObj(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBizObj")))
    , tbItems(CreateComponent<TFBClientDataSet>(QStringLiteral("tbItems")))
    , dsItems(CreateComponent<TDataSource>(QStringLiteral("dsItems")))
    , tbAsignaciones(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAsignaciones")))
    , dsAsignaciones(CreateComponent<TDataSource>(QStringLiteral("dsAsignaciones")))
    , tbVwCblBzo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbVwCblBzo")))
    , dsVwCblBzo(CreateComponent<TDataSource>(QStringLiteral("dsVwCblBzo")))
    , m_shcMDB(MD().SharedConnectionParent(), QStringLiteral("rdmMDB"))
{
    using namespace CblBzosUnit;
    tbBizObj->SetRemoteServer(&m_shcMDB);
    tbBizObj->SetProviderName(QStringLiteral("prBizObj"));
    tbBizObj->SetFetchOnDemand(false);
    dsItems->SetDataSet(tbItems);
    grdBrowser()->SetDataSource(dsItems);
    grdBrowser()->SetMultiSelect(true);

    tbAsignaciones->SetRemoteServer(&m_shcMDB);
    tbAsignaciones->SetProviderName(QStringLiteral("prCblBzoAsign"));
    // The parameters are created here so that loadPage can find them by name before the first
    // Open.
    tbAsignaciones->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    tbAsignaciones->Params().CreateParam(ftInteger, QStringLiteral("ID"), TParamType::Input);
    dsAsignaciones->SetDataSet(tbAsignaciones);
    tbVwCblBzo->SetRemoteServer(&m_shcMDB);
    tbVwCblBzo->SetProviderName(QStringLiteral("prVw_CblBzo"));
    tbVwCblBzo->SetFetchOnDemand(false);
    tbVwCblBzo->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    dsVwCblBzo->SetDataSet(tbVwCblBzo);

    pcData()->tabBar()->show();
    tsAsignaciones = AddBrowserPage(*this, QStringLiteral("tsAsignaciones"), pcData(), QStringLiteral("Asignaciones"));
    lbInstancia = new QLabel(tsAsignaciones);
    lbInstancia->setObjectName(QStringLiteral("lbInstancia"));
    tsAsignaciones->layout()->addWidget(lbInstancia);
    grdAsignaciones = AddPageGrid(*this, QStringLiteral("grdAsignaciones"), tsAsignaciones, dsAsignaciones);
    AddCblBzoColumns(*grdAsignaciones);
    tsCuentas = AddBrowserPage(*this, QStringLiteral("tsCuentas"), pcData(), QStringLiteral("Cuentas contables"));
    grdCuentas = AddPageGrid(*this, QStringLiteral("grdCuentas"), tsCuentas, dsVwCblBzo);
    AddCblBzoColumns(*grdCuentas);
    // The lists are read when their page comes up, not when the kind or the current instance
    // changes.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] { loadPage(); });

    // Editing and deleting work on the current row of tbAsignaciones, so they are offered only
    // while its page is in front. acInsert works on tbItems and is open from any page.
    const auto onAssignments = [this] {
        return pcData()->ActivePage() == tsAsignaciones && hasRows(*tbAsignaciones);
    };
    acInsert()->SetCaption(QStringLiteral("Nuevo"));
    acInsert()->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows(*tbItems)); });
    acInsert()->SetOnExecute([this](TAction&) { assign(); });
    acEdit()->SetOnUpdate([onAssignments](TAction& action) { action.SetEnabled(onAssignments()); });
    acEdit()->SetOnExecute([this](TAction&) { editAssignment(); });
    acDelete()->SetOnUpdate([onAssignments](TAction& action) { action.SetEnabled(onAssignments()); });
    acDelete()->SetOnExecute([this](TAction&) { deleteAssignment(); });
    acView()->SetOnUpdate([](TAction& action) { action.SetEnabled(false); });
    acRefresh()->SetOnUpdate([](TAction& action) { action.SetEnabled(false); });
}

void TwndCblBzo::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Cuentas contables - Objetos de negocio"));
    SetHideSearch(true);
    tsData()->SetCaption(QStringLiteral("Datos"));
    SetTabCaptionNumbers(pcData(), 0);
    nbBizObj = nbNavBar()->AddGroup(QStringLiteral("Obj. de Negocio"));
    tbBizObj->Open();
    TFBClientDataSet& kinds = *tbBizObj;
    // With kinds 3 and 7 the links are acBzo3 and acBzo7, and first stays 3. With no kinds it
    // stays -1 and no instances are loaded.
    int first = -1;
    for (kinds.First(); !kinds.Eof(); kinds.Next()) {
        const int kind = kinds.FieldByName(QStringLiteral("BZO_ID"))->AsInteger();
        auto* link = CreateAction(QStringLiteral("acBzo%1").arg(kind), kinds.FieldByName(QStringLiteral("OBJ_NAME"))->AsString());
        // The kind is captured by value: by the time the link is used, the dataset has moved on to
        // another row.
        link->SetOnExecute([this, kind](TAction&) { SetBzoID(kind); });
        nbBizObj->AddLink(link);
        if (first < 0)
            first = kind;
    }
    if (first > 0)
        SetBzoID(first);
}

void TwndCblBzo::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    tbAsignaciones->Close();
    tbVwCblBzo->Close();
    tbBizObj->Close();
}

void TwndCblBzo::SetBzoID(int BzoID)
{
    m_bzoID = BzoID;
    // All three lists belong to the former kind, so they are emptied before the new one is loaded.
    // A BzoID of 0 or less stops there and leaves them closed.
    tbItems->Close();
    tbAsignaciones->Close();
    tbVwCblBzo->Close();
    if (BzoID > 0) {
        tbItems->SetData(AccountingModules::MDB().GetBzoItems(BzoID));
        // The fields depend on the kind's query, so the columns are built again from what came
        // back.
        QList<GridColumn> columns;
        for (int index = 0; index < tbItems->FieldCount(); ++index) {
            GridColumn column;
            column.fieldName = tbItems->Fields(index)->FieldName();
            columns.append(column);
        }
        grdBrowser()->SetColumns(columns);
    }
    // A change of page calls loadPage, which does nothing for this one; the other two lists wait
    // until their pages are opened.
    pcData()->SetActivePage(tsData());
    grdBrowser()->setFocus();
}

QString TwndCblBzo::instanceDescription() const
{
    // DESCRIPCION may be absent from a kind's query; without it, or without rows, the text is
    // empty.
    const TField* description = tbItems->FindField(QStringLiteral("DESCRIPCION"));
    return description && CblBzosUnit::hasRows(*tbItems) ? description->AsString() : QString();
}

void TwndCblBzo::loadPage()
{
    TTabSheet* active = pcData()->ActivePage();
    if (active == tsAsignaciones) {
        // Closed before the test, so a kind without instances does not show the rows read before.
        tbAsignaciones->Close();
        if (!CblBzosUnit::hasRows(*tbItems))
            return;
        lbInstancia->setText(instanceDescription());
        tbAsignaciones->Params().ParamByName(QStringLiteral("BZO_ID")).SetValue(m_bzoID);
        tbAsignaciones->Params().ParamByName(QStringLiteral("ID")).SetValue(RoleListID(*tbItems, "ID"));
        tbAsignaciones->Open();
    } else if (active == tsCuentas) {
        tbVwCblBzo->Close();
        tbVwCblBzo->Params().ParamByName(QStringLiteral("BZO_ID")).SetValue(m_bzoID);
        tbVwCblBzo->Open();
        describeInstances();
    }
}

// The server cannot name the instances (their kind's query does): each
// row takes its instance's description from the list, as a text to show.
void TwndCblBzo::describeInstances()
{
    TField* description = tbVwCblBzo->FindField(QStringLiteral("OBJ_DESCRIPCION"));
    // Without a list to take descriptions from, the rows stay as the server sent them.
    if (!description || !tbItems->Active() || !tbItems->FindField(QStringLiteral("DESCRIPCION")))
        return;
    tbVwCblBzo->DisableControls();
    // Runs on every way out, so an exception in the loop cannot leave the grid without updates.
    const auto enable = qScopeGuard([this] { tbVwCblBzo->EnableControls(); });
    // The field is opened for writing just for this pass and locked again after it.
    description->SetReadOnly(false);
    for (tbVwCblBzo->First(); !tbVwCblBzo->Eof(); tbVwCblBzo->Next()) {
        tbVwCblBzo->Edit();
        description->SetValue(tbItems->Lookup(QStringLiteral("ID"), tbVwCblBzo->FieldByName(QStringLiteral("ID"))->Value(),
                                              QStringLiteral("DESCRIPCION")));
        tbVwCblBzo->Post();
    }
    // The texts are only for show. Merging makes them part of the loaded data, so they do not
    // count as changes to save.
    tbVwCblBzo->MergeChangeLog();
    description->SetReadOnly(true);
    tbVwCblBzo->First();
}

void TwndCblBzo::assign()
{
    QList<TBookmark> selected = grdBrowser()->SelectedBookmarks();
    if (selected.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos un registro."));
        return;
    }
    VariantArray ids;
    VariantArray descriptions;
    // instanceDescription reads the current row, so the loop has to move the cursor; the clerk's
    // row is put back after it.
    const TBookmark current = tbItems->GetBookmark();
    for (const TBookmark& row : selected) {
        tbItems->GotoBookmark(row);
        ids.append(tbItems->FieldByName(QStringLiteral("ID"))->Value());
        descriptions.append(instanceDescription());
    }
    tbItems->GotoBookmark(current);
    // Arrays are passed even for one selected row, so the dialog takes its path for several
    // instances, where ids and descriptions pair by position.
    Execute<TdlgCblBzoAsign>({0, 0, m_bzoID, Variant(ids), Variant(descriptions)});
    loadPage();
}

void TwndCblBzo::editAssignment()
{
    if (!CblBzosUnit::hasRows(*tbAsignaciones))
        return;
    // Kept before the dialog and the reload, which closes the dataset and loses the position.
    const Variant key = tbAsignaciones->FieldByName(QStringLiteral("CBL_BZO_ID"))->Value();
    // Apply is true: unlike an edit from the bulk dialog, the row is saved by the dialog itself.
    // Any result but mrOk skips the reload.
    if (TdlgCblBzo::Run(*tbAsignaciones, true, dmEdit, m_bzoID,
                        tbAsignaciones->FieldByName(QStringLiteral("ID"))->AsInteger(), instanceDescription())
        != mrOk)
        return;
    // The list is read again: its texts are the server's.
    loadPage();
    tbAsignaciones->Locate(QStringLiteral("CBL_BZO_ID"), key);
}

void TwndCblBzo::deleteAssignment()
{
    if (CblBzosUnit::hasRows(*tbAsignaciones))
        DeleteRecordConfirm(*tbAsignaciones, true, true);
}

#include "moc_uCblBzos.cpp"
