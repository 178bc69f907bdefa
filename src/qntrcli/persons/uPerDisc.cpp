/*
 * Builds the form for one disability row and binds its editors to the dataset tbPerDisc of the
 * persons module. FormCreate hands that same dataset to the base dialog and turns off applying
 * changes, so posting here leaves the saving to a later step. BeforeShow and PostData together
 * keep a kind from being given twice.
 */
#include "qntrcli/persons/uPerDisc.h"

#include "midas/FBSnap.h"
#include "common/CliError.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgPerDisc::TdlgPerDisc(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerDisc(BoundControls::SourceOf(*this, QStringLiteral("dsPerDisc"), PersonsModules::MDP().tbPerDisc))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbDiscTipo = BoundLookup(*this, QStringLiteral("cbDiscTipo"), ClientArea(), dsPerDisc, "DISC_TIPO_ID",
                         SourceOf(*this, QStringLiteral("dsDiscTipos"), PersonsModules::MDL().List(QStringLiteral("tbDiscTipos"))),
                         QStringLiteral("DISC_TIPO_ID"), QStringLiteral("DISC_TIPO"));
    layout->addRow(QStringLiteral("Discapacidad :"), cbDiscTipo);
    edNroCertificado = Bound<TDBTextEdit>(*this, QStringLiteral("edNroCertificado"), ClientArea(), dsPerDisc, "NRO_CERTIFICADO");
    layout->addRow(QStringLiteral("Nº Certificado :"), edNroCertificado);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsPerDisc, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgPerDisc::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Discapacidad"));
    SetDataSet(PersonsModules::MDP().tbPerDisc);
    SetApplyChanges(false);
}

void TdlgPerDisc::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Since the kind cannot be changed while editing, PostData needs to look for duplicates on
    // insert only.
    cbDiscTipo->setEnabled(Mode() != dmEdit);
}

void TdlgPerDisc::PostData()
{
    const Variant chosen = cbDiscTipo->EditValue();
    // An empty choice skips the search and goes on to the base PostData. A kind found in another
    // row raises the error before anything is copied or posted.
    if (Mode() == dmInsert && !chosen.isEmptyOrNull()
        && LocateInClone(DataSet(), QStringLiteral("DISC_TIPO_ID"), chosen.toInt())) {
        RaiseCliErrorFmt(QStringLiteral("La Discapacidad [%s] ya ha sido asignada a esta persona."),
                         {cbDiscTipo->currentText()});
    }
    // Comes before the base PostData, so that the kind's name goes into the row together with its
    // id.
    BoundControls::CopyShownText(*cbDiscTipo, *DataSet(), "DISC_TIPO");
    TDataBaseDialog::PostData();
}

#include "moc_uPerDisc.cpp"
