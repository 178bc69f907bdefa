/*
 * Shows one stock row in a form and lets only its order point, minimum and maximum be changed.
 * EditStock hands the shared tbStockEdit dataset and a row key to RunOnRecord, which gets the
 * dialog as a callback; the dialog's source and its base class use that same dataset, so fields
 * and saving work on one record.
 */
#include "qntrcli/stock/uStockEdit.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgStockEdit::TdlgStockEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsStockEdit(BoundControls::SourceOf(*this, QStringLiteral("dsStockEdit"), ArticleModules::MDA().tbStockEdit))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    // Ties an edit to its column and adds its labelled row. shownOnly disables the box, so the
    // column is displayed but cannot be typed over.
    const auto box = [&](const char* name, const char* field, const char* caption, bool shownOnly) {
        auto* edit = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), ClientArea(), dsStockEdit, field);
        edit->setEnabled(!shownOnly);
        form->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    edArticulo = box("edArticulo", "DESCRIPCION", "Artículo :", true);
    edCodArt = box("edCodArt", "COD_ART", "Código :", true);
    edDeposito = box("edDeposito", "DEP_DSCR", "Depósito :", true);
    edCantStk = box("edCantStk", "CANT_STK", "Existencias :", true);
    edCantPtoPed = box("edCantPtoPed", "CANT_PTO_PED", "Pto. Pedido :", false);
    edCantMin = box("edCantMin", "CANT_MIN", "Cant. Mín. :", false);
    edCantMax = box("edCantMax", "CANT_MAX", "Cant. Máx. :", false);
}

int TdlgStockEdit::EditStock(int StkID)
{
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbStockEdit, "STK_ID", StkID,
                                       [] { return ExecuteEdit<TdlgStockEdit>(false); });
}

void TdlgStockEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Parámetros de stock"));
    // The article's description and the deposit read whole.
    resize(480, sizeHint().height());
    // Must be the dataset behind dsStockEdit; otherwise the base dialog would handle a different
    // record from the one in the boxes.
    SetDataSet(ArticleModules::MDA().tbStockEdit);
}

#include "moc_uStockEdit.cpp"
