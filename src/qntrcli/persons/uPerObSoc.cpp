/*
 * Edits one health-insurance row of tbPerObSoc. Number, period, default flag and note are bound
 * controls, while the insurer sits in a frame whose value is carried by hand: BeforeShow loads it
 * on an edit, and PostData requires it and writes it back. The default flag is settled once the
 * base class has posted the row.
 */
#include "qntrcli/persons/uPerObSoc.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/SubRecordPeriod.h"
#include "qntrcli/persons/uFrameObSoc.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgPerObSoc::TdlgPerObSoc(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerObSoc(BoundControls::SourceOf(*this, QStringLiteral("dsPerObSoc"), PersonsModules::MDP().tbPerObSoc))
{
    auto* layout = new QFormLayout(ClientArea());
    // Created without a data source, so a choice made in it does not reach the row before
    // PostData.
    frmObSoc = CreateComponent<TfrmObSocial>(QStringLiteral("frmObSoc"), ClientArea());
    layout->addRow(frmObSoc);
    edNroAfiliado =
        BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroAfiliado"), ClientArea(), dsPerObSoc, "NRO_AFILIADO");
    layout->addRow(QStringLiteral("Nº Afiliado :"), edNroAfiliado);
    const SubRecordPeriod::Edits period = SubRecordPeriod::AddBox(*this, layout, dsPerObSoc, QStringLiteral(" Período  "));
    edFecIni = period.start;
    edFecFin = period.end;
    chkDefecto = BoundControls::AddDefaultFlag(*this, layout, ClientArea(), dsPerObSoc);
    edNota = BoundControls::Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsPerObSoc, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgPerObSoc::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Obra Social"));
    SetDataSet(PersonsModules::MDP().tbPerObSoc);
    SetApplyChanges(false);
}

void TdlgPerObSoc::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // A new row leaves here with the frame as it was created, open for a choice.
    if (Mode() != dmEdit)
        return;
    const TField* insurer = DataSet()->FieldByName(QStringLiteral("OBSOC_ID"));
    if (!insurer->IsNull())
        frmObSoc->SetObSocID(insurer->AsInteger());
    // The insurer of an existing row is fixed; the other editors stay as they are.
    frmObSoc->SetReadOnly(true);
}

void TdlgPerObSoc::PostData()
{
    // Checked before any field is written, so the row never gets the id of an empty frame.
    if (frmObSoc->IsEmpty())
        RaiseCliError(QStringLiteral("Antes debe seleccionar una Obra Social."));
    SubRecordPeriod::RefuseReversed(*DataSet(), QStringLiteral("La fecha final no puede ser mayor a la fecha de inicio."));
    // The short and full names are stored with the id, all from the same frame, so the three agree
    // in the posted row.
    DataSet()->FieldByName(QStringLiteral("OBSOC_ID"))->SetAsInteger(frmObSoc->ObSocID());
    DataSet()->FieldByName(QStringLiteral("SIGLA"))->SetAsString(frmObSoc->Sigla());
    DataSet()->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(frmObSoc->Nombre());
    TDataBaseDialog::PostData();
    // Comes after the post, as it takes the key of the posted row to leave the default flag on one
    // row.
    SetDefectoUnico(DataSet()->FieldByName(QStringLiteral("PER_OBSOC_ID")));
}

#include "moc_uPerObSoc.cpp"
