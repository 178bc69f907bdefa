/*
 * Gives the client an attribute with a typed value, on top of the combo and the posting of
 * TdlgCliSubRecord. The constructor adds the value editor and says what to copy on posting;
 * InitForm reloads the attribute catalog before the base form is set up.
 */
#include "qntrcli/persons/uCliProps.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgCliProps::TdlgCliProps(QWidget* owner)
    : TdlgCliSubRecord(owner, QStringLiteral("Atributos"), PersonsModules::MDP().tbCliProps,
                       PersonsModules::MDL().List(QStringLiteral("tbBzoProps")), QStringLiteral("BZOPROP_ID"),
                       QStringLiteral("PROP_NAME"), QStringLiteral("Atributo :"))
{
    edValor = BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edValor"), ClientArea(), dsRow, "VALOR");
    Layout()->addRow(QStringLiteral("Valor :"), edValor);
    // With the attribute open to change on an edited row, the copy below matters there too:
    // PostData runs it in both modes, so PROP_NAME follows the new choice.
    LockCatalogOnEdit = false;
    CopyFromCatalog = [](TFBClientDataSet& Row, TFBClientDataSet& Catalog) {
        // The client's id goes into ID here, since the base fills only a field named CLI_ID.
        Row.FieldByName(QStringLiteral("ID"))->SetValue(
            PersonsModules::MDP().tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
        Row.FieldByName(QStringLiteral("PROP_NAME"))->SetValue(Catalog.FieldByName(QStringLiteral("PROP_NAME"))->Value());
    };
}

void TdlgCliProps::InitForm()
{
    TFBClientDataSet* attributes = Catalog();
    attributes->Close();
    attributes->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(1);
    attributes->Open();
    TdlgCliSubRecord::InitForm();
}

#include "moc_uCliProps.cpp"
