/*
 * Sets up the shared client sub-record dialog for sale conditions, giving it the client's dataset,
 * the catalog list and the fields that link them.
 */
#include "qntrcli/persons/uCliCondVta.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"

TdlgCliCondVta::TdlgCliCondVta(QWidget* owner)
    : TdlgCliSubRecord(owner, QStringLiteral("Condición de Venta"), PersonsModules::MDP().tbCli_CondVta,
                       PersonsModules::MDL().List(QStringLiteral("tbCondVta")), QStringLiteral("COND_VTA_ID"),
                       QStringLiteral("COND_VTA"), QStringLiteral("Condición de Venta :"))
{
    DuplicateMessage = QStringLiteral("La Condición de Venta [%s] ya ha sido asignada al Cliente");
    // Catalog must stand on the chosen row: FORMA_PAGO is read from it, while the name comes from
    // the text shown in the combo.
    CopyFromCatalog = [this](TFBClientDataSet& Row, TFBClientDataSet& Catalog) {
        Row.FieldByName(QStringLiteral("COND_VTA"))->SetAsString(cbCatalog->currentText());
        Row.FieldByName(QStringLiteral("FORMA_PAGO"))->SetValue(Catalog.FieldByName(QStringLiteral("FORMA_PAGO"))->Value());
    };
}

#include "moc_uCliCondVta.cpp"
