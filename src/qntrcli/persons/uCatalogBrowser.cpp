/*
 * Builds a list window from a catalog member's description instead of from a class of its own. The
 * member supplies the names, provider, parameters and columns, and its actions pass the same
 * member on to the catalog record routines. ShowCatalogBrowser looks for an open window of that
 * member before creating one.
 */
#include "qntrcli/persons/uCatalogBrowser.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/persons/uCatalogDialog.h"

// The source takes its name from the list by replacing the first two letters: "tbColor" gives
// "dsColor". The member is kept by reference, so it must outlive the window.
TwndCatalog::TwndCatalog(QWidget* owner, const TCatalogMember& Member)
    : TSearchBrowser(owner)
    , tbList(CreateComponent<TFBClientDataSet>(Member.List))
    , dsList(CreateComponent<TDataSource>(u"ds"_qs + Member.List.mid(2)))
    , m_member(Member)
    , m_shcModule(MD().SharedConnectionParent(), Member.Module)
{
    SetName(Member.Browser);
    tbList->SetRemoteServer(&m_shcModule);
    tbList->SetProviderName(Member.ListProvider);
    // The parameters are created as integer inputs and filled before the list is opened, so the
    // first fetch already uses them.
    for (const auto& [name, value] : Member.ListParams) {
        tbList->Params().CreateParam(ftInteger, name, TParamType::Input);
        tbList->Params().ParamByName(name).SetValue(value);
    }
    dsList->SetDataSet(tbList);
    grdBrowser()->SetDataSource(dsList);
    addColumns();
    if (!Member.StrikeOutInactive.isEmpty()) {
        // Rows whose field holds "N" are struck out; other values, including null, keep the normal
        // style. The lambda copies the field name, so it does not rely on the member.
        grdBrowser()->DataController()->SetCellStyle(
            [field = Member.StrikeOutInactive](TClientDataSet& dataSet, const GridColumn&, GridCellStyle& style) {
                if (dataSet.FieldByName(field)->AsString() == u"N"_qs)
                    style.strikeOut = true;
            });
    }
    acInsert()->SetOnExecute([this](TAction&) { InsertCatalogRecord(m_member); });
    acEdit()->SetOnExecute([this](TAction&) { EditCatalogRecord(m_member, *tbList); });
    acView()->SetOnExecute([this](TAction&) { ViewCatalogRecord(m_member, *tbList); });
}

void TwndCatalog::addColumns()
{
    for (const TCatalogColumn& each : m_member.Columns) {
        GridColumn column;
        column.fieldName = each.Field;
        column.caption = each.Caption;
        column.checkColumn = each.Check;
        column.visible = each.Visible;
        grdBrowser()->AddColumn(column);
    }
}

void TwndCatalog::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(m_member.Caption);
}

// Members are compared by address, not by content. Callers must pass the same object each time,
// since an equal copy would open a second window.
TwndCatalog* ShowCatalogBrowser(const TCatalogMember& Member)
{
    return static_cast<TwndCatalog*>(ShowMDIChildOf(
        [&Member](TForm* form) {
            auto* browser = qobject_cast<TwndCatalog*>(form);
            return browser && &browser->Member() == &Member;
        },
        [&Member](TForm* mainForm) -> TForm* { return CreateForm<TwndCatalog>(mainForm, Member); }));
}

#include "moc_uCatalogBrowser.cpp"
