#include "qntrcli/persons/uSelectCliClasif.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "vcl/grid/GridTreeListView.h"

TdlgSelectCliClasif::TdlgSelectCliClasif(QWidget* owner)
    : TTreeSelect(owner)
    , tbCliClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliClasif")))
    , dsCliClasif(CreateComponent<TDataSource>(QStringLiteral("dsCliClasif")))
    , m_shcMDP(MD().SharedConnectionParent(), QStringLiteral("rdmMDP"))
{
    tbCliClasif->SetRemoteServer(&m_shcMDP);
    tbCliClasif->SetProviderName(QStringLiteral("prCliClasifs"));
    dsCliClasif->SetDataSet(tbCliClasif);
    GridTreeListView* tree = trlBrowser();
    tree->SetKeyField(QStringLiteral("CLI_CLASIF_ID"));
    tree->SetParentField(QStringLiteral("PARENT_ID"));
    tree->SetDataSource(dsCliClasif);
    GridColumn name;
    name.fieldName = QStringLiteral("CLI_CLASIF");
    name.caption = QStringLiteral("Clasificación");
    tree->SetColumns({name});
}

void TdlgSelectCliClasif::FormCreate()
{
    TTreeSelect::FormCreate();
    SetCaption(QStringLiteral("Clasificaciones de clientes"));
    tbCliClasif->Open();
}

void TdlgSelectCliClasif::FormClose(TCloseAction& action)
{
    TTreeSelect::FormClose(action);
    tbCliClasif->Close();
}

int TdlgSelectCliClasif::FocusedLevel() const { return trlBrowser()->FocusedLevel(); }

bool TdlgSelectCliClasif::CanSelect() { return FocusedLevel() > 1; }

void TdlgSelectCliClasif::GetResult(Variant& Result)
{
    const TField* code = tbCliClasif->FindField(QStringLiteral("COD_CLASIF"));
    Result = VariantArray{tbCliClasif->FieldByName(QStringLiteral("CLI_CLASIF_ID"))->Value(),
                          code ? code->Value() : Variant::null(),
                          tbCliClasif->FieldByName(QStringLiteral("CLI_CLASIF"))->Value()};
}

#include "moc_uSelectCliClasif.cpp"
