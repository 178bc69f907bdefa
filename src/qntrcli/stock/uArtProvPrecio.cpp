/*
 * Edits the current tbArtProv row together with its discount and surcharge steps in
 * tbArtProvDtoRgo. A change of PR_LISTA reaches ArtProvCascade through a field hook, and an
 * accepted insert, edit or delete of a step reaches it through cascadeChanged. Both datasets
 * belong to the shared module, so the hook set in FormCreate has to be taken off again in
 * AfterShow.
 */
#include "qntrcli/stock/uArtProvPrecio.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArtProvCascade.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtProvPrecioDtoRgo.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>

namespace ArtProvPrecioUnit {

// Both accessors ask the module on each call, which lets the hook in FormCreate work without
// capturing the dialog.
TFBClientDataSet& artProv() { return *ArticleModules::MDA().tbArtProv; }
TFBClientDataSet& steps() { return *ArticleModules::MDA().tbArtProvDtoRgo; }


} // namespace ArtProvPrecioUnit

TdlgArtProvPrecio::TdlgArtProvPrecio(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsArtProv(BoundControls::SourceOf(*this, QStringLiteral("dsArtProv"), ArticleModules::MDA().tbArtProv))
    , dsDtoRgo(BoundControls::SourceOf(*this, QStringLiteral("dsDtoRgo"), ArticleModules::MDA().tbArtProvDtoRgo))
    , dsMonedas(BoundControls::SourceOf(*this, QStringLiteral("dsMonedas"),
                                        ArticleModules::MDL().List(QStringLiteral("tbMonedas"))))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Borrar")))
{
    using namespace BoundControls;
    using namespace ArtProvPrecioUnit;
    QWidget* area = ClientArea();
    auto* form = new QFormLayout(area);
    edArticulo = ArticleGrids::ShownText(*this, QStringLiteral("edArticulo"), area);
    form->addRow(QStringLiteral("Artículo :"), edArticulo);
    edFamilia = ArticleGrids::ShownText(*this, QStringLiteral("edFamilia"), area);
    form->addRow(QStringLiteral("Familia :"), edFamilia);
    edMarca = ArticleGrids::ShownText(*this, QStringLiteral("edMarca"), area);
    form->addRow(QStringLiteral("Marca :"), edMarca);
    edPrLista = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPrLista"), area, dsArtProv, "PR_LISTA");
    form->addRow(QStringLiteral("Precio Lista :"), edPrLista);
    edDtoRgo = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edDtoRgo"), area, dsArtProv, "PORC_DTO_RGO");
    // Disabled because the percentage comes from the steps in the grid below and isn't typed here.
    edDtoRgo->setEnabled(false);
    form->addRow(QStringLiteral("Dto./Rgo. :"), edDtoRgo);
    edPrCpra = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPrCpra"), area, dsArtProv, "PR_CPRA");
    form->addRow(QStringLiteral("Precio Compra :"), edPrCpra);
    cbMoneda = BoundLookup(*this, QStringLiteral("cbMoneda"), area, dsArtProv, "MDA_CPRA_ID", dsMonedas,
                           QStringLiteral("MDA_ID"), QStringLiteral("MONEDA"));
    form->addRow(QStringLiteral("Moneda :"), cbMoneda);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete}) {
        auto* button = new QToolButton(area);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    form->addRow(buttons);
    grdDtoRgo = ArticleGrids::Grid(*this, QStringLiteral("grdDtoRgo"), area, dsDtoRgo,
                                   {{"NRO_ORDEN", "Nro. Orden"}, {"PORC_DTORGO", "Dto./Rgo."}});
    form->addRow(grdDtoRgo);

    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // Adding needs an open step dataset but no existing row, so the first step can be entered.
    // Editing and deleting also need a row to work on. View mode turns the three of them off.
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && steps().Active()); });
    for (TAction* action : {acEdit, acDelete})
        action->SetOnUpdate([this](TAction& each) {
            each.SetEnabled(Mode() != dmView && steps().Active() && !steps().IsEmpty());
        });
    // The step dialog works on the same tbArtProvDtoRgo, so by the time it returns mrOk the new
    // step is there for the recalculation. Any other result leaves the article's row alone.
    acInsert->SetOnExecute([this](TAction&) {
        if (ExecuteInsert<TdlgArtProvPrecioDtoRgo>(false) == mrOk)
            cascadeChanged();
    });
    acEdit->SetOnExecute([this](TAction&) {
        // Emptiness is tested again here, so the handler doesn't rely on the enabled state having
        // been refreshed since the last row went away.
        if (!steps().IsEmpty() && ExecuteEdit<TdlgArtProvPrecioDtoRgo>(false) == mrOk)
            cascadeChanged();
    });
    acDelete->SetOnExecute([this](TAction&) {
        // A refused confirmation returns false and skips the recalculation.
        if (!steps().IsEmpty() && DeleteRecordConfirm(steps(), false, true))
            cascadeChanged();
    });
}

void TdlgArtProvPrecio::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Precios"));
    // The article's description whole beside its code.
    resize(520, sizeHint().height());
    ArticleGrids::ShowProviderPrices(ArtProvPrecioUnit::artProv(), ArtProvPrecioUnit::steps());
    SetDataSet(ArticleModules::MDA().tbArtProv);
    SetApplyChanges(false);
    // The hook sits on a field of the shared dataset, not on the edit control, so an assignment
    // from code triggers it as well. The IsEditing test keeps it from computing a price into a row
    // that can't be written.
    ArtProvPrecioUnit::artProv().FieldByName(QStringLiteral("PR_LISTA"))->OnChange = [](TField&) {
        if (ArtProvPrecioUnit::artProv().IsEditing())
            ArtProvCascade::RecomputePurchasePrice(ArtProvPrecioUnit::artProv());
    };
}

void TdlgArtProvPrecio::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& row = ArtProvPrecioUnit::artProv();
    // These three texts are copied once per showing and don't follow the dataset afterwards. Code
    // "A12" with description "Tornillo" reads "A12 - Tornillo". Passing both strings in one arg
    // call matters: with chained calls, a "%2" inside the code would be taken for a placeholder.
    edArticulo->setText(QStringLiteral("%1 - %2").arg(row.FieldByName(QStringLiteral("COD_ART"))->AsString(),
                                                     row.FieldByName(QStringLiteral("DESCRIPCION"))->AsString()));
    edFamilia->setText(row.FieldByName(QStringLiteral("FAMILIA"))->AsString());
    edMarca->setText(row.FieldByName(QStringLiteral("MARCA"))->AsString());
}

void TdlgArtProvPrecio::AfterShow()
{
    // The list price hook is this dialog's only.
    ArtProvPrecioUnit::artProv().FieldByName(QStringLiteral("PR_LISTA"))->OnChange = nullptr;
    TDataBaseDialog::AfterShow();
}

// The steps live in their own dataset, which the base class isn't given in SetDataSet, so their
// changes have to be added to the answer.
bool TdlgArtProvPrecio::IsDataModified()
{
    return TDataBaseDialog::IsDataModified() || ArtProvPrecioUnit::steps().Modified();
}

void TdlgArtProvPrecio::cascadeChanged()
{
    TFBClientDataSet& row = ArtProvPrecioUnit::artProv();
    // The steps were changed in another dataset, so the article's row may still be browsing; it
    // must be in edit before the recalculation writes to it.
    if (!row.IsEditing())
        row.Edit();
    ArtProvCascade::Recompute(row, ArtProvPrecioUnit::steps());
}

#include "moc_uArtProvPrecio.cpp"
