/*
 * Edits one bank account of a person in a data set given by the caller. RunPerBanco binds that
 * data set, passes the options and shows the dialog. The CBU, the alias and the bank are held in
 * unbound controls: BeforeShow fills them from the record, and PostData checks them and writes
 * them back. In between, an event filter keeps the length counters current and, on leaving a
 * complete CBU, fills an empty bank code and account number from it.
 */
#include "qntrcli/persons/uPerBanco.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/qnUtils.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>

namespace PerBancoUnit {

// Lengths in characters once spaces are removed; the counters and the question in confirmLengths
// share them.
constexpr int CbuSize = 22;
constexpr int AliasMin = 6;
constexpr int AliasMax = 20;

// Removes blanks anywhere, so a number typed in groups counts and is stored as one; the trim also
// takes tabs and line ends off both ends.
QString compact(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    return result.trimmed();
}

void showCount(QLabel* label, int length, bool right)
{
    label->setText(QStringLiteral("(%1)").arg(length));
    label->setStyleSheet(right ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

TField* field(TClientDataSet* dataSet, const char* name)
{
    return dataSet->FieldByName(QString::fromLatin1(name));
}

} // namespace PerBancoUnit

// Counts without spaces: "0123 4567" gives 8. The alias is measured with it too.
int CbuLength(const QString& Text)
{
    return int(PerBancoUnit::compact(Text).size());
}

TdlgPerBanco::TdlgPerBanco(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerBanco(CreateComponent<TDataSource>(QStringLiteral("dsPerBanco")))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    frmBanco = CreateComponent<TfrmBanco>(QStringLiteral("frmBanco"), ClientArea());
    layout->addRow(frmBanco);
    edCbuNro = CreateComponent<TTextEdit>(QStringLiteral("edCbuNro"), ClientArea());
    lbCBUNroCount = new QLabel(ClientArea());
    lbCBUNroCount->setObjectName(QStringLiteral("lbCBUNroCount"));
    auto* cbuRow = new QHBoxLayout;
    cbuRow->addWidget(edCbuNro);
    cbuRow->addWidget(lbCBUNroCount);
    layout->addRow(QStringLiteral("CBU :"), cbuRow);
    edCbuAlias = CreateComponent<TTextEdit>(QStringLiteral("edCbuAlias"), ClientArea());
    lbCbuAliasCount = new QLabel(ClientArea());
    lbCbuAliasCount->setObjectName(QStringLiteral("lbCbuAliasCount"));
    auto* aliasRow = new QHBoxLayout;
    aliasRow->addWidget(edCbuAlias);
    aliasRow->addWidget(lbCbuAliasCount);
    layout->addRow(QStringLiteral("CBU Alias :"), aliasRow);
    cbCtaTipo = Bound<TDBComboBox>(*this, QStringLiteral("cbCtaTipo"), ClientArea(), dsPerBanco, "CTA_TIPO");
    cbCtaTipo->addItems({QString(), QStringLiteral("CA"), QStringLiteral("CC")});
    layout->addRow(QStringLiteral("Tipo Cuenta :"), cbCtaTipo);
    edCtaNro = Bound<TDBTextEdit>(*this, QStringLiteral("edCtaNro"), ClientArea(), dsPerBanco, "NRO_CTA");
    layout->addRow(QStringLiteral("Nº Cuenta :"), edCtaNro);
    chkDefecto = BoundControls::AddDefaultFlag(*this, layout, ClientArea(), dsPerBanco);
    // The filter lets this dialog see key and focus events of the two edits without subclassing
    // them.
    for (TTextEdit* edit : {edCbuNro, edCbuAlias})
        edit->installEventFilter(this);
}

// The dialog and the source of the bound controls must point at the same data set, and before
// showing, because BeforeShow reads its fields.
void TdlgPerBanco::BindDataSet(TFBClientDataSet* Value)
{
    SetDataSet(Value);
    dsPerBanco->SetDataSet(Value);
}

void TdlgPerBanco::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Banco"));
}

// Counting waits for the key release, when the edit already holds the new text. Events are only
// observed and go on to the base class.
bool TdlgPerBanco::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edCbuNro || watched == edCbuAlias) {
        if (event->type() == QEvent::KeyRelease)
            RefreshCounters();
        else if (watched == edCbuNro && event->type() == QEvent::FocusOut)
            CbuEntered();
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

void TdlgPerBanco::RefreshCounters()
{
    using namespace PerBancoUnit;
    const int cbu = CbuLength(edCbuNro->text());
    const int alias = CbuLength(edCbuAlias->text());
    showCount(lbCBUNroCount, cbu, cbu >= CbuSize);
    showCount(lbCbuAliasCount, alias, alias >= AliasMin && alias <= AliasMax);
}

// Fills in what a complete CBU tells, and only where the clerk has left a blank; a typed bank code
// or account number is kept.
void TdlgPerBanco::CbuEntered()
{
    using namespace PerBancoUnit;
    const QString cbu = compact(edCbuNro->text());
    if (cbu.size() != CbuSize)
        return;
    if (frmBanco->edCodBco()->text().trimmed().isEmpty()) {
        TMDO& mdo = PersonsModules::MDO();
        bool found = false;
        {
            // The guard closes the bank table even when opening or reading it throws. The answer
            // is kept in found, because the table is closed before it is used.
            const auto closeAtEnd = qScopeGuard([&] { mdo.CloseBanco(); });
            mdo.OpenBancoByCod(GetCBUBankCode(cbu));
            found = !mdo.tbBanco->IsEmpty();
        }
        // A code with no matching bank is not put into the frame, so the clerk still has to choose
        // one.
        if (found) {
            frmBanco->edCodBco()->setText(GetCBUBankCode(cbu));
            frmBanco->LookUpTypedCode();
        }
    }
    // The account number goes to the field, not to its bound editor, and setting a field needs a
    // data set in edit or insert state.
    if (edCtaNro->text().trimmed().isEmpty() && DataSet() && DataSet()->IsEditing())
        field(DataSet(), "NRO_CTA")->SetAsString(GetCBUAccountNro(cbu));
}

// Loads the unbound controls from the record. The counters are refreshed explicitly, since text
// set by code brings no key release.
void TdlgPerBanco::BeforeShow()
{
    using namespace PerBancoUnit;
    TDataBaseDialog::BeforeShow();
    frmBanco->SetAllowEdit(m_allowBankEdit);
    edCbuNro->setText(field(DataSet(), "CBU")->AsString());
    edCbuAlias->setText(field(DataSet(), "ALIAS")->AsString());
    if (Mode() == dmEdit && !field(DataSet(), "BCO_ID")->IsNull())
        frmBanco->SetBcoID(field(DataSet(), "BCO_ID")->AsInteger());
    RefreshCounters();
}

// Returns true when posting may go on: lengths are fine or the clerk answers yes. An empty field
// is not questioned, so a blank CBU with an alias of 10 passes, while a CBU of 20 or an alias of 5
// asks. Two wrong lengths make one question, not two.
bool TdlgPerBanco::confirmLengths()
{
    using namespace PerBancoUnit;
    const int cbu = CbuLength(edCbuNro->text());
    const int alias = CbuLength(edCbuAlias->text());
    const bool cbuWrong = cbu > 0 && cbu < CbuSize;
    const bool aliasWrong = alias > 0 && (alias < AliasMin || alias > AliasMax);
    QString question;
    if (cbuWrong && aliasWrong) {
        question = QStringLiteral("El CBU debería contener %1 caracteres, sin espacios.\r\r\nEl CBU Alias debería "
                                  "contener entre %2 y %3 caracteres (sin espacios).\r\r\n¿Desea continuar igualmente?")
                       .arg(CbuSize)
                       .arg(AliasMin)
                       .arg(AliasMax);
    } else if (cbuWrong) {
        question = QStringLiteral("El CBU debería contener %1 caracteres (sin espacios).\r\r\n¿Desea continuar "
                                  "igualmente?")
                       .arg(CbuSize);
    } else if (aliasWrong) {
        question = QStringLiteral("El CBU Alias debería contener entre %1 y %2 caracteres (sin espacios).\r\r\n¿Desea "
                                  "continuar igualmente?")
                       .arg(AliasMin)
                       .arg(AliasMax);
    }
    return question.isEmpty() || AskWarning(question) == mrYes;
}

// The bank and the presence of a CBU or alias are firm conditions; odd lengths can be confirmed.
// The identifiers and the bank are written only after that, so a refusal leaves those fields
// unchanged.
void TdlgPerBanco::PostData()
{
    using namespace PerBancoUnit;
    TFBClientDataSet* account = DataSet();
    if (frmBanco->BcoID() <= 0)
        RaiseCliError(QStringLiteral("Antes debe seleccionar un Banco."));
    const QString cbu = compact(edCbuNro->text());
    const QString alias = compact(edCbuAlias->text());
    if (cbu.isEmpty() && alias.isEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar un CBU o un Alias CBU."));
    // The blank choice of the list is stored as null, not as empty text.
    if (cbCtaTipo->currentText().trimmed().isEmpty())
        field(account, "CTA_TIPO")->Clear();
    // A refusal has had its question already, so Abort stops the post without a further message.
    if (!confirmLengths())
        Abort();
    // Both are stored without spaces, and a blank one as null.
    for (const auto& [name, value] : {std::pair{"CBU", cbu}, std::pair{"ALIAS", alias}}) {
        if (value.isEmpty())
            field(account, name)->Clear();
        else
            field(account, name)->SetAsString(value);
    }
    field(account, "BCO_ID")->SetAsInteger(frmBanco->BcoID());
    // The person dialog's list names the bank and branch; the treasury's
    // account list reads them from the server.
    for (const auto& [name, value] : {std::pair{"RZ_SOC", frmBanco->RzSoc()}, std::pair{"NOM_SUC", frmBanco->NomSuc()}})
        if (TField* shown = account->FindField(QString::fromLatin1(name)))
            shown->SetAsString(value);
    // Fills the owner only when the caller gave one and the row has none; an existing positive
    // PER_ID is not replaced.
    if (m_perID > 0 && (field(account, "PER_ID")->IsNull() || field(account, "PER_ID")->AsInteger() <= 0))
        field(account, "PER_ID")->SetAsInteger(m_perID);
    TDataBaseDialog::PostData();
    // Comes after the base class has posted the row and applies only to the person module's own
    // list, not to another data set passed to RunPerBanco.
    if (account == PersonsModules::MDP().tbPerBanco)
        SetDefectoUnico(field(account, "PER_BCO_ID"));
}

// Hands the caller of ShowWithParams the key of the account.
void TdlgPerBanco::GetResult(Variant& Result)
{
    Result = PerBancoUnit::field(DataSet(), "PER_BCO_ID")->Value();
}

// The settings come before ShowWithParams, as BeforeShow and PostData use them. The modal result
// is returned; the key put in result is not passed on.
int RunPerBanco(TFBClientDataSet& DataSet, bool ApplyChanges, int PerID, bool AllowBankEdit, int Mode)
{
    auto dialog = CreateUnownedForm<TdlgPerBanco>();
    dialog->BindDataSet(&DataSet);
    dialog->SetApplyChanges(ApplyChanges);
    dialog->SetPerID(PerID);
    dialog->SetAllowBankEdit(AllowBankEdit);
    Variant result;
    return dialog->ShowWithParams({Mode, 0}, result);
}

#include "moc_uPerBanco.cpp"
