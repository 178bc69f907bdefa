#include "qntrcli/vouchers/uFrameCbteDef.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>

#include <functional>
#include <QVBoxLayout>

#include <initializer_list>

namespace FrameCbteDefUnit {

constexpr int DefinitionsList = 14;

bool inIds(const Variant& ids, int id)
{
    if (!ids.isArray())
        return !ids.isEmptyOrNull() && ids.toInt() == id;
    for (const Variant& item : ids.array())
        if (item.toInt() == id)
            return true;
    return false;
}

} // namespace FrameCbteDefUnit

TfrmCbteDef::TfrmCbteDef(QWidget* parent)
    : TFrame(parent)
    , dsCbteDef(CreateComponent<TDataSource>(QStringLiteral("dsCbteDef")))
    , tvCbteDef(CreateComponent<GridTableView>(QStringLiteral("tvCbteDef"), this))
{
    dsCbteDef->SetDataSet(&List());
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

TFBClientDataSet& TfrmCbteDef::List() const
{
    return *TCustomDM::Find<TMDO>()->tbCbteDefView;
}

void TfrmCbteDef::OpenByPrc(int PrcID)
{
    if (PrcID <= 0) {
        List().Close();
        List().ClearConditions();
        List().Open();
    } else {
        LoadByPrc(PrcID);
    }
    if (List().Active())
        List().First();
}

void TfrmCbteDef::OpenByBzoTipo(int BzoID, int CbteTipoID)
{
    TCustomDM::Find<TMDO>()->OpenCbteDefView(BzoID, CbteTipoID);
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
    const Variant ids = GetCbteService().GetPrcFilterIds(PrcID, FrameCbteDefUnit::DefinitionsList);
    if (ids.isEmptyOrNull())
        return;
    List().DisableControls();
    const auto enable = qScopeGuard([this] { List().EnableControls(); });
    if (OnlyPrcDefs) {
        TCustomDM::Find<TMDO>()->OpenCbteDefViewByIds(ids);
    } else {
        List().Close();
        List().ClearConditions();
        List().Open();
    }
    const TBookmark place = List().GetBookmark();
    for (List().First(); !List().Eof(); List().Next()) {
        if (!FrameCbteDefUnit::inIds(ids, List().FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger()))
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
    const auto restore = qScopeGuard([this, &place] {
        if (place.isValid())
            List().GotoBookmark(place);
        List().EnableControls();
    });
    for (List().First(); !List().Eof(); List().Next())
        if (List().FieldByName(QStringLiteral("SELEC"))->AsString() == u"S")
            ids.append(List().FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger());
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
    if (Expand == m_expanded)
        return;
    m_expanded = Expand;
    ExpandAll(Expand);
}

void TfrmCbteDef::SetReadOnly(bool ReadOnly)
{
    m_readOnly = ReadOnly;
    tvCbteDef->setEnabled(!ReadOnly);
}

#include "moc_uFrameCbteDef.cpp"
