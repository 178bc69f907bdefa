/*
 * Edits the description of one accounting group through an editor bound to the module's shared
 * record tbCblGrupo. Loading, posting and saving are left to the base dialog.
 */
#include "qntrcli/accounting/uCblGrupo.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgCblGrupo::TdlgCblGrupo(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblGrupo))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edCblGrupo = Bound<TDBTextEdit>(*this, QStringLiteral("edCblGrupo"), ClientArea(), dsRecord, "CBL_GRUPO_DSCR");
    form->addRow(QStringLiteral("Grupo :"), edCblGrupo);
}

void TdlgCblGrupo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Grupo"));
    // This must be the dataset behind dsRecord, or the dialog would post a different record from
    // the one shown.
    SetDataSet(AccountingModules::MDB().tbCblGrupo);
}

#include "moc_uCblGrupo.cpp"
