/*
 * Edits one journal-entry label: the constructor binds a text box to the description field of the
 * data module's tbCblAsiClasif dataset, and FormCreate hands the dialog base class that same
 * dataset to work on.
 */
#include "qntrcli/accounting/uCblAsiClasif.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgCblAsiClasif::TdlgCblAsiClasif(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblAsiClasif))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edCblAsiClasif = Bound<TDBTextEdit>(*this, QStringLiteral("edCblAsiClasif"), ClientArea(), dsRecord, "CBL_ASI_CLASIF");
    form->addRow(QStringLiteral("Descripción :"), edCblAsiClasif);
}

void TdlgCblAsiClasif::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Clasificación de Asiento"));
    // Must be the dataset behind dsRecord, or the box would edit one record while the base class
    // worked on another.
    SetDataSet(AccountingModules::MDB().tbCblAsiClasif);
}

#include "moc_uCblAsiClasif.cpp"
