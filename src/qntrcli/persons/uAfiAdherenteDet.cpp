/*
 * Edits the current row of tbCliAdhDet, one document of the adherent being edited in the dialog
 * that opens this one. PostData checks the period, fills in the columns that have no control here
 * and ties the row to its adherent. GetResult then hands the end date back to the caller, which
 * uses it to update the adherent.
 */
#include "qntrcli/persons/uAfiAdherenteDet.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgAfiAdherenteDet::TdlgAfiAdherenteDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsAdhDet(BoundControls::SourceOf(*this, QStringLiteral("dsAdhDet"), PersonsModules::MDP().tbCliAdhDet))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbDocumTipo = BoundLookup(*this, QStringLiteral("cbDocumTipo"), ClientArea(), dsAdhDet, "DOCUM_TIPO_ID",
                              SourceOf(*this, QStringLiteral("dsDocumTipos"),
                                       PersonsModules::MDL().List(QStringLiteral("tbDocumTipos"))),
                              QStringLiteral("DOCUM_TIPO_ID"), QStringLiteral("DOCUM_TIPO"));
    layout->addRow(QStringLiteral("Documentación :"), cbDocumTipo);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), ClientArea(), dsAdhDet, "FEC_INI");
    layout->addRow(QStringLiteral("Fec. Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), ClientArea(), dsAdhDet, "FEC_FIN");
    layout->addRow(QStringLiteral("Fec. Fin :"), edFecFin);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsAdhDet, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgAfiAdherenteDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle Adherente"));
    SetDataSet(PersonsModules::MDP().tbCliAdhDet);
    SetApplyChanges(false);
}

void TdlgAfiAdherenteDet::PostData()
{
    TFBClientDataSet* row = DataSet();
    const TField* start = row->FieldByName(QStringLiteral("FEC_INI"));
    const TField* end = row->FieldByName(QStringLiteral("FEC_FIN"));
    // Compared only when both dates are set: an open document is accepted, and so is one that
    // starts and ends at the same moment.
    if (!start->IsNull() && !end->IsNull() && end->AsDateTime() < start->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de inicio no puede ser mayor a la fecha final."));
    TFBClientDataSet* kinds = PersonsModules::MDL().List(QStringLiteral("tbDocumTipos"));
    const Variant kind = cbDocumTipo->EditValue();
    // The binding stores only the type's id, so its texts are copied from the list; DOCUM_TIPO is
    // what the adherent's grid shows. Without a chosen or matching type they stay as they were.
    if (!kind.isEmptyOrNull() && kinds->Locate(QStringLiteral("DOCUM_TIPO_ID"), kind)) {
        row->FieldByName(QStringLiteral("ABREV"))->SetValue(kinds->FieldByName(QStringLiteral("ABREV"))->Value());
        row->FieldByName(QStringLiteral("DOCUM_TIPO"))->SetValue(kinds->FieldByName(QStringLiteral("DOCUM_TIPO"))->Value());
    }
    // The parent is whichever adherent is current in tbCliAdh, so that cursor must not move while
    // this dialog is open.
    row->FieldByName(QStringLiteral("CLI_ADH_ID"))
        ->SetValue(PersonsModules::MDP().tbCliAdh->FieldByName(QStringLiteral("CLI_ADH_ID"))->Value());
    TDataBaseDialog::PostData();
}

// Keeps any elements already in the result and adds FEC_FIN at the end, where the caller looks for
// it. An open document adds a null, which the caller reads as no end date.
void TdlgAfiAdherenteDet::GetResult(Variant& Result)
{
    VariantArray result = Result.isArray() ? Result.array() : VariantArray{};
    result.append(DataSet()->FieldByName(QStringLiteral("FEC_FIN"))->Value());
    Result = Variant(result);
}

#include "moc_uAfiAdherenteDet.cpp"
