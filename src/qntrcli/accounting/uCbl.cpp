/*
 * Edits one account: works out its chart, lets the user pick a parent and derives level, root and
 * code from that choice before posting. SetParams and InitForm settle the parent and the chart,
 * BeforeShow sets the tree's key, and parentChanged then feeds the code frame. m_parentID carries
 * the parent between these steps and m_cblPlanID the chart. PostData reads the tree and the
 * controls again, checks them with the service and writes the derived fields.
 */
#include "qntrcli/accounting/uCbl.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uFrameCblCod.h"
#include "qntrcli/accounting/uFrameCblTree.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PopupEdit.h"

#include <QFormLayout>
#include <QGroupBox>

namespace CblUnit {

TField* field(const TClientDataSet& account, const char* name) { return account.FieldByName(QString::fromLatin1(name)); }

// Null and a stored 0 both come back as 0, so the tests for a present ID use > 0.
int integer(const TClientDataSet& account, const char* name)
{
    const TField* value = field(account, name);
    return value->IsNull() ? 0 : value->AsInteger();
}

} // namespace CblUnit

TdlgCbl::TdlgCbl(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbl(BoundControls::SourceOf(*this, QStringLiteral("dsCbl"), AccountingModules::MDB().tbCbl))
    , dsGrupos(BoundControls::SourceOf(*this, QStringLiteral("dsGrupos"),
                                       AccountingModules::MDL().List(QStringLiteral("tbCblGrupos"))))
{
    using namespace BoundControls;
    auto* form = new QFormLayout(ClientArea());
    cbParent = CreateComponent<TPopupEdit>(QStringLiteral("cbParent"), ClientArea());
    form->addRow(QStringLiteral("Depende de:"), cbParent);
    chkActiva = Bound<TDBCheckBox>(*this, QStringLiteral("chkActiva"), ClientArea(), dsCbl, "ACTIVA");
    chkActiva->setText(QStringLiteral("Activa"));
    form->addRow(chkActiva);
    frmCblCod = CreateComponent<TfrmCblCod>(QStringLiteral("frmCblCod"), ClientArea());
    form->addRow(QStringLiteral("Código :"), frmCblCod);
    edCblDscr = Bound<TDBTextEdit>(*this, QStringLiteral("edCblDscr"), ClientArea(), dsCbl, "CBL_DSCR");
    form->addRow(QStringLiteral("Cuenta :"), edCblDscr);

    auto* entries = new QGroupBox(QStringLiteral(" Asientos "), ClientArea());
    auto* entriesForm = new QFormLayout(entries);
    chkRecibeAsiento = Bound<TDBCheckBox>(*this, QStringLiteral("chkRecibeAsiento"), entries, dsCbl, "RECIBE_ASIENTO");
    chkRecibeAsiento->setText(QStringLiteral(" Recibe asientos"));
    entriesForm->addRow(chkRecibeAsiento);
    cbGrupo = BoundLookup(*this, QStringLiteral("cbGrupo"), entries, dsCbl, "CBL_GRP_ID", dsGrupos,
                          QStringLiteral("CBL_GRP_ID"), QStringLiteral("CBL_GRUPO_DSCR"));
    entriesForm->addRow(QStringLiteral("Grupo :"), cbGrupo);
    form->addRow(entries);

    auto* coding = new QGroupBox(QStringLiteral(" Codificación "), ClientArea());
    auto* codingForm = new QFormLayout(coding);
    edCblCod = Bound<TDBTextEdit>(*this, QStringLiteral("edCblCod"), coding, dsCbl, "CBL_COD");
    codingForm->addRow(QStringLiteral("Código interno :"), edCblCod);
    edCblCodExt = Bound<TDBTextEdit>(*this, QStringLiteral("edCblCodExt"), coding, dsCbl, "CBL_COD_EXT");
    codingForm->addRow(QStringLiteral("Código externo :"), edCblCodExt);
    form->addRow(coding);
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsCbl, "NOTA");
    form->addRow(QStringLiteral("Nota :"), edNota);

    // Hidden and outside the layout, because InitForm attaches it to cbParent.
    frmCblTree = CreateComponent<TfrmCblTree>(QStringLiteral("frmCblTree"), this);
    frmCblTree->hide();
    connect(cbParent, &TPopupEdit::EditValueChanged, this, [this] { parentChanged(); });
    // The clicked signal comes only from the user, so the setChecked inside the handler does not
    // call it again.
    connect(chkRecibeAsiento, &QCheckBox::clicked, this, [this] { recibeAsientoClicked(); });
}

