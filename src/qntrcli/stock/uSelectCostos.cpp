/*
 * Lets the clerk pick a cost concept, and add, change or view one from the same window. The list
 * has a dataset of its own, while the dialog for a single concept works through tbCosto of the MDA
 * module. A change therefore shows in the list only once the row is refreshed.
 */
#include "qntrcli/stock/uSelectCostos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uCosto.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"


namespace SelectCostosUnit {

// The common route of all three actions: RunOnRecord gets the table, the key and a callable that
// shows the dialog in the given mode. Its return value is compared with mrOk by EditCosto.
int runCosto(int CostoID, int Mode)
{
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbCosto, "COSTO_ID", CostoID,
                                       [Mode] { return Execute<TdlgCosto>({Mode, 0}); });
}

} // namespace SelectCostosUnit

TdlgSelectCostos::TdlgSelectCostos(QWidget* owner)
    : TSearchSelect(owner)
    , tbCostos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCostos")))
    , dsCostos(CreateComponent<TDataSource>(QStringLiteral("dsCostos")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    tbCostos->SetRemoteServer(&m_shcMDA);
    tbCostos->SetProviderName(QStringLiteral("prCostos"));
    dsCostos->SetDataSet(tbCostos);
    grdBrowser()->SetDataSource(dsCostos);
    for (const auto& [field, caption] : {std::pair{"COD_COSTO", "Código"}, {"COSTO_DSCR", "Descripción"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
}

void TdlgSelectCostos::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Costos"));
    SetShowNavBar(true);
    acInsert()->SetOnExecute([this](TAction&) { InsertCosto(); });
    acEdit()->SetOnExecute([this](TAction&) { EditCosto(); });
    acView()->SetOnExecute([this](TAction&) { ViewCosto(); });
}

// There is no record yet, so -1 takes the place of the id.
void TdlgSelectCostos::InsertCosto() { SelectCostosUnit::runCosto(-1, dmInsert); }

void TdlgSelectCostos::EditCosto()
{
    // A closed or empty list has no current row to take COSTO_ID from.
    if (!tbCostos->Active() || tbCostos->IsEmpty())
        return;
    // Only an OK reads the row again; after a cancel the list keeps what it shows.
    if (SelectCostosUnit::runCosto(tbCostos->FieldByName(QStringLiteral("COSTO_ID"))->AsInteger(), dmEdit) == mrOk)
        tbCostos->RefreshRecord();
}

void TdlgSelectCostos::ViewCosto()
{
    // The result is ignored, as viewing calls for no refresh.
    if (tbCostos->Active() && !tbCostos->IsEmpty())
        SelectCostosUnit::runCosto(tbCostos->FieldByName(QStringLiteral("COSTO_ID"))->AsInteger(), dmView);
}

void TdlgSelectCostos::GetResult(Variant& Result)
{
    VariantArray items;
    // The order of these names is the order of the result, so callers depend on it.
    for (const char* name : {"COSTO_ID", "COD_COSTO", "COSTO_DSCR"})
        items.append(tbCostos->FieldByName(QString::fromLatin1(name))->Value());
    Result = Variant(items);
}

#include "moc_uSelectCostos.cpp"
