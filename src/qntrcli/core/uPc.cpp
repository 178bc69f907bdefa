/*
 * Builds the form that edits one workstation row and binds its controls to datasets owned by the
 * branch services. The dialog neither loads nor closes the record: runPc in uPcs.cpp opens it on
 * the wanted key first and closes it when the dialog ends.
 */
#include "qntrcli/core/uPc.h"

#include "midas/DataLink.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "qntrcli/core/uBranchServices.h"

#include <QFormLayout>

TdlgPc::TdlgPc(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPc(CreateComponent<TDataSource>(QStringLiteral("dsPc")))
    , dsImprFiscales(CreateComponent<TDataSource>(QStringLiteral("dsImprFiscales")))
    , edPcNombre(CreateComponent<TDBTextEdit>(QStringLiteral("edPcNombre"), ClientArea()))
    , edDescripcion(CreateComponent<TDBTextEdit>(QStringLiteral("edDescripcion"), ClientArea()))
    , cbImprFiscal(CreateComponent<TDBLookupComboBox>(QStringLiteral("cbImprFiscal"), ClientArea()))
{
    IBranchServices& services = BranchServices();
    dsPc->SetDataSet(&services.PcRecord());
    dsImprFiscales->SetDataSet(&services.ImprFiscales());
    // The limits of 15 and 50 characters match the sizes TwndPcs::declareFields gives PC_NOMBRE
    // and DESCRIPCION; keep them in step.
    edPcNombre->setMaxLength(15);
    edPcNombre->DataBinding()->SetDataSource(dsPc);
    edPcNombre->DataBinding()->SetDataField(QStringLiteral("PC_NOMBRE"));
    edDescripcion->setMaxLength(50);
    edDescripcion->DataBinding()->SetDataSource(dsPc);
    edDescripcion->DataBinding()->SetDataField(QStringLiteral("DESCRIPCION"));
    // Two datasets meet in this combo: it lists the printers by MARCA, and the IMPR_FISCAL_ID of
    // the chosen one goes into the workstation's field of the same name.
    cbImprFiscal->SetListSource(dsImprFiscales);
    cbImprFiscal->SetKeyFieldNames(QStringLiteral("IMPR_FISCAL_ID"));
    cbImprFiscal->SetListFieldNames(QStringLiteral("MARCA"));
    cbImprFiscal->DataBinding()->SetDataSource(dsPc);
    cbImprFiscal->DataBinding()->SetDataField(QStringLiteral("IMPR_FISCAL_ID"));
    auto* layout = new QFormLayout(ClientArea());
    layout->addRow(QStringLiteral("Nombre Pc :"), edPcNombre);
    layout->addRow(QStringLiteral("Descripción :"), edDescripcion);
    layout->addRow(QStringLiteral("Impr. Fiscal :"), cbImprFiscal);
}

void TdlgPc::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Computadora"));
    // Must be the dataset dsPc serves, so that the base dialog and the bound editors work on the
    // same row.
    SetDataSet(&BranchServices().PcRecord());
}

#include "moc_uPc.cpp"
