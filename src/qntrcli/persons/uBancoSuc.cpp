/*
 * Shows one branch row of tbBanco for editing. Four text editors are bound straight to the dataset
 * through dsBanco, while the locality frame is not bound at all: BeforeShow copies LOC_ID into it
 * and PostData copies the choice back just before the base class posts the row.
 */
#include "qntrcli/persons/uBancoSuc.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgBancoSuc::TdlgBancoSuc(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsBanco(BoundControls::SourceOf(*this, QStringLiteral("dsBanco"), PersonsModules::MDP().tbBanco))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edCodBco = Bound<TDBTextEdit>(*this, QStringLiteral("edCodBco"), ClientArea(), dsBanco, "COD_BCO");
    layout->addRow(QStringLiteral("Nº Banco :"), edCodBco);
    edNroSuc = Bound<TDBTextEdit>(*this, QStringLiteral("edNroSuc"), ClientArea(), dsBanco, "NRO_SUC");
    layout->addRow(QStringLiteral("Nº Suc. :"), edNroSuc);
    edNomSuc = Bound<TDBTextEdit>(*this, QStringLiteral("edNomSuc"), ClientArea(), dsBanco, "SUCURSAL");
    layout->addRow(QStringLiteral("Sucursal :"), edNomSuc);
    edDom = Bound<TDBTextEdit>(*this, QStringLiteral("edDom"), ClientArea(), dsBanco, "DOMICILIO");
    layout->addRow(QStringLiteral("Domicilio :"), edDom);
    frmLocalidad = CreateComponent<TfrmLocalidad>(QStringLiteral("frmLocalidad"), ClientArea());
    layout->addRow(frmLocalidad);
}

void TdlgBancoSuc::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Sucursal"));
    SetDataSet(PersonsModules::MDP().tbBanco);
    // A branch added to a bank that is not yet saved has to reach the server together with that
    // bank, so this dialog must not apply on its own.
    SetApplyChanges(false);
}

void TdlgBancoSuc::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TField* locality = DataSet()->FieldByName(QStringLiteral("LOC_ID"));
    // A null, zero or negative LOC_ID leaves the frame as it was built.
    if (!locality->IsNull() && locality->AsInteger() > 0)
        frmLocalidad->SetLocID(locality->AsInteger());
}

void TdlgBancoSuc::PostData()
{
    // LOC_ID is written only for a positive id; otherwise the field keeps the value it had.
    if (frmLocalidad->LocID() > 0) {
        // A field can be set only while its dataset is editing or inserting.
        if (!DataSet()->IsEditing())
            DataSet()->Edit();
        DataSet()->FieldByName(QStringLiteral("LOC_ID"))->SetAsInteger(frmLocalidad->LocID());
    }
    TDataBaseDialog::PostData();
}

#include "moc_uBancoSuc.cpp"
