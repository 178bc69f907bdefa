/*
 * Lays out three bound fields for a cost row and leaves opening, saving and closing to the dialog
 * base. The controls write straight into MDA's tbCosto through dsCosto, so no copying step is
 * needed.
 */
#include "qntrcli/stock/uCosto.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgCosto::TdlgCosto(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCosto(BoundControls::SourceOf(*this, QStringLiteral("dsCosto"), ArticleModules::MDA().tbCosto))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edCodCosto = Bound<TDBTextEdit>(*this, QStringLiteral("edCodCosto"), ClientArea(), dsCosto, "COD_COSTO");
    form->addRow(QStringLiteral("Código :"), edCodCosto);
    edCostoDscr = Bound<TDBTextEdit>(*this, QStringLiteral("edCostoDscr"), ClientArea(), dsCosto, "COSTO_DSCR");
    form->addRow(QStringLiteral("Costo :"), edCostoDscr);
    edDscrFull = Bound<TDBMemo>(*this, QStringLiteral("edDscrFull"), ClientArea(), dsCosto, "DSCR_FULL");
    form->addRow(QStringLiteral("Descripción :"), edDscrFull);
}

void TdlgCosto::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Costo"));
    // This has to be the same set that dsCosto was given in the constructor; with another one, the
    // controls would edit one set and the base would handle a different one.
    SetDataSet(ArticleModules::MDA().tbCosto);
}

#include "moc_uCosto.cpp"
