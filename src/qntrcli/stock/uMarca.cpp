/*
 * Edits the name and the notes of one brand, with both edits bound to the shared tbMarca.
 */
#include "qntrcli/stock/uMarca.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

// The edits need dsMarca when they are bound, so it is set up in the initializer list.
TdlgMarca::TdlgMarca(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsMarca(BoundControls::SourceOf(*this, QStringLiteral("dsMarca"), ArticleModules::MDA().tbMarca))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edMarca = Bound<TDBTextEdit>(*this, QStringLiteral("edMarca"), ClientArea(), dsMarca, "MARCA");
    form->addRow(QStringLiteral("Marca :"), edMarca);
    edNotas = Bound<TDBMemo>(*this, QStringLiteral("edNotas"), ClientArea(), dsMarca, "NOTAS");
    form->addRow(QStringLiteral("Notas :"), edNotas);
}

void TdlgMarca::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Marca"));
    // The same set that dsMarca shows, so the dialog saves what the edits change.
    SetDataSet(ArticleModules::MDA().tbMarca);
}

#include "moc_uMarca.cpp"
