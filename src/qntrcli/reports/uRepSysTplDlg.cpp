/*
 * Edits one row of MDR().tbRep_SysTpl, the assignment of a template to a report. The combo reads
 * its choices from TMDL's tbRepTpl list and writes the chosen REP_TPL_ID into the row. PostData
 * completes the row with the template's name, posts it and then settles the default among the
 * assignments.
 */
#include "qntrcli/reports/uRepSysTplDlg.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

TdlgRepSysTpl::TdlgRepSysTpl(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRepSysTpl(BoundControls::SourceOf(*this, u"dsRepSysTpl"_qs, MDR().tbRep_SysTpl))
    , dsRepTpl(BoundControls::SourceOf(*this, u"dsRepTpl"_qs, TCustomDM::Find<TMDL>()->List(u"tbRepTpl"_qs)))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbPlantilla = BoundLookup(*this, u"cbPlantilla"_qs, ClientArea(), dsRepSysTpl, "REP_TPL_ID", dsRepTpl,
                              u"REP_TPL_ID"_qs, u"TPL_NOMBRE"_qs);
    layout->addRow(u"Plantilla :"_qs, cbPlantilla);
    chkDefecto = Bound<TDBCheckBox>(*this, u"chkDefecto"_qs, ClientArea(), dsRepSysTpl, "DEFECTO");
    // DEFECTO is stored as the letters S and N, not as a boolean.
    chkDefecto->SetValueChecked(u"S"_qs);
    chkDefecto->SetValueUnchecked(u"N"_qs);
    chkDefecto->setText(u"Si"_qs);
    QObject::connect(chkDefecto, &QCheckBox::toggled, chkDefecto,
                     [this](bool checked) { chkDefecto->setText(checked ? u"Si"_qs : u"No"_qs); });
    layout->addRow(u"Predeterminada :"_qs, chkDefecto);
}

void TdlgRepSysTpl::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(u"Plantilla"_qs);
    SetDataSet(MDR().tbRep_SysTpl);
    // OK only posts into the client data set; the row waits there for the report dialog's apply.
    SetApplyChanges(false);
    TClientDataSet* templates = TCustomDM::Find<TMDL>()->List(u"tbRepTpl"_qs);
    if (!templates->Active())
        templates->Open();
}

void TdlgRepSysTpl::PostData()
{
    TClientDataSet& assignment = *DataSet();
    // The combo writes only the id. The name is copied into the row because the report dialog's
    // grid shows TPL_NOMBRE from the assignments themselves.
    assignment.FieldByName(u"TPL_NOMBRE"_qs)->SetAsString(cbPlantilla->currentText());
    TDataBaseDialog::PostData();
    // Runs after the post, when this row's own DEFECTO is already in the set.
    SetDefectoUnico(assignment.FieldByName(u"REP_SYS_TPL_ID"_qs));
}

#include "moc_uRepSysTplDlg.cpp"
