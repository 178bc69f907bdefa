/*
 * Fills a grid of definitions through a remote dataset that belongs to the frame, and keeps the
 * selection in the SELEC field of the rows, "S" when ticked. The Open methods choose the
 * conditions and reach the server through openList; LoadByPrc then ticks rows, and GetSelectedIds
 * reads the ticks back. The methods that walk the rows switch the bound controls off meanwhile and
 * put the cursor back afterwards.
 */
#include "qntrcli/vouchers/uFrameCbteDef.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uStyles.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "vcl/grid/GridStyles.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>
#include <QSet>

#include <functional>
#include <QVBoxLayout>

#include <initializer_list>

namespace FrameCbteDefUnit {

constexpr int DefinitionsList = 14;

// The allowed ids, a single one or an array, as a set looked up per row.
QSet<int> idSet(const Variant& ids)
{
    // An empty value gives an empty set and duplicates collapse: [3, 5, 3] becomes {3, 5}.
    QSet<int> set;
    if (!ids.isArray()) {
        if (!ids.isEmptyOrNull())
            set.insert(ids.toInt());
        return set;
    }
    set.reserve(ids.array().size());
    for (const Variant& item : ids.array())
        set.insert(item.toInt());
    return set;
}

} // namespace FrameCbteDefUnit

