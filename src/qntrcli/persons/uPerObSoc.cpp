#include "qntrcli/persons/uPerObSoc.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFrameObSoc.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgPerObSoc::TdlgPerObSoc(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerObSoc(BoundControls::SourceOf(*this, QStringLiteral("dsPerObSoc"), PersonsModules::MDP().tbPerObSoc))
{
    auto* layout = new QFormLayout(ClientArea());
    frmObSoc = CreateComponent<TfrmObSocial>(QStringLiteral("frmObSoc"), ClientArea());
    layout->addRow(frmObSoc);
    edNroAfiliado =
        BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroAfiliado"), ClientArea(), dsPerObSoc, "NRO_AFILIADO");
    layout->addRow(QStringLiteral("Nº Afiliado :"), edNroAfiliado);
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
    if (Mode() != dmEdit)
        return;
    const TField* insurer = DataSet()->FieldByName(QStringLiteral("OBSOC_ID"));
    if (!insurer->IsNull())
        frmObSoc->SetObSocID(insurer->AsInteger());
    frmObSoc->SetReadOnly(true);
}

void TdlgPerObSoc::PostData()
{
    if (frmObSoc->IsEmpty())
        RaiseCliError(QStringLiteral("Antes debe seleccionar una Obra Social."));
    DataSet()->FieldByName(QStringLiteral("OBSOC_ID"))->SetAsInteger(frmObSoc->ObSocID());
    DataSet()->FieldByName(QStringLiteral("SIGLA"))->SetAsString(frmObSoc->Sigla());
    DataSet()->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(frmObSoc->Nombre());
    TDataBaseDialog::PostData();
}

#include "moc_uPerObSoc.cpp"
