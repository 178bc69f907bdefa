/*
 * Edits one alert assignment of the user through bound lookups that write the ids of the alert,
 * its priority and a computer. The constructor builds the controls on the base class's form, and
 * BeforeShow decides whether the alert may still be chosen. PostData refuses a repeated alert,
 * adds the display texts that go with the ids, and only then lets the base class post the row.
 */
#include "qntrcli/persons/uUsuarioPcAlert.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

TdlgUsuarioPcAlert::TdlgUsuarioPcAlert(QWidget* owner)
    : TdlgUsuarioPcAssignment(PersonsModules::MDU().tbPcUsrAlert, QStringLiteral("dsPcUsrAlert"), owner)
    , dsAlertas(BoundControls::SourceOf(*this, QStringLiteral("dsAlertas"),
                                        PersonsModules::MDL().List(QStringLiteral("tbAlertas"))))
    , dsAlertasPri(BoundControls::SourceOf(*this, QStringLiteral("dsAlertasPri"),
                                           PersonsModules::MDL().List(QStringLiteral("tbAlertasPri"))))
{
    using namespace BoundControls;
    cbAlerta = BoundLookup(*this, QStringLiteral("cbAlerta"), ClientArea(), dsRows, "ALERTA_ID", dsAlertas,
                           QStringLiteral("ALERTA_ID"), QStringLiteral("DESCRIPCION"));
    Form()->addRow(QStringLiteral("Alerta :"), cbAlerta);
    cbPrioridad = BoundLookup(*this, QStringLiteral("cbPrioridad"), ClientArea(), dsRows, "ALERT_PRI_ID",
                              dsAlertasPri, QStringLiteral("ALERT_PRI_ID"), QStringLiteral("PRIORIDAD"));
    Form()->addRow(QStringLiteral("Prioridad :"), cbPrioridad);
    AddComputer();
    chkEnabled = Bound<TDBCheckBox>(*this, QStringLiteral("chkEnabled"), ClientArea(), dsRows, "ENABLED");
    chkEnabled->setText(QStringLiteral(" Habilitada"));
    Form()->addRow(chkEnabled);
}

void TdlgUsuarioPcAlert::FormCreate()
{
    TdlgUsuarioPcAssignment::FormCreate();
    SetCaption(QStringLiteral("Alertas"));
}

void TdlgUsuarioPcAlert::BeforeShow()
{
    TdlgUsuarioPcAssignment::BeforeShow();
    // The duplicate check in PostData acts on inserts only, so an existing row must keep its
    // alert. Its priority, computer and enabled flag stay editable.
    cbAlerta->setEnabled(Mode() == dmInsert);
}

void TdlgUsuarioPcAlert::PostData()
{
    TClientDataSet& row = *DataSet();
    // The search goes by ALERTA_ID alone, so an alert assigned at one computer cannot be added
    // again for another. A match throws, and the row stays unposted.
    CheckNotAssigned(QStringLiteral("ALERTA_ID"), row.FieldByName(QStringLiteral("ALERTA_ID"))->Value(),
                     QStringLiteral("El alerta [%1] ya ha sido asignado al Usuario").arg(cbAlerta->currentText()));
    CopyComputer();
    // The lookups store only ids. The texts are copied while the row is still being edited, so
    // this has to come before the base class posts it.
    row.FieldByName(QStringLiteral("DESCRIPCION"))->SetAsString(cbAlerta->currentText());
    row.FieldByName(QStringLiteral("PRIORIDAD"))->SetAsString(cbPrioridad->currentText());
    TdlgUsuarioPcAssignment::PostData();
}

#include "moc_uUsuarioPcAlert.cpp"
