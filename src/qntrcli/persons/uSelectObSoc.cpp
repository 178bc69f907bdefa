/*
 * Searches health insurers and returns the current row's id, code, short name and name. SetParams
 * keeps the active-only choice and BeforeSearch adds it to the query, so the parameters must be
 * set before a search runs. The dialog holds its own shared connection to the rdmMDG module, which
 * the dataset uses as its server.
 */
#include "qntrcli/persons/uSelectObSoc.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uMD.h"

#include <initializer_list>
#include <utility>

TdlgSelectObSoc::TdlgSelectObSoc(QWidget* owner)
    : TSearchSelect(owner)
    , tbObSociales(CreateComponent<TFBClientDataSet>(QStringLiteral("tbObSociales")))
    , dsObSociales(CreateComponent<TDataSource>(QStringLiteral("dsObSociales")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    tbObSociales->SetRemoteServer(&m_shcMDG);
    tbObSociales->SetProviderName(QStringLiteral("prObSociales"));
    dsObSociales->SetDataSet(tbObSociales);
    grdBrowser()->SetDataSource(dsObSociales);
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"OBSOC_ID", "Id."}, {"CODIGO", "Código"}, {"SIGLA", "Sigla"}, {"NOMBRE", "Nombre"}}) {
        // Captions are read as UTF-8 because of accents such as the one in "Código"; the field
        // names are plain ASCII.
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
}

void TdlgSelectObSoc::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Obras Sociales"));
}

void TdlgSelectObSoc::SetParams(const Variant& Params)
{
    TSearchSelect::SetParams(Params);
    // With no first parameter the flag is false and inactive insurers are listed as well.
    m_onlyActive = GetParam(Params, 0, false).toBool();
}

void TdlgSelectObSoc::BeforeSearch()
{
    // The condition compares ACTIVA with the stored text "S", not with a boolean.
    if (m_onlyActive)
        tbObSociales->AddCondition(QStringLiteral("ACTIVA"), QStringLiteral("S"), coEqual, true);
}

void TdlgSelectObSoc::GetResult(Variant& Result)
{
    Result = Variant::arrayOf({tbObSociales->FieldByName(QStringLiteral("OBSOC_ID"))->AsInteger(),
                               tbObSociales->FieldByName(QStringLiteral("CODIGO"))->AsString(),
                               tbObSociales->FieldByName(QStringLiteral("SIGLA"))->AsString(),
                               tbObSociales->FieldByName(QStringLiteral("NOMBRE"))->AsString()});
}

#include "moc_uSelectObSoc.cpp"
