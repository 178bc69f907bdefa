/*
 * Lets the clerk search the accounts and pick one. The constructor ties the search list to its
 * provider, SetParams keeps the caller's filters, and BeforeSearch turns them into query
 * conditions. The base's select action is routed to select(), which sets mrOk only when there is a
 * row and any permission check has let it through. GetResult then reads the dataset's current row,
 * so the cursor must still stand on the chosen account.
 */
#include "qntrcli/treasury/uSelectCta.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridCellStyle.h"
#include "vcl/grid/GridTableView.h"

#include <algorithm>

TdlgSelectCta::TdlgSelectCta(QWidget* owner)
    : TSearchSelect(owner)
    , tbCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtas")))
    , dsCtas(CreateComponent<TDataSource>(QStringLiteral("dsCtas")))
{
    BindList(*this, *tbCtas, *dsCtas, PersonsModules::MDG().shcMDG(), QStringLiteral("prCuentas"),
             {{"NRO_CTA", "Nº Cuenta"}, {"CUENTA", "Cuenta"}, {"CTA_TIPO", "Tipo Cuenta"}, {"CTA_ESTADO", "Estado"}});
    acSelect()->SetOnExecute([this](TAction&) { select(); });
    // Checking the permission, the list offers only the accounts the clerk
    // may operate here; the server knows which from the session.
    tbCtas->BeforeGetRecords = [this](TClientDataSet&, Variant& OwnerData) {
        // The flag is read at each fetch, not when the handler is set, so the value SetParams
        // stores after construction is the one that counts.
        OwnerData = m_checkPerm ? Variant(1) : Variant();
    };
    StrikeOutClosedAccounts(*grdBrowser());
    grdBrowser()->SetFitToRows({QStringLiteral("CUENTA")});
}

void StrikeOutClosedAccounts(GridTableView& Grid)
{
    Grid.DataController()->SetCellStyle([](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        const TField* state = row.FindField(QStringLiteral("CTA_EST_ID"));
        // FindField gives null when a dataset has no CTA_EST_ID, and the row is then drawn plain
        // instead of failing.
        style.strikeOut = state && state->AsInteger() == 2;
    });
}

void TdlgSelectCta::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Cuentas"));
    // A bank account's name and number run long: the list opens wide enough
    // to show them whole beside the account's type and state.
    resize(std::max(width(), 760), std::max(height(), 420));
}

void TdlgSelectCta::SetParams(const Variant& Params)
{
    TSearchSelect::SetParams(Params);
    // Kept as a Variant because it may hold one number or an array; BeforeSearch tells them apart.
    m_ctaTipoFilter = GetParam(Params, 1, 0);
    m_checkPerm = GetParam(Params, 2, true).toBool();
    m_entID = GetParam(Params, 3, -1).toInt();
    m_includeClosed = GetParam(Params, 4, false).toBool();
}

void TdlgSelectCta::BeforeSearch()
{
    // Without a search field nothing cleared the last search's conditions.
    if (cbSearch()->currentIndex() < 0)
        tbCtas->ClearConditions();
    // An array is matched against the account's own type as it stands, so a root number inside it
    // is not widened to the types below it.
    if (m_ctaTipoFilter.isArray()) {
        tbCtas->AddCondition(QStringLiteral("VW_CTAS.CTA_TIPO_ID"), m_ctaTipoFilter, coInList, true);
    } else if (const int type = m_ctaTipoFilter.isEmptyOrNull() ? 0 : m_ctaTipoFilter.toInt(); type != 0) {
        // A single 5 is compared with the root column and takes in the accounts under that root,
        // while 120 is compared with the type itself.
        tbCtas->AddCondition(type < 100 ? QStringLiteral("VW_CTAS.CTA_TIPO_RAIZ") : QStringLiteral("VW_CTAS.CTA_TIPO_ID"),
                             type, coEqual, true);
    }
    if (m_entID > 0)
        tbCtas->AddCondition(QStringLiteral("VW_CTAS.ID"), m_entID, coEqual, true);
    if (!m_includeClosed)
        tbCtas->AddCondition(QStringLiteral("VW_CTAS.CTA_EST_ID"), 2, coNotEqual, true);
}

void TdlgSelectCta::select()
{
    if (tbCtas->IsEmpty())
        return;
    // The call's outcome is not tested here, so only an exception from it keeps the dialog from
    // closing with mrOk.
    if (m_checkPerm)
        CtasService().CheckCtaPermiso(tbCtas->FieldByName(QStringLiteral("CTA_ID"))->AsInteger());
    SetModalResult(mrOk);
}

void TdlgSelectCta::GetResult(Variant& Result)
{
    Result = Variant(VariantArray{tbCtas->FieldByName(QStringLiteral("CTA_ID"))->Value(),
                                  tbCtas->FieldByName(QStringLiteral("NRO_CTA"))->Value(),
                                  tbCtas->FieldByName(QStringLiteral("CUENTA"))->Value()});
}

#include "moc_uSelectCta.cpp"
