/*
 * Edits one cost row of the article: a cost chosen in a frame plus either a percentage or an
 * amount. The two figures are bound to the row, while the chosen cost is copied by hand, into the
 * frame in BeforeShow and back in PostData. PostData checks the figures first and then lets the
 * base dialog post.
 */
#include "qntrcli/stock/uArtCostos.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uFrameCosto.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgArtCostos::TdlgArtCostos(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsArtCostos(BoundControls::SourceOf(*this, QStringLiteral("dsArtCostos"), ArticleModules::MDA().tbArt_Costos))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    frmCosto = CreateComponent<TfrmCosto>(QStringLiteral("frmCosto"), ClientArea());
    form->addRow(frmCosto);
    edPorcCto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPorcCto"), ClientArea(), dsArtCostos, "PORC_CTO");
    form->addRow(QStringLiteral("Porcentaje :"), edPorcCto);
    edImpCto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpCto"), ClientArea(), dsArtCostos, "IMP_CTO");
    form->addRow(QStringLiteral("Importe :"), edImpCto);
}

void TdlgArtCostos::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de Costos"));
    SetDataSet(ArticleModules::MDA().tbArt_Costos);
    // The row is only posted into the article's costs; this dialog does not apply it itself.
    SetApplyChanges(false);
}

void TdlgArtCostos::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Emptied first, so an insert starts with no cost chosen; an edit then loads the row's own.
    frmCosto->Clear();
    if (Mode() == dmEdit)
        frmCosto->SetCostoID(ArticleModules::IntegerOr(*DataSet(), "COSTO_ID", -1));
    frmCosto->PutFocus();
}

void TdlgArtCostos::PostData()
{
    TFBClientDataSet& cost = *DataSet();
    // Both checks come before the frame's choice is copied and before the base posts. 10 and 0
    // pass; 0 and 0, or 10 and 5, raise an error.
    const Currency percentage = ArticleModules::FieldOf(cost, "PORC_CTO")->AsCurrency();
    const Currency amount = ArticleModules::FieldOf(cost, "IMP_CTO")->AsCurrency();
    if (percentage == Currency() && amount == Currency())
        RaiseCliError(QStringLiteral("Debe ingresar un porcentaje o un importe"));
    if (percentage > Currency() && amount > Currency())
        RaiseCliError(QStringLiteral("No puede ingresar un porcentaje y un importe a la vez"));
    // Id and description are stored together, so a new id is not left beside the old text. With
    // nothing chosen both stay as they were.
    if (frmCosto->CostoID() > 0) {
        ArticleModules::FieldOf(cost, "COSTO_ID")->SetAsInteger(frmCosto->CostoID());
        ArticleModules::FieldOf(cost, "COSTO_DSCR")->SetAsString(frmCosto->CostoDscr());
    }
    TDataBaseDialog::PostData();
}

#include "moc_uArtCostos.cpp"
