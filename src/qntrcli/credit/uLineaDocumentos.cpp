/*
 * Edits one required-document row of the credit line: a document type and whether it is mandatory.
 * InitForm fetches the types for the combo, PostData checks the choice and stores its text, and
 * AfterShow closes the list again. The row stays in the line's dataset, as applying is switched
 * off in FormCreate.
 */
#include "qntrcli/credit/uLineaDocumentos.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"

#include <QFormLayout>

// The dialog has its own dataset for the types, fed by the MDL module's connection, so opening and
// closing it disturbs no other form.
TdlgLineaDocumentos::TdlgLineaDocumentos(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbDocumTipos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbDocumTipos")))
    , dsDocumTipos(BoundControls::SourceOf(*this, QStringLiteral("dsDocumTipos"), tbDocumTipos))
    , dsLineaDocumentos(
          BoundControls::SourceOf(*this, QStringLiteral("dsLineaDocumentos"), PersonsModules::MDG().tbLineaDocumentos))
{
    using namespace BoundControls;
    tbDocumTipos->SetRemoteServer(&PersonsModules::MDL().shcMDL());
    tbDocumTipos->SetProviderName(QStringLiteral("prDocumTipos"));
    auto* layout = new QFormLayout(ClientArea());
    cbDocumento = BoundLookup(*this, QStringLiteral("cbDocumento"), ClientArea(), dsLineaDocumentos, "DOCUM_TIPO_ID",
                              dsDocumTipos, QStringLiteral("DOCUM_TIPO_ID"), QStringLiteral("DOCUM_TIPO"));
    layout->addRow(QStringLiteral("Documento : "), cbDocumento);
    chkRequerido = Bound<TDBCheckBox>(*this, QStringLiteral("chkRequerido"), ClientArea(), dsLineaDocumentos, "REQUERIDO");
    chkRequerido->setText(QStringLiteral("Requerido"));
    layout->addRow(chkRequerido);
}

void TdlgLineaDocumentos::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Documento"));
    SetDataSet(PersonsModules::MDG().tbLineaDocumentos);
    SetApplyChanges(false);
}

// Closing first forces a fresh fetch. The list is opened before the base initialises the form, so
// the combo can already resolve its key.
void TdlgLineaDocumentos::InitForm()
{
    tbDocumTipos->Close();
    tbDocumTipos->Open();
    TDataBaseDialog::InitForm();
}

// Releases the types; nothing may rely on the list until InitForm opens it again.
void TdlgLineaDocumentos::AfterShow()
{
    TDataBaseDialog::AfterShow();
    tbDocumTipos->ClearConditions();
    tbDocumTipos->Close();
}

// An empty type skips this block and goes to the base as it is. On insert, a type the line already
// has is refused. The combo's text is stored beside the key for display.
void TdlgLineaDocumentos::PostData()
{
    TClientDataSet& row = *DataSet();
    const TField* type = row.FieldByName(QStringLiteral("DOCUM_TIPO_ID"));
    if (!type->IsNull()) {
        if (Mode() == dmInsert && LocateInClone(&row, QStringLiteral("DOCUM_TIPO_ID"), type->AsInteger()))
            RaiseCliError(
                QStringLiteral("El tipo de documento [%1] ya ha sido asignado a la línea").arg(cbDocumento->currentText()));
        row.FieldByName(QStringLiteral("DOCUM_TIPO"))->SetAsString(cbDocumento->currentText());
    }
    TDataBaseDialog::PostData();
}

#include "moc_uLineaDocumentos.cpp"
