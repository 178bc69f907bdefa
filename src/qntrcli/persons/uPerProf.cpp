/*
 * Edits one row of tbPerProf through bound controls. The constructor builds them on dsPerProf,
 * FormCreate gives the base dialog the same dataset with applying turned off, and PostData checks
 * the period, completes the row, posts it and then settles the default flag.
 */
#include "qntrcli/persons/uPerProf.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/SubRecordPeriod.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgPerProf::TdlgPerProf(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerProf(BoundControls::SourceOf(*this, QStringLiteral("dsPerProf"), PersonsModules::MDP().tbPerProf))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbProfesion = BoundLookup(*this, QStringLiteral("cbProfesion"), ClientArea(), dsPerProf, "PROF_ID",
                         SourceOf(*this, QStringLiteral("dsProfesiones"), PersonsModules::MDL().List(QStringLiteral("tbProfesiones"))),
                         QStringLiteral("PROF_ID"), QStringLiteral("PROFESION"));
    layout->addRow(QStringLiteral("Profesión :"), cbProfesion);
    // Creates a bound edit, adds its labelled row and returns it, so the order of the calls below
    // is the order on the form.
    const auto text = [&](const char* name, const char* field, const QString& label) {
        auto* edit = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), ClientArea(), dsPerProf, field);
        layout->addRow(label, edit);
        return edit;
    };
    edNroMatricula = text("edNroMatricula", "NRO_MATRICULA", QStringLiteral("Nº Matrícula :"));
    edNroRegistro = text("edNroRegistro", "NRO_REGISTRO", QStringLiteral("Nº Registro :"));
    edColegio = text("edColegio", "COLEGIO", QStringLiteral("Colegio :"));
    // AddBox creates both date edits; the members only keep the pointers it returns.
    const SubRecordPeriod::Edits period = SubRecordPeriod::AddBox(*this, layout, dsPerProf, QStringLiteral(" Vigencia "));
    edFecIni = period.start;
    edFecFin = period.end;
    chkDefecto = BoundControls::AddDefaultFlag(*this, layout, ClientArea(), dsPerProf);
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsPerProf, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgPerProf::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Profesión"));
    // This has to be the dataset dsPerProf was built on: the controls write through that source,
    // while PostData works on DataSet().
    SetDataSet(PersonsModules::MDP().tbPerProf);
    SetApplyChanges(false);
}

// A reversed period is refused before anything is copied or posted.
void TdlgPerProf::PostData()
{
    SubRecordPeriod::RefuseReversed(*DataSet(), QStringLiteral("La fecha de inicio no puede ser mayor a la fecha final."));
    // The binding stores only PROF_ID, so the text shown for it is copied separately, and before
    // the post so that it goes in with the row.
    BoundControls::CopyShownText(*cbProfesion, *DataSet(), "PROFESION");
    TDataBaseDialog::PostData();
    // Follows the base post, when the row and its own flag are already in the dataset.
    SetDefectoUnico(DataSet()->FieldByName(QStringLiteral("PER_PROF_ID")));
}

#include "moc_uPerProf.cpp"
