#include "qntrcli/persons/uPerEstud.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgPerEstud::TdlgPerEstud(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerEstud(BoundControls::SourceOf(*this, QStringLiteral("dsPerEstud"), PersonsModules::MDP().tbPerEstud))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbNivelEstudio = BoundLookup(*this, QStringLiteral("cbNivelEstudio"), ClientArea(), dsPerEstud, "NIVEL_ESTUDIO_ID",
                         SourceOf(*this, QStringLiteral("dsNivelEstudios"), PersonsModules::MDL().List(QStringLiteral("tbNivelEstudios"))),
                         QStringLiteral("NIVEL_ESTUD_ID"), QStringLiteral("NIVEL_ESTUDIO"));
    layout->addRow(QStringLiteral("Nivel :"), cbNivelEstudio);
    edTitulo = Bound<TDBTextEdit>(*this, QStringLiteral("edTitulo"), ClientArea(), dsPerEstud, "TITULO");
    layout->addRow(QStringLiteral("Título :"), edTitulo);
    edInstitucion = Bound<TDBTextEdit>(*this, QStringLiteral("edInstitucion"), ClientArea(), dsPerEstud, "INSTITUCION");
    layout->addRow(QStringLiteral("Lugar de Estudio :"), edInstitucion);
}

void TdlgPerEstud::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Nivel de Estudio"));
    SetDataSet(PersonsModules::MDP().tbPerEstud);
    SetApplyChanges(false);
}

void TdlgPerEstud::PostData()
{
    BoundControls::CopyShownText(*cbNivelEstudio, *DataSet(), "NIVEL_ESTUDIO");
    TDataBaseDialog::PostData();
}

#include "moc_uPerEstud.cpp"
