#include "qntrcli/persons/uSelectObSoc.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/grid/GridTableView.h"

TdlgSelectObSoc::TdlgSelectObSoc(QWidget* owner)
    : TSearchSelect(owner)
    , tbObSociales(CreateComponent<TFBClientDataSet>(QStringLiteral("tbObSociales")))
    , dsObSociales(CreateComponent<TDataSource>(QStringLiteral("dsObSociales")))
{
    tbObSociales->SetRemoteServer(&PersonsModules::MDG().shcMDG());
    tbObSociales->SetProviderName(QStringLiteral("prObSociales"));
    dsObSociales->SetDataSet(tbObSociales);
    grdBrowser()->SetDataSource(dsObSociales);
    for (const char* name : {"CODIGO", "SIGLA", "NOMBRE", "ACTIVA"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        column.checkColumn = column.fieldName == QStringLiteral("ACTIVA");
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
    m_onlyActive = GetParam(Params, 0, false).toBool();
}

void TdlgSelectObSoc::BeforeSearch()
{
    if (m_onlyActive)
        tbObSociales->AddCondition(QStringLiteral("ACTIVA"), QStringLiteral("S"), coEqual, false);
}

void TdlgSelectObSoc::GetResult(Variant& Result)
{
    VariantArray items;
    for (const char* name : {"OBSOC_ID", "CODIGO", "SIGLA", "NOMBRE"})
        items.append(tbObSociales->FieldByName(QString::fromLatin1(name))->Value());
    Result = Variant(items);
}

#include "moc_uSelectObSoc.cpp"
