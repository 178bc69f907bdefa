/*
 * Edits a member's account at an outside company, bound to the current row of tbCliServExt.
 * Choosing a company while inserting fills in its web address, and PostData stamps the member's
 * key and the company's names on the row before the base class takes over. The company list is
 * shared through the MDL module, so each lookup here moves its cursor.
 */
#include "qntrcli/persons/uAfiServExt.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

namespace AfiServExtUnit {

TFBClientDataSet* companies() { return PersonsModules::MDL().List(QStringLiteral("tbEmpresas")); }

} // namespace AfiServExtUnit

TdlgAfiServExt::TdlgAfiServExt(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliServExt(BoundControls::SourceOf(*this, QStringLiteral("dsCliServExt"), PersonsModules::MDP().tbCliServExt))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbEmpresa = BoundLookup(*this, QStringLiteral("cbEmpresa"), ClientArea(), dsCliServExt, "EMP_ID",
                            SourceOf(*this, QStringLiteral("dsEmpresas"), AfiServExtUnit::companies()),
                            QStringLiteral("EMP_ID"), QStringLiteral("RZ_SOC"));
    layout->addRow(QStringLiteral("Empresa :"), cbEmpresa);
    // activated fires only when the user picks an item, not when code changes the selection, so
    // showing an existing row does not overwrite its URL.
    connect(cbEmpresa, &QComboBox::activated, this, [this] { companyChosen(); });
    edUrl = Bound<TDBTextEdit>(*this, QStringLiteral("edUrl"), ClientArea(), dsCliServExt, "URL");
    layout->addRow(QStringLiteral("URL :"), edUrl);
    edUsuario = Bound<TDBTextEdit>(*this, QStringLiteral("edUsuario"), ClientArea(), dsCliServExt, "USUARIO");
    layout->addRow(QStringLiteral("Usuario :"), edUsuario);
    edPsw = Bound<TDBTextEdit>(*this, QStringLiteral("edPsw"), ClientArea(), dsCliServExt, "PSW");
    edPsw->setEchoMode(QLineEdit::Password);
    layout->addRow(QStringLiteral("Contraseña :"), edPsw);
    chkMostrar = CreateComponent<TCheckBox>(QStringLiteral("chkMostrar"), ClientArea());
    chkMostrar->setText(QStringLiteral(" Mostrar caracteres"));
    // The toggle changes only how the text is drawn; the value bound to PSW stays the same.
    connect(chkMostrar, &QCheckBox::toggled, this,
            [this](bool shown) { edPsw->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    layout->addRow(chkMostrar);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsCliServExt, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgAfiServExt::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Servicio Externo"));
    SetDataSet(PersonsModules::MDP().tbCliServExt);
    SetApplyChanges(false);
}

// The company is fixed once the row exists, so the combo is disabled in edit mode.
void TdlgAfiServExt::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    cbEmpresa->setEnabled(Mode() != dmEdit);
}

void TdlgAfiServExt::companyChosen()
{
    TFBClientDataSet* row = DataSet();
    // Only a new row takes the address from the company; a URL already stored is left alone.
    if (Mode() != dmInsert || !row->IsEditing())
        return;
    // The company's web address is where the service lives.
    TFBClientDataSet* list = AfiServExtUnit::companies();
    const Variant chosen = cbEmpresa->EditValue();
    // Locate leaves the list on the matching company, and the WEB value below is read from that
    // row. With no company chosen, or one not in the list, the URL is cleared.
    const bool found = !chosen.isEmptyOrNull() && list->Locate(QStringLiteral("EMP_ID"), chosen);
    row->FieldByName(QStringLiteral("URL"))
        ->SetValue(found ? list->FieldByName(QStringLiteral("WEB"))->Value() : Variant::null());
}

void TdlgAfiServExt::PostData()
{
    TFBClientDataSet* row = DataSet();
    TFBClientDataSet* list = AfiServExtUnit::companies();
    const Variant chosen = cbEmpresa->EditValue();
    // The owner is the client now open in tbCliente, which must have a current row.
    row->FieldByName(QStringLiteral("CLI_ID"))->SetValue(
        PersonsModules::MDP().tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
    // The names are copied into the row because the member's services page lists RZ_SOC straight
    // from this dataset. If the company is not found, the names already in the row stay.
    if (!chosen.isEmptyOrNull() && list->Locate(QStringLiteral("EMP_ID"), chosen)) {
        row->FieldByName(QStringLiteral("RZ_SOC"))->SetValue(list->FieldByName(QStringLiteral("RZ_SOC"))->Value());
        row->FieldByName(QStringLiteral("NOM_FANTASIA"))
            ->SetValue(list->FieldByName(QStringLiteral("NOM_FANTASIA"))->Value());
    }
    TDataBaseDialog::PostData();
}

#include "moc_uAfiServExt.cpp"
