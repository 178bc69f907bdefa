/*
 * Edits one guarantee row of a credit line through a group lookup and a quantity box bound to
 * MDG's tbLineaGtias. The mode decides whether the group can be chosen, and PostData refuses a
 * repeated group and fills in its name before the base class posts the row.
 */
#include "qntrcli/credit/uLineaGtias.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgLineaGtias::TdlgLineaGtias(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsLineaGtias(BoundControls::SourceOf(*this, QStringLiteral("dsLineaGtias"), PersonsModules::MDG().tbLineaGtias))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbGarantia = BoundLookup(*this, QStringLiteral("cbGarantia"), ClientArea(), dsLineaGtias, "FZA_GRP_ID",
                             SourceOf(*this, QStringLiteral("dsFzaGrupos"),
                                      PersonsModules::MDL().List(QStringLiteral("tbFzaGrupos"))),
                             QStringLiteral("FZA_GRP_ID"), QStringLiteral("FZA_GRUPO"));
    lbGarantia = BuddyLabel(ClientArea(), QStringLiteral("Garantías"), cbGarantia);
    layout->addRow(lbGarantia, cbGarantia);
    edCantidad = Bound<TDBTextEdit>(*this, QStringLiteral("edCantidad"), ClientArea(), dsLineaGtias, "CANT_GTIA");
    layout->addRow(QStringLiteral("Cantidad : "), edCantidad);
}

void TdlgLineaGtias::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Garantías"));
    SetDataSet(PersonsModules::MDG().tbLineaGtias);
    SetApplyChanges(false);
}

void TdlgLineaGtias::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    lbGarantia->setText(QStringLiteral("Garantías"));
    // The group is fixed once the row exists. PostData looks for duplicates on insert only, so a
    // group changed in another mode would go unchecked.
    cbGarantia->setEnabled(Mode() == dmInsert);
}

void TdlgLineaGtias::PostData()
{
    TClientDataSet& row = *DataSet();
    const TField* group = row.FieldByName(QStringLiteral("FZA_GRP_ID"));
    // The search goes through a clone, which leaves the cursor on the row being inserted. Raising
    // here stops before the base PostData, so the duplicate is not posted.
    if (Mode() == dmInsert && !group->IsNull()
        && LocateInClone(&row, QStringLiteral("FZA_GRP_ID"), group->AsInteger()))
        RaiseCliError(QStringLiteral("La Garantía [%1] ya ha sido asignada a la Línea").arg(cbGarantia->currentText()));
    // The row carries the group's name beside its id, so the name has to be copied from the lookup
    // each time; with no group the stored name is left alone.
    if (!group->IsNull())
        row.FieldByName(QStringLiteral("FZA_GRUPO"))->SetAsString(cbGarantia->currentText());
    TDataBaseDialog::PostData();
}

#include "moc_uLineaGtias.cpp"