void TdlgCbl::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Cuentas Contables"));
    SetDataSet(AccountingModules::MDB().tbCbl);
    ExcludeMemosFromKeyControl();
}

void TdlgCbl::FormDestroy()
{
    frmCblTree->Detach();
    TDataBaseDialog::FormDestroy();
}

void TdlgCbl::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Index 2 is the third parameter; when it is not given, the record's own parent is used, or 0
    // when that is null.
    m_parentID = GetParam(Params, 2, CblUnit::integer(*DataSet(), "PARENT_ID")).toInt();
}

// The account is edited in its own chart; a new one in its parent's, or the
// default chart for a first-level account.
void TdlgCbl::InitForm()
{
    TDataBaseDialog::InitForm();
    const int stored = CblUnit::integer(*DataSet(), "CBL_PLAN_ID");
    if (stored > 0)
        m_cblPlanID = stored;
    else if (m_parentID > 0)
        m_cblPlanID = CblService().GetCblPlanID(m_parentID);
    else
        m_cblPlanID = AccountingModules::MDL().GetDefCblPlanID();
    // Chart and editability are set before BuildEdits, so that the edits are made for this chart.
    frmCblCod->CblPlanID = m_cblPlanID;
    frmCblCod->Editable = CblService().IsCblPlanCodEditable(m_cblPlanID);
    frmCblCod->BuildEdits();
    frmCblTree->SetCblPlanID(m_cblPlanID);
    frmCblTree->AttachTo(cbParent);
}

void TdlgCbl::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& account = *DataSet();
    // A stored parent wins over the one from the parameters; a null leaves the latter in place, as
    // for a new account.
    if (!CblUnit::field(account, "PARENT_ID")->IsNull())
        m_parentID = CblUnit::integer(account, "PARENT_ID");
    cbGrupo->setEnabled(CblUnit::field(account, "RECIBE_ASIENTO")->AsString() == u"S");
    if (Mode() == dmEdit) {
        m_hasEntries = CblService().HasCblAsientos(ownID());
        // When editing, the parent can be changed only while the account has no entries and
        // IsCblHoja holds for it. m_hasEntries is kept for recibeAsientoClicked.
        cbParent->setEnabled(!m_hasEntries && CblService().IsCblHoja(ownID()));
    }
    // When this changes the picker's value, parentChanged runs through the signal and counts
    // itself, so the test below tells whether a call is still due.
    frmCblTree->SetKeyValue(m_parentID);
    // A first-level account names no parent: the picker stays empty, and
    // the code is shown once all the same.
    if (m_parentChanges == 0)
        parentChanged();
    edCblDscr->setFocus();
}

int TdlgCbl::ownID() const { return CblUnit::integer(*DataSet(), "CBL_ID"); }

void TdlgCbl::parentChanged()
{
    // Counted before the early return, so an ignored choice also uses up the first change.
    ++m_parentChanges;
    // An account cannot be its own parent: the choice is ignored and m_parentID keeps its earlier
    // value, as in PostData.
    const int chosen = frmCblTree->SelectedID();
    if (chosen > 0 && chosen == ownID())
        return;
    m_parentID = chosen;
    frmCblCod->ParentNivel = frmCblTree->GetNivel(m_parentID);
    frmCblCod->ParentCodCta = frmCblTree->GetCodCta(m_parentID);
    // Cleared so that no code of an earlier parent remains. ShowCode comes last, once the parent's
    // level and code are in the frame.
    frmCblCod->CodCta.clear();
    // The change made while showing loads the stored code; later ones propose.
    if (m_parentChanges == 1 && (Mode() == dmEdit || Mode() == dmView)) {
        frmCblCod->CodCta = CblUnit::field(*DataSet(), "CBL_CODCTA")->AsString();
        chkActiva->setFocus();
    }
    frmCblCod->ShowCode();
    if (Mode() == dmView) {
        cbParent->setEnabled(false);
        frmCblCod->SetReadOnly();
    } else if (Mode() == dmEdit && !CblService().IsCblHoja(ownID())) {
        // An account that IsCblHoja rejects keeps its code, just as BeforeShow keeps its parent.
        frmCblCod->SetReadOnly();
    }
}

