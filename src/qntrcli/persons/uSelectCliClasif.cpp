/*
 * Shows the client classification tree and hands back the focused node as a three-slot array. The
 * constructor binds the dataset, its connection and the tree list; FormCreate opens the data and
 * FormClose closes it. GetResult reads the dataset's current row, so it needs the data still open.
 */
#include "qntrcli/persons/uSelectCliClasif.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/persons/CliClasifTree.h"
#include "vcl/grid/GridTreeListView.h"

TdlgSelectCliClasif::TdlgSelectCliClasif(QWidget* owner)
    : TTreeSelect(owner)
    , tbCliClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliClasif")))
    , dsCliClasif(CreateComponent<TDataSource>(QStringLiteral("dsCliClasif")))
    , m_shcMDP(MD().SharedConnectionParent(), QStringLiteral("rdmMDP"))
{
    ShowCliClasifTree(*tbCliClasif, m_shcMDP, *dsCliClasif, *trlBrowser());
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

// Level 2 is the first that can be chosen: -1, 0 and 1 all fail the test.
bool TdlgSelectCliClasif::CanSelect() { return FocusedLevel() > 1; }

void TdlgSelectCliClasif::GetResult(Variant& Result)
{
    // A dataset that lacks COD_CLASIF gives null in slot [1], so the array keeps its three
    // positions.
    const TField* code = tbCliClasif->FindField(QStringLiteral("COD_CLASIF"));
    Result = VariantArray{tbCliClasif->FieldByName(QStringLiteral("CLI_CLASIF_ID"))->Value(),
                          code ? code->Value() : Variant::null(),
                          tbCliClasif->FieldByName(QStringLiteral("CLI_CLASIF"))->Value()};
}

#include "moc_uSelectCliClasif.cpp"
