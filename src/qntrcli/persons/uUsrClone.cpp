/*
 * Collects the data for a new user copied from an existing one and asks the users module to create
 * it. ExecuteForUser passes the source's id and name, SetParams stores them, and BeforeShow resets
 * the editors and ticks from them at each showing. The OK action confirms, validates and calls
 * CloneUsr, with the ticks sent as a list of booleans by position. The dialog closes with mrOk
 * once a positive id comes back.
 */
#include "qntrcli/persons/uUsrClone.h"

#include "common/Exceptions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>

TdlgUsrClone::TdlgUsrClone(QWidget* owner)
    : TBaseDialog(owner)
{
    auto* layout = new QFormLayout(ClientArea());
    lbUsuario = CreateComponent<TLabel>(QStringLiteral("lbUsuario"), QString(), ClientArea());
    layout->addRow(lbUsuario);
    // Makes a named editor and its caption row in one step; captions are read as UTF-8 for texts
    // such as "Contraseña".
    const auto edit = [&](const char* name, const char* caption) {
        auto* editor = CreateComponent<TTextEdit>(QString::fromLatin1(name), ClientArea());
        layout->addRow(QString::fromUtf8(caption), editor);
        return editor;
    };
    edUsrName = edit("edUsrName", "Usuario :");
    edUsrName->setMaxLength(50);
    edPassword = edit("edPassword", "Contraseña :");
    edPassword->setMaxLength(32);
    edApellido = edit("edApellido", "Apellido :");
    edApellido->setMaxLength(30);
    edNombre = edit("edNombre", "Nombre :");
    edNombre->setMaxLength(40);
    edMail = edit("edMail", "E-Mail :");
    edMail->setMaxLength(254);

    auto* options = new QGroupBox(QStringLiteral(" Copiar "), ClientArea());
    auto* grid = new QGridLayout(options);
    const auto check = [&](const char* name, const char* caption, int row, int column) {
        auto* box = CreateComponent<TCheckBox>(QString::fromLatin1(name), options);
        box->setText(QString::fromUtf8(caption));
        grid->addWidget(box, row, column);
        return box;
    };
    chkSucursales = check("chkSucursales", "Sucursales", 0, 0);
    chkCuentas = check("chkCuentas", "Cuentas", 1, 0);
    chkTalonarios = check("chkTalonarios", "Talonarios", 2, 0);
    chkReportes = check("chkReportes", "Incluir reportes", 3, 0);
    chkDepositos = check("chkDepositos", "Depósitos", 0, 1);
    chkAlertas = check("chkAlertas", "Alertas", 1, 1);
    chkGrupos = check("chkGrupos", "Permisos (grupos asignados)", 2, 1);
    layout->addRow(options);
    // The reports come only with their books.
    connect(chkTalonarios, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!ticked)
            chkReportes->setChecked(false);
        // The box is cleared before it is disabled, so Options cannot send a reports tick that the
        // user is no longer able to remove.
        chkReportes->setEnabled(ticked);
    });
    acOk()->SetOnExecute([this](TAction&) { acOkExecute(); });
}

int TdlgUsrClone::ExecuteForUser(int UsrID, const QString& UsrName)
{
    // The array positions match SetParams: [0] the id, [1] the name.
    return Execute<TdlgUsrClone>({UsrID, UsrName});
}

void TdlgUsrClone::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Parámetros de copia"));
}

void TdlgUsrClone::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    m_usrID = GetParam(Params, 0, -1).toInt();
    m_usrName = GetParam(Params, 1, QString()).toString();
}

void TdlgUsrClone::BeforeShow()
{
    TBaseDialog::BeforeShow();
    lbUsuario->setText(QStringLiteral("Usuario a clonar: %1").arg(m_usrName));
    // The suggestion for a source called "ana" is "ana-Copia", which the user may change.
    edUsrName->setText(m_usrName + QStringLiteral("-Copia"));
    // The proposed password is the server's setting.
    edPassword->setText(PersonsModules::MDU().GetClonePassword());
    for (TTextEdit* editor : {edApellido, edNombre, edMail})
        editor->clear();
    for (TCheckBox* box :
         {chkSucursales, chkCuentas, chkTalonarios, chkReportes, chkDepositos, chkAlertas, chkGrupos}) {
        // Each showing starts with everything ticked. Enabling matters for chkReportes, which an
        // earlier untick of chkTalonarios may have left disabled.
        box->setChecked(true);
        box->setEnabled(true);
    }
}

QList<bool> TdlgUsrClone::Options() const
{
    QList<bool> options;
    // The positions are 0 branches, 1 accounts, 2 books, 3 reports, 4 deposits, 5 alerts, 6
    // groups. CloneUsr gets bare booleans, so a change of order here would copy the wrong things
    // with no error. The order runs down the first column of the group box, then down the second.
    for (const TCheckBox* box :
         {chkSucursales, chkCuentas, chkTalonarios, chkReportes, chkDepositos, chkAlertas, chkGrupos})
        options.append(box->isChecked());
    return options;
}

// Every refusal is shown and leaves the dialog open with what was typed.
void TdlgUsrClone::acOkExecute()
{
    // The question comes before the field checks; any answer but yes leaves the dialog open and
    // unchanged.
    if (AskConfirm(QStringLiteral("¿Confirma que desea clonar el usuario: %1 con los parámetros actuales?").arg(m_usrName))
        != mrYes)
        return;
    try {
        if (edUsrName->text().trimmed().isEmpty()) {
            TrySetFocus(edUsrName);
            // Thrown to reach the catch below, which shows the text, so local checks and errors
            // from the call share one way out.
            throw Exception(QStringLiteral("Antes debe ingresar el usuario."));
        }
        if (edPassword->text().trimmed().isEmpty()) {
            TrySetFocus(edPassword);
            throw Exception(QStringLiteral("Antes debe ingresar la contraseña."));
        }
        // The user name goes trimmed, while the password goes exactly as typed: spaces around it
        // are kept, though one made of spaces alone was refused above.
        const int created =
            PersonsModules::MDU().CloneUsr(m_usrID, edUsrName->text().trimmed(), edPassword->text(),
                                           edApellido->text(), edNombre->text(), edMail->text(), Options());
        if (created > 0) {
            MsgInfo(QStringLiteral("Usuario clonado correctamente. Consultar [UsrID = %1]").arg(created));
            SetModalResult(mrOk);
        }
    } catch (const Exception& error) {
        MsgWarning(error.message());
    }
}

#include "moc_uUsrClone.cpp"