void TdlgCbl::recibeAsientoClicked()
{
    TFBClientDataSet& account = *DataSet();
    if (chkRecibeAsiento->isChecked()) {
        cbGrupo->setEnabled(true);
        return;
    }
    // An account with entries keeps receiving them.
    if (m_hasEntries) {
        // The tick and the field are both put back, since the click has already changed the
        // control.
        chkRecibeAsiento->setChecked(true);
        CblUnit::field(account, "RECIBE_ASIENTO")->SetAsString(QStringLiteral("S"));
        cbGrupo->setEnabled(false);
        return;
    }
    // The group is cleared only with the record in edit state, as a field cannot be changed
    // otherwise.
    if (account.IsEditing())
        CblUnit::field(account, "CBL_GRP_ID")->Clear();
    cbGrupo->setEnabled(false);
}

void TdlgCbl::PostData()
{
    TFBClientDataSet& account = *DataSet();
    if (!account.IsEditing())
        account.Edit();
    // The tree's choice is taken unless it is the account itself; no choice, 0 or less, clears
    // PARENT_ID below.
    const int chosen = frmCblTree->SelectedID();
    if (chosen != ownID() || chosen <= 0)
        m_parentID = chosen;
    TCblService& service = CblService();
    if (m_parentID > 0 && service.IsCblRecibeAsientos(m_parentID))
        throw ECliError(QStringLiteral("La cuenta padre recibe asientos. Por lo tanto, no puede tener cuentas descendientes."));
    if (m_parentID > 0)
        CblUnit::field(account, "PARENT_ID")->SetAsInteger(m_parentID);
    else
        CblUnit::field(account, "PARENT_ID")->Clear();
    // A parent at level 2 gives level 3 and passes on its root; an account at level 1 is its own
    // root.
    const int level = frmCblTree->GetNivel(m_parentID) + 1;
    CblUnit::field(account, "NRO_NIVEL")->SetAsInteger(level);
    CblUnit::field(account, "ROOT_ID")->SetAsInteger(level < 2 ? ownID() : frmCblTree->GetRootID(m_parentID));
    // At the chart's last level the account receives entries whatever the box says: with a maximum
    // of 4, a level 4 account gets "S".
    const bool deepest = level == service.GetCblPlanMaxNivel(m_cblPlanID);
    CblUnit::field(account, "RECIBE_ASIENTO")
        ->SetAsString(deepest || chkRecibeAsiento->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    CblUnit::field(account, "ACTIVA")->SetAsString(chkActiva->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    const QString code = frmCblCod->GetCodCta();
    CblUnit::field(account, "CBL_CODCTA")->SetAsString(code);
    CblUnit::field(account, "CBL_PLAN_ID")->SetAsInteger(m_cblPlanID);
    // An inactive account may sit under an inactive parent; only an active one is refused.
    if (chkActiva->isChecked() && m_parentID > 0 && !service.IsCblActiva(m_parentID))
        throw ECliError(QStringLiteral("La cuenta no puede marcarse como Activa. La cuenta padre está Inactiva."));
    // Checked with the final code and ahead of the base PostData, so a code already taken is not
    // posted.
    if (service.ExistsCblCodCta(code, ownID(), m_cblPlanID))
        throw ECliError(QStringLiteral("El código [%1] ya ha sido asignado a otra cuenta.").arg(code));
    TDataBaseDialog::PostData();
}

#include "moc_uCbl.cpp"
