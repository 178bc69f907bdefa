/*
 * Assigns a cash or bank account to the user and settles which account is the default of its root.
 * The radio buttons pick the root, which filters the account frame, and PostData copies the
 * frame's account into the row. Once the row is posted, SetDefectoUnicoPorRaiz adjusts the default
 * flags across the dataset. The frame can be null, so the code tests for it before using it.
 */
#include "qntrcli/persons/uUsuarioPcCta.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsModules.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace UsuarioPcCtaUnit {

// These values are stored in CTA_TIPO_RAIZ_ID and also passed to the frame as its filter, so
// changing them would misread existing rows.
constexpr int CashRoot = 1;
constexpr int BankRoot = 2;

} // namespace UsuarioPcCtaUnit

TdlgUsuarioPcCta::TdlgUsuarioPcCta(QWidget* owner)
    : TdlgUsuarioPcAssignment(PersonsModules::MDU().tbPcUsrCta, QStringLiteral("dsPcUsrCta"), owner)
{
    auto* roots = new QHBoxLayout;
    rbCaja = new QRadioButton(QStringLiteral("&Caja"), ClientArea());
    rbCaja->setObjectName(QStringLiteral("rbCaja"));
    rbBanco = new QRadioButton(QStringLiteral("&Banco"), ClientArea());
    rbBanco->setObjectName(QStringLiteral("rbBanco"));
    roots->addWidget(rbCaja);
    roots->addWidget(rbBanco);
    roots->addStretch();
    Form()->addRow(roots);
    frmCuenta = CreateCuentaFrame(ClientArea(), QStringLiteral("frmCuenta"));
    if (frmCuenta) {
        // The administrator assigns accounts the user may not operate yet.
        frmCuenta->SetCheckPerm(false);
        Form()->addRow(frmCuenta);
        // Switching buttons fires toggled twice, false for the one left and true for the one
        // chosen. Testing ticked sets the filter once per switch.
        const auto filter = [this](bool ticked) {
            if (ticked)
                frmCuenta->SetCtaTipoFilter(root());
        };
        connect(rbCaja, &QRadioButton::toggled, this, filter);
        connect(rbBanco, &QRadioButton::toggled, this, filter);
    }
    AddComputer();
    AddDefault(QStringLiteral(" Predeterminada   "));
}

void TdlgUsuarioPcCta::FormCreate()
{
    TdlgUsuarioPcAssignment::FormCreate();
    SetCaption(QStringLiteral("Cuentas"));
}

// With neither button ticked the answer is cash, which agrees with the filter InitForm sets.
int TdlgUsuarioPcCta::root() const
{
    return rbBanco->isChecked() ? UsuarioPcCtaUnit::BankRoot : UsuarioPcCtaUnit::CashRoot;
}

void TdlgUsuarioPcCta::InitForm()
{
    TdlgUsuarioPcAssignment::InitForm();
    if (frmCuenta)
        frmCuenta->SetCtaTipoFilter(UsuarioPcCtaUnit::CashRoot);
}

void TdlgUsuarioPcCta::BeforeShow()
{
    TdlgUsuarioPcAssignment::BeforeShow();
    if (Mode() == dmInsert) {
        rbCaja->setChecked(true);
        return;
    }
    const TClientDataSet& row = *DataSet();
    // Any root id other than 1 shows as Banco.
    const bool cash = row.FieldByName(QStringLiteral("CTA_TIPO_RAIZ_ID"))->AsInteger() == UsuarioPcCtaUnit::CashRoot;
    (cash ? rbCaja : rbBanco)->setChecked(true);
    if (frmCuenta) {
        // The root button is ticked first so that the frame is filtered to the row's root before
        // it gets the account. The account is then locked, because duplicates are checked only on
        // insert.
        frmCuenta->SetCtaID(row.FieldByName(QStringLiteral("CTA_ID"))->AsInteger());
        frmCuenta->SetReadOnly(true);
    }
    // PostData writes the root from these buttons, so switching them would give the same account a
    // different root.
    rbCaja->setEnabled(false);
    rbBanco->setEnabled(false);
}

