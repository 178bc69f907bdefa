/*
 * Builds the form for one row of studies, with its editors bound to tbPerEstud. The start and end
 * dates come from the shared period box, and PostData has the same helper check their order before
 * the row is posted. FormCreate turns off applying changes, so the post stays in the dataset.
 */
#include "qntrcli/persons/uPerEstud.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/SubRecordPeriod.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgPerEstud::TdlgPerEstud(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerEstud(BoundControls::SourceOf(*this, QStringLiteral("dsPerEstud"), PersonsModules::MDP().tbPerEstud))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    // The two key names differ on purpose of the call: NIVEL_ESTUDIO_ID is the field of the
    // studies row, NIVEL_ESTUD_ID the key of the list of levels. Making them alike would break the
    // lookup.
    cbNivelEstudio = BoundLookup(*this, QStringLiteral("cbNivelEstudio"), ClientArea(), dsPerEstud, "NIVEL_ESTUDIO_ID",
                         SourceOf(*this, QStringLiteral("dsNivelEstudios"), PersonsModules::MDL().List(QStringLiteral("tbNivelEstudios"))),
                         QStringLiteral("NIVEL_ESTUD_ID"), QStringLiteral("NIVEL_ESTUDIO"));
    layout->addRow(QStringLiteral("Nivel :"), cbNivelEstudio);
    edTitulo = Bound<TDBTextEdit>(*this, QStringLiteral("edTitulo"), ClientArea(), dsPerEstud, "TITULO");
    layout->addRow(QStringLiteral("Título :"), edTitulo);
    edInstitucion = Bound<TDBTextEdit>(*this, QStringLiteral("edInstitucion"), ClientArea(), dsPerEstud, "INSTITUCION");
    layout->addRow(QStringLiteral("Lugar de Estudio :"), edInstitucion);
    const SubRecordPeriod::Edits period =
        SubRecordPeriod::AddBox(*this, layout, dsPerEstud, QStringLiteral(" Período de Estudio "));
    edFecIni = period.start;
    edFecFin = period.end;
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsPerEstud, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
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
    // Comes first, so that a refused period stops the method before the level's name is copied or
    // the row posted.
    SubRecordPeriod::RefuseReversed(*DataSet(), QStringLiteral("La fecha de inicio no puede ser mayor a la fecha final."));
    BoundControls::CopyShownText(*cbNivelEstudio, *DataSet(), "NIVEL_ESTUDIO");
    TDataBaseDialog::PostData();
}

#include "moc_uPerEstud.cpp"
