/*
 * Lets the clerk pick a voucher of one counterparty, with optional filters by definition and state
 * that may each be one value or a list. SetParams stores the filters, restrict turns them into
 * conditions before each search, and GetResult adds the chosen id to the result. It derives
 * directly from TSearchSelect and shares no code with TCustomSelectCbte.
 */
#include "qntrcli/vouchers/uSelectCbteSmart.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

namespace SelectCbteSmartUnit {

// The default replaces a position that is missing or unassigned; a null passed on purpose is kept,
// and for the two filters it means no restriction.
Variant param(const VariantArray& params, int index, const Variant& byDefault)
{
    return index < params.size() && !params[index].isUnassigned() ? params[index] : byDefault;
}

// Null adds nothing, a one-element list is an equality, a longer one an in-list.
void addOneOrList(TFBClientDataSet& dataSet, const QString& name, const Variant& values)
{
    if (values.isEmptyOrNull())
        return;
    // A list without elements meets none of these tests and adds nothing, the same as null. For
    // example, 3 and [3] both give an equality with 3, while [3, 5] gives an in-list.
    if (!values.isArray())
        dataSet.AddCondition(name, values, coEqual, false);
    else if (values.count() == 1)
        dataSet.AddCondition(name, values[0], coEqual, false);
    else if (values.count() > 1)
        dataSet.AddCondition(name, values, coInList, false);
}

} // namespace SelectCbteSmartUnit

TdlgSelectCbteSmart::TdlgSelectCbteSmart(QWidget* owner)
    : TSearchSelect(owner)
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtes")))
    , dsCbtes(CreateComponent<TDataSource>(QStringLiteral("dsCbtes")))
    , m_shcMDC(MD().SharedConnectionParent(), QStringLiteral("rdmMDC"))
{
    tbCbtes->SetRemoteServer(&m_shcMDC);
    tbCbtes->SetProviderName(QStringLiteral("prVwCbtesSmart"));
    tbCbtes->Params().CreateParam(ftSmallint, QStringLiteral("CBTE_EST_ID"), TParamType::Input).SetValue(0);
    dsCbtes->SetDataSet(tbCbtes);
    grdBrowser()->SetDataSource(dsCbtes);
    grdBrowser()->AddFieldColumns({"CBTE_ID", "FEC_EMISION", "COD_CBTE", "CBTE_DSCR", "CBTE_ESTADO", "CBTE_PTOVTA",
                                   "CBTE_NRO", "CBTE_LETRA", "IMPORTE", "SALDO"});
    // Double click shows the voucher under the cursor.
    acView()->SetOnExecute([this](TAction&) {
        // A closed or empty list has no current row to show.
        if (tbCbtes->Active() && !tbCbtes->IsEmpty())
            ShowCbteFromDataSet(*tbCbtes);
    });
}

void TdlgSelectCbteSmart::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Selección de Comprobantes"));
    SetAllowInsert(false);
    SetAllowEdit(false);
    SetAllowDelete(false);
    acInsert()->SetVisible(false);
    acEdit()->SetVisible(false);
    acDelete()->SetVisible(false);
}

void TdlgSelectCbteSmart::SetParams(const Variant& Params)
{
    using namespace SelectCbteSmartUnit;
    // Params that aren't an array count as an empty one, so each value below takes its default.
    const VariantArray params = Params.isArray() ? Params.array() : VariantArray{};
    m_bzoID = param(params, 0, -1).toInt();
    m_cbteDefFilter = param(params, 1, Variant::null());
    m_cbteEstFilter = param(params, 2, Variant::null());
    m_anyEntity = param(params, 3, true).toBool();
    m_id = param(params, 4, -1).toInt();
}

void TdlgSelectCbteSmart::restrict()
{
    using namespace SelectCbteSmartUnit;
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.BZO_ID"), m_bzoID, coEqual, false);
    addOneOrList(*tbCbtes, QStringLiteral("VW_CBTES.CBTEDEF_ID"), m_cbteDefFilter);
    addOneOrList(*tbCbtes, QStringLiteral("VW_CBTES.CBTE_EST_ID"), m_cbteEstFilter);
    // The entity counts only when the caller passes false in position 3 and a real id in position
    // 4. With [7, 3] just BZO_ID 7 and definition 3 are required; [7, 3, null, false, 40] also
    // requires ID 40.
    if (!m_anyEntity && m_id != -1)
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.ID"), m_id, coEqual, false);
}

void TdlgSelectCbteSmart::BeforeSearch()
{
    restrict();
}

void TdlgSelectCbteSmart::GetResult(Variant& Result)
{
    // Keeps what Result already holds and puts the id after it: [5] becomes [5, 1520]. A Result
    // that isn't an array is replaced by a list with just the id.
    VariantArray values = Result.isArray() ? Result.array() : VariantArray{};
    values.append(tbCbtes->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger());
    Result = Variant(values);
}

#include "moc_uSelectCbteSmart.cpp"
