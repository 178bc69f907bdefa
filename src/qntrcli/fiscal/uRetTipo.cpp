/*
 * Inserts, edits and shows a withholding type held in TMDA.tbRetTipo. The free functions at the
 * end choose a key and a mode and hand that shared dataset to RunRecordDialog, which runs the form
 * bound to it. FormCreate loads the certificate voucher definitions into a dataset of the dialog's
 * own, which feeds the "Comprobante" lookup, and AfterShow closes it again. An edit refreshes the
 * caller's list on OK, while an insert just returns its result and leaves the list to the caller.
 */
#include "qntrcli/fiscal/uRetTipo.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"

#include <QFormLayout>
#include <QGroupBox>

namespace RetTipoUnit {

// Withholding certificates are vouchers of type 29.
constexpr int CertificateVoucherType = 29;

TFBClientDataSet& type()
{
    return *RequireModule<TMDA>().tbRetTipo;
}

} // namespace RetTipoUnit

void OpenCertificateDefinitions(TFBClientDataSet& List)
{
    // The server, the fields and the handler are set up once, while the dataset has no server; the
    // condition and the opening below run on every call, so the function can be called again on
    // the same dataset.
    if (!List.RemoteServer()) {
        List.SetRemoteServer(&RequireModule<TMDL>().shcMDL());
        List.SetProviderName(QStringLiteral("prCbtesClasif"));
        // The fields are declared by hand because CbteDscr does not come from the provider but is
        // calculated here. Its size is 50 for CBTE_DSCR, 3 for " - " and 50 for CBTE_CLASIF, 103
        // in all; widening either part means widening it too.
        DataModuleFields::addFields(List, {{"CBTEDEF_ID", ftSmallint},
                                           {"BZO_ID", ftSmallint},
                                           {"CBTETIPO_ID", ftSmallint},
                                           {"CBTECLASIF_ID", ftSmallint},
                                           {"CBTE_DSCR", ftString, 50},
                                           {"CBTE_CLASIF", ftString, 50},
                                           {"OBJ_NAME", ftString, 50},
                                           {"CbteDscr", ftString, 103, fkCalculated}});
        List.OnCalcFields = [](TClientDataSet& row) {
            // Both texts go into a single arg call, which replaces the two marks at once; a "%1"
            // or "%2" inside a description is then kept as text. "A" and "B" give "A - B".
            row.FieldByName(QStringLiteral("CbteDscr"))
                ->SetAsString(QStringLiteral("%1 - %2").arg(row.FieldByName(QStringLiteral("CBTE_DSCR"))->AsString(),
                                                            row.FieldByName(QStringLiteral("CBTE_CLASIF"))->AsString()));
        };
    }
    // Closing makes Open fetch again, and clearing keeps a repeated call from adding the type
    // condition a second time.
    List.Close();
    List.ClearConditions();
    List.AddCondition(QStringLiteral("CBTETIPO_ID"), RetTipoUnit::CertificateVoucherType, coEqual, false);
    List.Open();
}

