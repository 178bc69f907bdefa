/*
 * Finds an account by typed number, search dialog, id, entity or the user's assignment, and shows
 * its number and name. The paths load it into one TCuentas object, from which DisplayCta copies
 * the members that the getters return; Clear empties both. FireChange comes after the members are
 * settled, so that listeners read the new account. The type and entity filters also limit the
 * search dialog.
 */
#include "qntrcli/treasury/uFrameCuenta.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QAction>

TfrmCuenta::TfrmCuenta(QWidget* parent)
    : TfrmCustomCuenta(parent)
{
    SetName(QStringLiteral("frmCuenta"));
    CodeEdit()->AddButton(QStringLiteral("X"));
    // Hidden until an account is shown, and then visible only if clearing is allowed and the frame
    // is not read-only.
    CodeEdit()->Button(ClearButton)->setVisible(false);
    // A bank account's number ("0012345/67") stays whole next to its button
    // however narrow the dialog; the name gives way first.
    CodeEdit()->setMinimumWidth(CodeEdit()->fontMetrics().horizontalAdvance(QStringLiteral("0000000000/00")) +
                                2 * CodeEdit()->sizeHint().height());
    CodeEdit()->OnButtonClick = [this](TButtonEdit&, int index) {
        try {
            buttonClick(index);
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
}

// Defined here because the header only declares TCuentas, and unique_ptr needs the complete type
// to delete it.
TfrmCuenta::~TfrmCuenta() = default;

TCuentas& TfrmCuenta::GetCuentas()
{
    // Created on first use; later loads share the same object, so settings such as CheckPerm carry
    // over from one load to the next.
    if (!m_cuentas)
        m_cuentas = std::make_unique<TCuentas>();
    return *m_cuentas;
}

void TfrmCuenta::buttonClick(int Index)
{
    if (Index == ClearButton)
        Clear();
    else
        CodeButtonClick();
}

void TfrmCuenta::SetAllowClear(bool Value)
{
    StoreAllowClear(Value);
    CodeEdit()->Button(ClearButton)->setVisible(Value && m_ctaID > 0);
}

void TfrmCuenta::ShowNumberOnly()
{
    NameEdit()->hide();
    CodeEdit()->setMinimumWidth(0);
}

void TfrmCuenta::SetReadOnly(bool Value)
{
    // The early return means the buttons are touched only when the state really changes.
    if (Value == ReadOnly())
        return;
    TfrmPicker::SetReadOnly(Value);
    CodeEdit()->Button(SearchButton)->setVisible(!Value);
    CodeEdit()->Button(ClearButton)->setVisible(!Value && AllowClear() && m_ctaID > 0);
}

void TfrmCuenta::DisplayCta()
{
    TCuentas& account = GetCuentas();
    m_prevCtaID = m_ctaID;
    m_ctaID = account.CtaID;
    m_nroCta = account.NroCta;
    m_cuenta = account.Cuenta;
    m_ctaTipo = account.CtaTipo;
    m_ctaEstado = account.CtaEstado;
    m_ctaTipoID = account.CtaTipoID;
    // FindField gives null for a column the data set lacks, where FieldByName would raise. A
    // closed data set, a missing column and a null value all end as root type 0.
    const TField* root = account.DataSet().Active() ? account.DataSet().FindField(QStringLiteral("CTA_TIPO_RAIZ"))
                                                    : nullptr;
    m_ctaTipoRaiz = root && !root->IsNull() ? root->AsInteger() : 0;
    ShowChosen(m_nroCta, m_cuenta);
    CodeEdit()->Button(ClearButton)->setVisible(AllowClear() && !ReadOnly());
}

void TfrmCuenta::Clear()
{
    // Drops the account but keeps the entity and type filters; ResetFiltro is the one that drops
    // those.
    m_ctaID = -1;
    GetCuentas().Clear();
    m_nroCta.clear();
    m_cuenta.clear();
    m_ctaTipo.clear();
    m_ctaEstado.clear();
    m_ctaTipoID = 0;
    m_ctaTipoRaiz = 0;
    ShowChosen(QString(), QString());
    CodeEdit()->Button(ClearButton)->setVisible(false);
}

void TfrmCuenta::ResetFiltro()
{
    m_ctaID = -1;
    SetEntID(0);
    SetCtaTipoFilter(Variant::null());
}

void TfrmCuenta::leaveTabOrder()
{
    // Tab now passes the box by, since the account was preselected, but a click still reaches it.
    CodeEdit()->setFocusPolicy(Qt::ClickFocus);
}

void TfrmCuenta::loadChosen()
{
    TCuentas& account = GetCuentas();
    account.CheckPerm = CheckPerm();
    const int wanted = m_ctaID;
    try {
        account.LoadByID(wanted);
    } catch (...) {
        // A refused account is never left chosen.
        Clear();
        // Thrown on after clearing, so the callers stop before their FireChange.
        throw;
    }
    // A load that ends on any account other than the one asked for counts as not found and clears
    // the frame.
    if (!account.IsEmpty() && account.CtaID == wanted)
        DisplayCta();
    else
        Clear();
}

void TfrmCuenta::SetCtaID(int ID)
{
    if (ID == m_ctaID)
        return;
    // Set before the load because loadChosen takes the wanted id from this member.
    m_ctaID = ID;
    loadChosen();
    FireChange();
}

void TfrmCuenta::SetCtaTipoUsrPc(int CtaTipoID)
{
    SetCtaTipoFilter(CtaTipoID);
    const int assigned = CtasService().GetCtaUsrPc(CtaTipoID);
    // With no account assigned the clerk has to choose one; the type filter set above stays in
    // force for that search.
    if (assigned <= 0) {
        m_ctaID = -1;
        return;
    }
    m_ctaID = assigned;
    TCuentas& account = GetCuentas();
    // The assigned account loads without the permission check. loadChosen and CodeEnter set
    // CheckPerm again before their own loads, so this does not carry over to them.
    account.CheckPerm = false;
    account.LoadByID(assigned);
    if (!account.IsEmpty() && account.CtaID == assigned) {
        leaveTabOrder();
        DisplayCta();
    } else {
        Clear();
    }
    FireChange();
}

void TfrmCuenta::SetEntidad(int BzoID, int ID, int CtaTipoID)
{
    // Kept in the frame as well, so that a later search with the button is limited to the same
    // entity.
    SetEntID(ID);
    TCuentas& account = GetCuentas();
    account.LoadEntidadData(CtasService().GetCtasEntidad(BzoID, ID, CtaTipoFilter(), false), CtaTipoID);
    if (account.IsEmpty()) {
        Clear();
        return;
    }
    leaveTabOrder();
    DisplayCta();
    FireChange();
}

bool TfrmCuenta::SelectCta()
{
    // The dialog takes 0 for "no type filter" and -1 for "no entity"; the entity 0 that
    // ResetFiltro leaves is therefore passed as -1.
    const Variant filter = CtaTipoFilter().isEmptyOrNull() ? Variant(0) : CtaTipoFilter();
    Variant result;
    if (ExecuteWithResult<TdlgSelectCta>({0, filter, CheckPerm(), EntID() > 0 ? EntID() : -1}, result) != mrOk)
        return false;
    // The dialog returns only id, number and name. The type, state and root type still belong to
    // the account before, so both callers go on to loadChosen.
    m_ctaID = result[0].toInt();
    m_nroCta = result[1].toString();
    m_cuenta = result[2].toString();
    ShowChosen(m_nroCta, m_cuenta);
    return true;
}

void TfrmCuenta::CodeButtonClick()
{
    if (!SelectCta())
        return;
    loadChosen();
    FireChange();
}

void TfrmCuenta::CodeEnter(const QString& Typed)
{
    // The earlier choice goes first, so it cannot count as chosen while the typed number is looked
    // up.
    m_ctaID = -1;
    TCuentas& account = GetCuentas();
    account.CheckPerm = CheckPerm();
    bool found = false;
    try {
        account.Close();
        account.LoadByNro(CtaTipoFilter(), Typed);
        found = !account.IsEmpty();
    } catch (...) {
        Clear();
        throw;
    }
    // A number that is found is shown at once; otherwise the search dialog opens, and cancelling
    // it clears the frame. The change is fired in all three cases, but not when the lookup throws.
    if (found)
        DisplayCta();
    else if (SelectCta())
        loadChosen();
    else
        Clear();
    FireChange();
}

void TfrmCuenta::FocusEdit()
{
    if (CodeEdit()->isEnabled() && CodeEdit()->isVisible())
        CodeEdit()->setFocus();
}

void LookUpTypedCtas(const QList<QObject*>& Components)
{
    for (QObject* component : Components) {
        auto* picker = qobject_cast<TfrmCuenta*>(component);
        // isVisibleTo asks about the picker's place within its window, so a picker the dialog has
        // hidden is skipped even though its own window is open. Read-only pickers hold nothing
        // typed.
        if (picker && !picker->ReadOnly() && picker->isVisibleTo(picker->window()))
            picker->LookUpTypedCode();
    }
}

#include "moc_uFrameCuenta.cpp"