void TdlgUsuarioPcCta::PostData()
{
    if (!frmCuenta || frmCuenta->IsEmpty())
        throw ECliError(QStringLiteral("Antes debe seleccionar una cuenta."));
    TClientDataSet& row = *DataSet();
    const int account = frmCuenta->CtaID();
    const QString rootName = root() == UsuarioPcCtaUnit::CashRoot ? QStringLiteral("Caja") : QStringLiteral("Banco");
    row.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(account);
    row.FieldByName(QStringLiteral("CUENTA"))->SetAsString(frmCuenta->Cuenta());
    row.FieldByName(QStringLiteral("NRO_CTA"))->SetAsString(frmCuenta->NroCta());
    row.FieldByName(QStringLiteral("CTA_TIPO"))->SetAsString(rootName);
    row.FieldByName(QStringLiteral("CTA_TIPO_RAIZ_ID"))->SetAsInteger(root());
    row.FieldByName(QStringLiteral("CTA_TIPO_RAIZ_DSCR"))->SetAsString(rootName);
    // The computer plays no part in the search: an account already assigned at one computer is
    // refused for another.
    CheckNotAssigned(QStringLiteral("CTA_ID"), account,
                     QStringLiteral("La cuenta [%1] ya ha sido asignada al usuario").arg(frmCuenta->Cuenta()));
    CopyComputer();
    TdlgUsuarioPcAssignment::PostData();
    // This must follow the post, because it walks the dataset, edits other rows and takes the
    // current row as the one just posted.
    SetDefectoUnicoPorRaiz(row);
}

// Works only among rows with the root of the current row. If that row is a default, the others
// lose the flag; if no row has it, the current row receives it. For example, a first cash account
// posted with N becomes S, and a second one posted with S turns the first back to N.
void SetDefectoUnicoPorRaiz(TClientDataSet& Accounts)
{
    // The key identifies the posted row during the walk and brings the cursor back to it
    // afterwards, so it must be unique among the rows.
    const Variant posted = Accounts.FieldByName(QStringLiteral("PC_USR_CTA_ID"))->Value();
    const int root = Accounts.FieldByName(QStringLiteral("CTA_TIPO_RAIZ_ID"))->AsInteger();
    const bool isDefault = Accounts.FieldByName(QStringLiteral("DEFECTO"))->AsString() == u"S";
    bool otherDefault = false;
    Accounts.DisableControls();
    for (Accounts.First(); !Accounts.Eof(); Accounts.Next()) {
        if (Accounts.FieldByName(QStringLiteral("CTA_TIPO_RAIZ_ID"))->AsInteger() != root
            || Accounts.FieldByName(QStringLiteral("PC_USR_CTA_ID"))->Value() == posted)
            continue;
        const bool rowDefault = Accounts.FieldByName(QStringLiteral("DEFECTO"))->AsString() == u"S";
        if (isDefault && rowDefault) {
            Accounts.Edit();
            Accounts.FieldByName(QStringLiteral("DEFECTO"))->SetAsString(QStringLiteral("N"));
            Accounts.Post();
        }
        otherDefault = otherDefault || rowDefault;
    }
    // The walk ends past the last row, so the cursor has to return before the edit below, which
    // would otherwise not reach the posted row.
    Accounts.Locate(QStringLiteral("PC_USR_CTA_ID"), posted);
    // Unticking the only default of a root is therefore undone. A default bank account does not
    // count for a cash one, since the walk skips other roots.
    if (!isDefault && !otherDefault) {
        Accounts.Edit();
        Accounts.FieldByName(QStringLiteral("DEFECTO"))->SetAsString(QStringLiteral("S"));
        Accounts.Post();
    }
    Accounts.EnableControls();
}

#include "moc_uUsuarioPcCta.cpp"
