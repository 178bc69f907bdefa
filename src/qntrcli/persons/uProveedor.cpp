/*
 * Runs the person dialog for a provider, adding pages for provider data, accounts and withholdings
 * to the role dialog base. The base opens the role row and calls RolOpened, which sets the mode,
 * opens the accounts and shows the cheque beneficiary; on saving it calls RolPosted, where a new
 * provider may get its current account. The accounts live in the persons module's shared tbCuenta,
 * so NewProveedor and EditProveedor close it before and after the dialog. The beneficiary is kept
 * on the person row, not on the provider row.
 */
#include "qntrcli/persons/uProveedor.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uProvRetServices.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RolePageActions.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QScopeGuard>
#include <QToolBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ProveedorUnit {

constexpr int ProviderBzoID = 2;
constexpr int CurrentAccountType = 401;

// Reads a null field as -1, which lets callers recognise a row without a key by a negative value:
// benefChqToggled treats PROV_ID below 0 as a new provider.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FieldByName(QString::fromLatin1(name));
    return field->IsNull() ? -1 : field->AsInteger();
}

} // namespace ProveedorUnit

TdlgProveedor::TdlgProveedor(QWidget* owner)
    : TdlgRolPersona(owner, PersonsModules::MDP().tbProveedor, PersonsModules::MDP().tbProvPer,
                     QStringLiteral("PROV_ID"))
    , dsProveedor(BoundControls::SourceOf(*this, QStringLiteral("dsProveedor"), PersonsModules::MDP().tbProveedor))
    , dsProvRet(BoundControls::SourceOf(*this, QStringLiteral("dsProvRet"), PersonsModules::MDP().tbProvRet))
{
    using namespace BoundControls;
    tsProvDatos = CreateComponent<TTabSheet>(QStringLiteral("tsProvDatos"), pcDatos, QStringLiteral("Proveedor"));
    auto* layout = new QFormLayout(tsProvDatos);
    edCodProv = Bound<TDBTextEdit>(*this, QStringLiteral("edCodProv"), tsProvDatos, dsProveedor, "COD_PROV");
    layout->addRow(QStringLiteral("Código :"), edCodProv);
    edNomFantasia = Bound<TDBTextEdit>(*this, QStringLiteral("edNomFantasia"), tsProvDatos, dsProveedor,
                                       "NOM_FANTASIA");
    layout->addRow(QStringLiteral("Nom. Fantasía :"), edNomFantasia);
    cbProvTipo = BoundLookup(*this, QStringLiteral("cbProvTipo"), tsProvDatos, dsProveedor, "PROVTIPO_ID",
                             SourceOf(*this, QStringLiteral("dsProvTipo"),
                                      PersonsModules::MDL().List(QStringLiteral("tbProvTipo"))),
                             QStringLiteral("PROVTIPO_ID"), QStringLiteral("PROVTIPO"));
    layout->addRow(QStringLiteral("Tipo :"), cbProvTipo);
    auto* cheques = new QGroupBox(QStringLiteral("Cheques propios"), tsProvDatos);
    auto* chequesLayout = new QFormLayout(cheques);
    chkBenefChq = CreateComponent<TCheckBox>(QStringLiteral("chkBenefChq"), cheques);
    chkBenefChq->setText(QStringLiteral("El beneficiario de cheque es el mismo proveedor"));
    chequesLayout->addRow(chkBenefChq);
    edBenefChq = CreateComponent<TButtonEdit>(QStringLiteral("edBenefChq"), cheques);
    edBenefChq->SetReadOnly(true);
    // The added button gets index 1, after the edit's own button 0. The code that shows and hides
    // Button(1) and BenefChqButtonClick both depend on this order.
    edBenefChq->AddButton(QStringLiteral("X"));
    edBenefChq->OnButtonClick = [this](TButtonEdit&, int index) { BenefChqButtonClick(index); };
    chequesLayout->addRow(QStringLiteral("Beneficiario cheque:"), edBenefChq);
    layout->addRow(cheques);
    connect(chkBenefChq, &QCheckBox::toggled, this, &TdlgProveedor::benefChqToggled);

    chkRegistroFiscal = Bound<TDBCheckBox>(*this, QStringLiteral("chkRegistroFiscal"), tsFiscal, dsProveedor,
                                           "REGISTRO_FISCAL");
    chkRegistroFiscal->setText(QStringLiteral("Comprobantes en IVA Compras"));
    // The fiscal page comes from the base dialog, so the check box is appended to whatever layout
    // the page already has; without one it stays a plain child of the page.
    if (tsFiscal->layout())
        tsFiscal->layout()->addWidget(chkRegistroFiscal);

    tsCuentas = CreateComponent<TTabSheet>(QStringLiteral("tsCuentas"), pcDatos, QStringLiteral("Cuentas"));
    frmProvCtas = CreateBzoCtaFrame(tsCuentas, QStringLiteral("frmProvCtas"));
    // The frame can be null. The page is then hidden, and FormCreate and openAccounts test the
    // pointer again before they use it.
    if (frmProvCtas) {
        frmProvCtas->SetBzoID(ProveedorUnit::ProviderBzoID);
        frmProvCtas->SetCtaTipoRaiz(4);
        frmProvCtas->barData()->setVisible(false);
        (new QVBoxLayout(tsCuentas))->addWidget(frmProvCtas);
        // Coming to the accounts page opens the accounts if they are still closed. RolOpened also
        // calls openAccounts, and its check for an active dataset makes repeated calls harmless to
        // rows already loaded.
        connect(pcDatos, &QTabWidget::currentChanged, this, [this] {
            if (pcDatos->ActivePage() == tsCuentas)
                openAccounts();
        });
    } else {
        tsCuentas->SetTabVisible(false);
    }

    tsProvRet = CreateComponent<TTabSheet>(QStringLiteral("tsProvRet"), pcDatos, QStringLiteral("Retenciones"));
    grdProvRet = CreateComponent<GridTableView>(QStringLiteral("grdProvRet"), tsProvRet);
    grdProvRet->SetDataSource(dsProvRet);
    for (auto [name, caption] : {std::pair{"ACTIVA", "Activa"}, {"RET_ABREV", "Tipo"}, {"COD_RET", "Código"},
                                 {"COD_REG", "Régimen"}, {"DESCRIPCION", "Descripción"}, {"FEC_INI", "Desde"},
                                 {"FEC_FIN", "Hasta"}, {"NRO_CERT_EXENCION", "Nº Cert. Exención"},
                                 {"EXENCION_PORC", "% Exención"}, {"FEC_EXENCION_INI", "Exención desde"},
                                 {"FEC_EXENCION_FIN", "Exención hasta"}, {"NOTA", "Nota"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        column.caption = QString::fromUtf8(caption);
        column.checkColumn = column.fieldName == QStringLiteral("ACTIVA");
        grdProvRet->AddColumn(column);
    }
    (new QVBoxLayout(tsProvRet))->addWidget(grdProvRet);
}

void TdlgProveedor::FormCreate()
{
    TdlgRolPersona::FormCreate();
    SetCaption(QStringLiteral("Proveedor"));
    m_provMode = 0;
    edCodProv->setEnabled(ParamSys().CodProvEdit);
    TFBClientDataSet* retentions = PersonsModules::MDP().tbProvRet;
    // Withholdings not yet in force read bold, those already ended struck out.
    grdProvRet->DataController()->SetCellStyle(
        [this, today = MD().GetServerDate()](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
            DrawVigenciaCell(grdProvRet->Columns(), row, style, today);
        });
    // The three callbacks are insert, edit and delete, in that order. The dataset pointer is
    // captured by value because the local variable is gone by the time the delete callback runs.
    AddRolePageActions(*this, tsProvRet, retentions,
                       {[] { ProvRetServices().ExecuteProvRet(dmInsert); },
                        [] { ProvRetServices().ExecuteProvRet(dmEdit); }, [retentions] { retentions->Delete(); }});
    if (frmProvCtas) {
        AddRolePageActions(*this, tsCuentas, PersonsModules::MDP().tbCuenta,
                           {[this] {
                                // Prefix and account name are set at each insert rather than once
                                // at creation, so they follow the code and the person's name as
                                // the rows hold them at that moment.
                                frmProvCtas->SetNroCtaPrefijo(
                                    RolDataSet()->FieldByName(QStringLiteral("COD_PROV"))->AsString());
                                frmProvCtas->SetCtaNombre(PersonDisplayName(*PersonsModules::MDP().tbPersona));
                                frmProvCtas->InsertData();
                            },
                            [this] { frmProvCtas->EditData(); }, [this] { frmProvCtas->DeleteData(); }});
    }
}

void TdlgProveedor::openAccounts()
{
    // An active tbCuenta is left alone, since opening it again could drop account changes not yet
    // applied. The role row must be open because its PROV_ID selects the accounts; a new row with
    // a null key asks for entity -1.
    if (!frmProvCtas || PersonsModules::MDP().tbCuenta->Active() || !RolDataSet()->Active())
        return;
    frmProvCtas->SetEntID(ProveedorUnit::integer(*RolDataSet(), "PROV_ID"));
    frmProvCtas->OpenData();
}

void TdlgProveedor::RolOpened()
{
    // The base leaves the role row either in edit or in insert, so any state other than dsEdit
    // counts as new. RolPosted relies on the mode kept here, because posting ends the insert
    // state.
    m_provMode = RolDataSet()->State() == dsEdit ? 2 : 1;
    openAccounts();
    showBeneficiary();
    // Runs after showBeneficiary, which sets text and button but not whether the edit is enabled.
    if (m_provMode == 1)
        edBenefChq->setEnabled(false);
}

int TdlgProveedor::benefChqID() const
{
    const TField* field = PersonsModules::MDP().tbPersona->FieldByName(QStringLiteral("PER_BENEF_CHQ_ID"));
    return field->IsNull() ? -1 : field->AsInteger();
}

void TdlgProveedor::setBenefChq(int PerID, const QString& Name)
{
    TFBClientDataSet* person = PersonsModules::MDP().tbPersona;
    // The field can be written only while the person row is in edit or insert state, so a row
    // merely being browsed is put into edit first.
    if (!person->IsEditing())
        person->Edit();
    TField* field = person->FieldByName(QStringLiteral("PER_BENEF_CHQ_ID"));
    // An id of 0 or less stores null instead of the number, and benefChqID reads that null back as
    // -1. So 57 stores 57 and shows the clear button, while -1 stores null and hides it.
    if (PerID > 0)
        field->SetAsInteger(PerID);
    else
        field->SetValue(Variant::null());
    edBenefChq->setText(Name);
    edBenefChq->Button(1)->setVisible(benefChqID() >= 1);
}

void TdlgProveedor::showBeneficiary()
{
    TMDP& mdp = PersonsModules::MDP();
    const int own = mdp.tbPersona->FieldByName(QStringLiteral("PER_ID"))->AsInteger();
    const int beneficiary = benefChqID();
    // Setting the check box from code would otherwise emit toggled and run benefChqToggled, which
    // could write the beneficiary fields just because the dialog is being filled.
    const QSignalBlocker quiet(chkBenefChq);
    // With PER_ID 57, a beneficiary of 57 ticks the box and empties the edit; 80 unticks it and
    // shows the name of person 80; null, read as -1, unticks it and leaves the edit empty.
    if (beneficiary > 0 && beneficiary == own) {
        chkBenefChq->setChecked(true);
        edBenefChq->clear();
        edBenefChq->Button(1)->setVisible(false);
    } else {
        chkBenefChq->setChecked(false);
        edBenefChq->setText(beneficiary > 0 ? mdp.GetPerRzSoc(beneficiary) : QString());
        edBenefChq->Button(1)->setVisible(true);
    }
}

void TdlgProveedor::benefChqToggled()
{
    TMDP& mdp = PersonsModules::MDP();
    const bool checked = chkBenefChq->isChecked();
    // While the person row is not being edited, only the controls follow the check box. No field
    // is written, so a toggle can't put the row into edit.
    if (!mdp.tbPersona->IsEditing()) {
        edBenefChq->setEnabled(!checked);
        if (!checked && benefChqID() > 0) {
            edBenefChq->setText(mdp.GetPerRzSoc(benefChqID()));
            edBenefChq->Button(1)->setVisible(true);
        }
        return;
    }
    const bool newProvider = ProveedorUnit::integer(*RolDataSet(), "PROV_ID") < 0;
    const int own = mdp.tbPersona->FieldByName(QStringLiteral("PER_ID"))->AsInteger();
    mdp.tbPersona->FieldByName(QStringLiteral("PER_BENEF_CHQ"))->SetAsString(checked ? u"S"_qs : u"N"_qs);
    // The person's own id is stored only for a provider that already has a key. For a new one the
    // id is set to null even when the box is ticked, and PER_BENEF_CHQ alone carries the S.
    // Unticking stores null too, so the clerk then chooses a person anew.
    setBenefChq(checked && !newProvider ? own : -1, QString());
    edBenefChq->setEnabled(!checked);
    // Must follow setBenefChq, which shows the clear button whenever the stored id is 1 or more,
    // as it is after ticking the box for an existing provider.
    edBenefChq->Button(1)->setVisible(false);
}

void TdlgProveedor::BenefChqButtonClick(int Index)
{
    if (Index == 0) {
        Variant result;
        // The selection dialog returns the person's id at position 0 and the name at position 1.
        // Leaving it without OK keeps the present beneficiary.
        if (ExecuteWithResult<TdlgSelectPersonas>({}, result) == mrOk)
            setBenefChq(result[0].toInt(), result[1].toString());
    } else if (Index == 1) {
        setBenefChq(-1, QString());
    }
}

void TdlgProveedor::RolPosted()
{
    // Existing providers, mode 2, never get an account here. An exception thrown while creating
    // one passes through the base's PostData, which puts the rows back into edit and rethrows.
    if (m_provMode == 1 && ParamSys().ProvCtaCteAuto)
        createCurrentAccount();
}

void TdlgProveedor::createCurrentAccount()
{
    TFBClientDataSet* provider = RolDataSet();
    CreateRolCurrentAccount(ProveedorUnit::ProviderBzoID, ProveedorUnit::integer(*provider, "PROV_ID"),
                            ProveedorUnit::CurrentAccountType,
                            provider->FieldByName(QStringLiteral("COD_PROV"))->AsString());
}

TFBClientDataSets TdlgProveedor::ExtraApplyDataSets() const
{
    TFBClientDataSet* accounts = PersonsModules::MDP().tbCuenta;
    // The accounts join the save only when their dataset is open. ApplyData asks at the moment of
    // applying, so accounts opened by RolPosted during the post are seen as well.
    return accounts->Active() ? TFBClientDataSets{accounts} : TFBClientDataSets{};
}

bool TdlgProveedor::IsDataModified()
{
    TMDP& mdp = PersonsModules::MDP();
    // A change in the accounts or withholdings alone is enough to count as modified; closed
    // datasets are not asked for their change count.
    return TdlgRolPersona::IsDataModified() || (mdp.tbCuenta->Active() && mdp.tbCuenta->ChangeCount() > 0)
        || (mdp.tbProvRet->Active() && mdp.tbProvRet->ChangeCount() >= 1);
}

int NewProveedor()
{
    TMDP& mdp = PersonsModules::MDP();
    // Accounts left open from another provider would make openAccounts return early and show the
    // wrong rows, so the shared dataset is closed first. The guard closes it again on every way
    // out, exceptions included.
    mdp.tbCuenta->Close();
    const auto closeAtEnd = qScopeGuard([&] { mdp.tbCuenta->Close(); });
    return NewRolPersona<TdlgProveedor>(*mdp.tbProveedor, ProveedorUnit::ProviderBzoID);
}

int EditProveedor(int ProvID)
{
    TMDP& mdp = PersonsModules::MDP();
    // Same closing before and after as in NewProveedor, for the same shared dataset.
    mdp.tbCuenta->Close();
    const auto closeAtEnd = qScopeGuard([&] { mdp.tbCuenta->Close(); });
    return EditRolPersona<TdlgProveedor>(*mdp.tbProveedor, QStringLiteral("PROV_ID"), ProvID,
                                         ProveedorUnit::ProviderBzoID);
}

#include "moc_uProveedor.cpp"
