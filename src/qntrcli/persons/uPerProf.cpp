#include "qntrcli/persons/uPerProf.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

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
    edNroMatricula = Bound<TDBTextEdit>(*this, QStringLiteral("edNroMatricula"), ClientArea(), dsPerProf, "NRO_MATRICULA");
    layout->addRow(QStringLiteral("Nº Matrícula :"), edNroMatricula);
}

void TdlgPerProf::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Profesión"));
    SetDataSet(PersonsModules::MDP().tbPerProf);
    SetApplyChanges(false);
}

void TdlgPerProf::PostData()
{
    BoundControls::CopyShownText(*cbProfesion, *DataSet(), "PROFESION");
    TDataBaseDialog::PostData();
}

#include "moc_uPerProf.cpp"
