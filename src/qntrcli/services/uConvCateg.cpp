/*
 * Edits one row of the agreement's category list: the constructor binds the name and note editors
 * to that dataset through one data source, and FormCreate gives the same dataset to the base
 * dialog, so editors and dialog always work on the same row.
 */
#include "qntrcli/services/uConvCateg.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgConvCateg::TdlgConvCateg(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvCateg(BoundControls::SourceOf(*this, QStringLiteral("dsConvCateg"), PersonsModules::MDG().tbConvCateg))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edCategNombre = Bound<TDBTextEdit>(*this, QStringLiteral("edCategNombre"), ClientArea(), dsConvCateg, "CATEG_NOMBRE");
    layout->addRow(QStringLiteral("Nombre :"), edCategNombre);
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsConvCateg, "NOTA");
    layout->addRow(QStringLiteral("Observac. :"), edNota);
}

void TdlgConvCateg::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Categorías"));
    SetDataSet(PersonsModules::MDG().tbConvCateg);
    SetApplyChanges(false);
    // Set on the field of the module's dataset rather than on the editor, so the rule belongs to
    // the list's data and not to this window.
    DataSet()->FieldByName(QStringLiteral("CATEG_NOMBRE"))->SetRequired(true);
}

#include "moc_uConvCateg.cpp"