TfrmCbteDef::TfrmCbteDef(QWidget* parent)
    : TFrame(parent)
    , dsCbteDef(CreateComponent<TDataSource>(QStringLiteral("dsCbteDef")))
    , tvCbteDef(CreateComponent<GridTableView>(QStringLiteral("tvCbteDef"), this))
    , m_shcMDO(MD().SharedConnectionParent(), QStringLiteral("rdmMDO"))
    , m_list(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefView")))
{
    m_list->SetRemoteServer(&m_shcMDO);
    m_list->SetProviderName(QStringLiteral("prCbteDefView"));
    m_list->SetFetchOnDemand(false);
    dsCbteDef->SetDataSet(m_list);
    tvCbteDef->SetDataSource(dsCbteDef);
    struct ColumnSpec
    {
        const char* field;
        const char* caption;
        bool visible;
    };
    for (const ColumnSpec& listed : std::initializer_list<ColumnSpec>{{"OBJ_NAME", "Entidad", false},
                                                                    {"SELEC", "Selec.", true},
                                                                    {"CBTE_DSCR", "Comprobante", true},
                                                                    {"CBTE_CLASIF", "Clasificación", true},
                                                                    {"CBTEDEF_ID", "CbteDefID", false},
                                                                    {"BZO_ID", "BzoID", false},
                                                                    {"COD_CBTE", "Cód. Cbte.", false}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(listed.field);
        column.caption = QString::fromUtf8(listed.caption);
        column.visible = listed.visible;
        if (column.fieldName == u"SELEC") {
            column.checkColumn = true;
            column.editable = true;
        }
        tvCbteDef->AddColumn(column);
    }
    tvCbteDef->SetGroupFields({QStringLiteral("OBJ_NAME")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvCbteDef);
}

void TfrmCbteDef::openList(const QList<std::pair<QString, Variant>>& Equal, const Variant& InIds)
{
    List().Close();
    // Conditions from the previous opening are dropped, or they would add to this one's.
    List().ClearConditions();
    for (const auto& [field, value] : Equal)
        List().AddCondition(field, value, coEqual, false);
    // A single id is wrapped so that the list condition gets an array: 7 becomes [7].
    if (!InIds.isEmptyOrNull())
        List().AddCondition(QStringLiteral("CBTEDEF_ID"), InIds.isArray() ? InIds : Variant::arrayOf({InIds}),
                            coInList, false);
    List().Open();
}

void TfrmCbteDef::OpenByPrc(int PrcID)
{
    if (PrcID <= 0) {
        openList({}, Variant());
    } else {
        LoadByPrc(PrcID);
    }
    // LoadByPrc returns without opening anything when the process has no ids, so the list may
    // still be closed here.
    if (List().Active())
        List().First();
}

void TfrmCbteDef::OpenByBzoTipo(int BzoID, int CbteTipoID)
{
    QList<std::pair<QString, Variant>> equal;
    if (BzoID > 0)
        equal.append({QStringLiteral("BZO_ID"), BzoID});
    if (CbteTipoID > 0)
        equal.append({QStringLiteral("CBTETIPO_ID"), CbteTipoID});
    openList(equal, Variant());
    List().First();
}

void TfrmCbteDef::CloseData()
{
    List().Close();
}

void TfrmCbteDef::LoadByPrc(int PrcID)
{
    if (PrcID < 0)
        return;
    // Asked before the list is touched: when nothing comes back, the rows and ticks on show stay
    // as they were.
    const Variant ids = GetCbteService().GetPrcFilterIds(PrcID, FrameCbteDefUnit::DefinitionsList);
    if (ids.isEmptyOrNull())
        return;
    List().DisableControls();
    // The guard turns the controls on again on every way out, also when something below throws.
    const auto enable = qScopeGuard([this] { List().EnableControls(); });
    // With ids [3, 5] and OnlyPrcDefs, just those two are requested and both get ticked; without
    // it all definitions are requested and the loop ticks 3 and 5.
    openList({}, OnlyPrcDefs ? ids : Variant());
    const QSet<int> allowed = FrameCbteDefUnit::idSet(ids);
    const TBookmark place = List().GetBookmark();
    TField* id = List().FieldByName(QStringLiteral("CBTEDEF_ID"));
    for (List().First(); !List().Eof(); List().Next()) {
        if (!allowed.contains(id->AsInteger()))
            continue;
        List().Edit();
        List().FieldByName(QStringLiteral("SELEC"))->SetAsString(QStringLiteral("S"));
        List().Post();
    }
    if (!place.isValid())
        List().First();
    else
        List().GotoBookmark(place);
}

Variant TfrmCbteDef::GetSelectedIds()
{
    if (!List().Active())
        return Variant();
    VariantArray ids;
    List().DisableControls();
    const TBookmark place = List().GetBookmark();
    // Order matters: the cursor goes back before the controls are enabled, so they don't show the
    // walk. The guard also covers the early return below, and place is declared ahead of it
    // because it is captured by reference.
    const auto restore = qScopeGuard([this, &place] {
        if (place.isValid())
            List().GotoBookmark(place);
        List().EnableControls();
    });
    for (List().First(); !List().Eof(); List().Next())
        if (List().FieldByName(QStringLiteral("SELEC"))->AsString() == u"S")
            ids.append(List().FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger());
    // No ticks gives an unassigned value, not an empty array, the same answer as a closed list.
    if (ids.isEmpty())
        return Variant();
    return Variant(ids);
}

void TfrmCbteDef::SelectAll(bool Mark)
{
    if (m_readOnly || !List().Active())
        return;
    List().DisableControls();
    const TBookmark place = List().GetBookmark();
    const auto restore = qScopeGuard([this, &place] {
        if (!place.isValid())
            List().First();
        else
            List().GotoBookmark(place);
        List().EnableControls();
    });
    // Each row is written and posted, even one that already has the wanted mark; cleared rows hold
    // "N", which GetSelectedIds passes over like anything but "S".
    for (List().First(); !List().Eof(); List().Next()) {
        List().Edit();
        List().FieldByName(QStringLiteral("SELEC"))->SetAsString(Mark ? QStringLiteral("S") : QStringLiteral("N"));
        List().Post();
    }
}

void TfrmCbteDef::ExpandAll(bool Expand)
{
    tvCbteDef->ExpandAll(Expand);
}

void TfrmCbteDef::SetExpanded(bool Expand)
{
    // Only a change reaches the grid; m_expanded starts false, so a first SetExpanded(false) does
    // nothing.
    if (Expand == m_expanded)
        return;
    m_expanded = Expand;
    ExpandAll(Expand);
}

void TfrmCbteDef::SetReadOnly(bool ReadOnly)
{
    // The flag stops SelectAll, while the disabled grid stops the clerk; LoadByPrc checks neither
    // and can still tick rows.
    m_readOnly = ReadOnly;
    tvCbteDef->setEnabled(!ReadOnly);
    const GridCellStyle style = ReadOnly ? DMStyles()->cxStyleGridDisabled : GridCellStyle();
    SetGridBackgroundStyle(*tvCbteDef, style);
    SetGridContentStyle(*tvCbteDef, style);
}

#include "moc_uFrameCbteDef.cpp"