TdlgRetTipo::TdlgRetTipo(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbEmpCbteDef(CreateComponent<TFBClientDataSet>(QStringLiteral("tbEmpCbteDef")))
    , dsRetTipo(BoundControls::SourceOf(*this, QStringLiteral("dsRetTipo"), &RetTipoUnit::type()))
    , dsEmpCbteDef(BoundControls::SourceOf(*this, QStringLiteral("dsEmpCbteDef"), tbEmpCbteDef))
{
    using namespace BoundControls;
    auto* form = new QFormLayout(ClientArea());
    edRetAbrev = Bound<TDBTextEdit>(*this, QStringLiteral("edRetAbrev"), ClientArea(), dsRetTipo, "RET_ABREV");
    form->addRow(QStringLiteral("Abrev. :"), edRetAbrev);
    edRetTipo = Bound<TDBTextEdit>(*this, QStringLiteral("edRetTipo"), ClientArea(), dsRetTipo, "RET_TIPO");
    form->addRow(QStringLiteral("Descripción :"), edRetTipo);
    // The type stores the CBTEDEF_ID in EMP_CBTEDEF_ID, while the clerk sees the calculated
    // caption. The list is still closed at this point; FormCreate opens it.
    cbEmpCbteDef = BoundLookup(*this, QStringLiteral("cbEmpCbteDef"), ClientArea(), dsRetTipo, "EMP_CBTEDEF_ID",
                               dsEmpCbteDef, QStringLiteral("CBTEDEF_ID"), QStringLiteral("CbteDscr"));
    form->addRow(QStringLiteral("Comprobante :"), cbEmpCbteDef);
    auto* advanced = new QGroupBox(QStringLiteral(" Configuración avanzada "), ClientArea());
    auto* settings = new QFormLayout(advanced);
    chkEnabled = Bound<TDBCheckBox>(*this, QStringLiteral("chkEnabled"), advanced, dsRetTipo, "ENABLED");
    chkEnabled->setText(QStringLiteral("Habilitado"));
    settings->addRow(chkEnabled);
    chkAutoCalc = Bound<TDBCheckBox>(*this, QStringLiteral("chkAutoCalc"), advanced, dsRetTipo, "AUTO_CALC");
    chkAutoCalc->setText(QStringLiteral("Cálculo automático en comprobantes"));
    settings->addRow(chkAutoCalc);
    // One hint serves both combos below, since they are filled by the same function and take the
    // same letters.
    const QString hint = QStringLiteral("E: Estricto - F: Flexible - N: Sin control");
    cbEscTramosCtrl = Bound<TDBComboBox>(*this, QStringLiteral("cbEscTramosCtrl"), advanced, dsRetTipo, "ESC_TRAMOS_CTRL");
    FillCtrlModeCombo(cbEscTramosCtrl);
    settings->addRow(QStringLiteral("Control de saltos en tramos de escalas :"), cbEscTramosCtrl);
    // The label is made by addRow from the caption, so it can be looked up only after the row was
    // added; before that labelForField returns null.
    settings->labelForField(cbEscTramosCtrl)->setToolTip(hint);
    cbProvRetCtrl = Bound<TDBComboBox>(*this, QStringLiteral("cbProvRetCtrl"), advanced, dsRetTipo, "PROV_RET_CTRL");
    FillCtrlModeCombo(cbProvRetCtrl);
    settings->addRow(QStringLiteral("Control de asignación repetida a proveedor :"), cbProvRetCtrl);
    settings->labelForField(cbProvRetCtrl)->setToolTip(hint);
    form->addRow(advanced);
}

void TdlgRetTipo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Tipo de retención"));
    SetDataSet(&RetTipoUnit::type());
    SetApplyChanges(true);
    OpenCertificateDefinitions(*tbEmpCbteDef);
}

void TdlgRetTipo::AfterShow()
{
    // The type condition goes along with the rows, so nothing of this run's filter stays on the
    // dataset.
    tbEmpCbteDef->ClearConditions();
    tbEmpCbteDef->Close();
    TDataBaseDialog::AfterShow();
}

int InsertRetTipo()
{
    // A new type has no id yet, hence the key -1.
    return RunRecordDialog<TdlgRetTipo>(RetTipoUnit::type(), "RET_TIPO_ID", -1, dmInsert);
}

int EditRetTipo(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "RET_TIPO_ID");
    // An id of 0 or below means that the list offers no usable row; the caller gets the same
    // answer as for a cancelled dialog and nothing is opened.
    if (id <= 0)
        return mrCancel;
    const int result = RunRecordDialog<TdlgRetTipo>(RetTipoUnit::type(), "RET_TIPO_ID", id, dmEdit);
    if (result == mrOk)
        List.Refresh();
    return result;
}

void ViewRetTipo(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "RET_TIPO_ID");
    // Viewing changes nothing, so there is neither a result to hand back nor a list to refresh.
    if (id > 0)
        RunRecordDialog<TdlgRetTipo>(RetTipoUnit::type(), "RET_TIPO_ID", id, dmView);
}

#include "moc_uRetTipo.cpp"
