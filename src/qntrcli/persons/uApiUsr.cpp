/*
 * Collects the data of a new web user, sends it to the server in one blocking call and shows the
 * answer. SetParams stores the caller's values, BeforeShow copies them to the edits along with a
 * proposed password, and generate() checks, locks, calls and unlocks. The busy flag that setLocked
 * keeps is what closeEvent reads, so buttons and window frame are blocked together. The name,
 * process, interface and client numbers go to the server as received, while the other values are
 * read back from the edits.
 */
#include "qntrcli/persons/uApiUsr.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <sodium.h>

QString ProposedWebPassword()
{
    // The 35 characters are ten digits and 25 letters, so an index runs from 0 to 34.
    static const QString alphabet = u"0123456789abcdefghijklmnopqrstuvxyz"_qs;
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and repeated calls are fine.
    if (sodium_init() < 0)
        throw Exception(u"No se puede iniciar el generador de números aleatorios."_qs);
    QString password;
    // randombytes_uniform gives each index the same chance, which a plain remainder of a random
    // number would not.
    for (int i = 0; i < 5; ++i)
        password += alphabet.at(int(randombytes_uniform(uint32_t(alphabet.size()))));
    return password;
}

TdlgApiUsr::TdlgApiUsr(QWidget* owner) : TBaseDialog(owner)
{
    m_acGenUsrWeb = CreateAction(u"acGenUsrWeb"_qs, u"Generar"_qs);
    m_acGenUsrWeb->SetOnExecute([this](TAction&) { generate(); });

    auto* layout = new QVBoxLayout(ClientArea());
    m_lbRzSoc = CreateComponent<TLabel>(u"lbRzSoc"_qs, QString(), ClientArea());
    QFont bold = m_lbRzSoc->font();
    bold.setBold(true);
    m_lbRzSoc->setFont(bold);
    layout->addWidget(m_lbRzSoc);

    auto* group = CreateComponent<TGroupBox>(u"gbUsuario"_qs, u" Datos del nuevo usuario "_qs, ClientArea());
    auto* form = new QFormLayout(group);
    // The label takes its component name from the edit's, "edDoc" giving "lbDoc". The optional
    // pointer hands the label back for a caption that changes later.
    auto addEdit = [&](const QString& name, const QString& caption, TLabel** label = nullptr) {
        auto* edit = CreateComponent<TTextEdit>(name, group);
        auto* captionLabel = CreateComponent<TLabel>(u"lb"_qs + name.mid(2), caption, group);
        form->addRow(captionLabel, edit);
        if (label)
            *label = captionLabel;
        return edit;
    };
    m_edUsrName = addEdit(u"edUsrName"_qs, u"Usuario :"_qs);
    m_edPsw = addEdit(u"edPsw"_qs, u"Contraseña :"_qs);
    m_edDoc = addEdit(u"edDoc"_qs, u"Nº Doc. :"_qs, &m_lbDoc);
    // The document can be seen but not typed over, which is why generate() does not check it for
    // being empty.
    m_edDoc->setReadOnly(true);
    m_edNroTel = addEdit(u"edNroTel"_qs, u"Nº Teléfono :"_qs);
    m_edMail = addEdit(u"edMail"_qs, u"E-mail :"_qs);
    m_btnGenerar = CreateComponent<TButton>(u"btnGenerar"_qs, group);
    m_btnGenerar->SetAction(m_acGenUsrWeb);
    form->addRow(QString(), m_btnGenerar);
    layout->addWidget(group);

    m_meLog = CreateComponent<TMemo>(u"meLog"_qs, ClientArea());
    m_meLog->setReadOnly(true);
    layout->addWidget(m_meLog, 1);

    m_sbStatus = new QStatusBar(ClientArea());
    m_sbStatus->setObjectName(u"sbStatus"_qs);
    m_sbStatus->setSizeGripEnabled(false);
    m_stIcon = new QLabel(m_sbStatus);
    m_stText = new QLabel(m_sbStatus);
    m_sbStatus->addWidget(m_stIcon);
    m_sbStatus->addWidget(m_stText, 1);
    layout->addWidget(m_sbStatus);
    resize(420, 420);
}

void TdlgApiUsr::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
}

// Parameters are read by position, so the order must match the caller's. The defaults are -1 for
// numbers and empty text for strings.
void TdlgApiUsr::SetParams(const Variant& Params)
{
    m_prcId = GetParam(Params, 0, -1).toInt();
    m_rzSoc = GetParam(Params, 1, QString()).toString();
    m_usrName = GetParam(Params, 2, QString()).toString();
    m_sexoId = GetParam(Params, 3, -1).toInt();
    m_nroTel = GetParam(Params, 4, QString()).toString();
    m_mail = GetParam(Params, 5, QString()).toString();
    m_doc = GetParam(Params, 6, QString()).toString();
    m_apiId = GetParam(Params, 7, -1).toInt();
    m_cliId = GetParam(Params, 8, -1).toInt();
}

void TdlgApiUsr::BeforeShow()
{
    TBaseDialog::BeforeShow();
    m_edPsw->setText(ProposedWebPassword());
    SetCaption(u"Crear Usuario Web"_qs);
    // Only SEXO_ID 1 changes the caption; other values, the default -1 included, keep "Nº Doc. :".
    if (m_sexoId == 1)
        m_lbDoc->setText(u"C.U.I.T."_qs);
    m_lbRzSoc->setText(m_rzSoc);
    m_edUsrName->setText(m_usrName);
    m_edDoc->setText(m_doc);
    m_edNroTel->setText(m_nroTel);
    m_edMail->setText(m_mail);
}

QString TdlgApiUsr::StatusText() const { return m_stText->text(); }

void TdlgApiUsr::setStatus(const QString& text, bool busy)
{
    m_stIcon->setPixmap(busy ? style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16) : QPixmap());
    m_stText->setText(text);
}

// While the server works the window cannot be closed, as Cancel cannot be pressed.
void TdlgApiUsr::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    TBaseDialog::closeEvent(event);
}

// The two flags are separate because a created user leaves the edits and "Generar" disabled while
// OK and Cancel come back. The busy state follows the buttons, so the window can be closed exactly
// when they can be pressed.
void TdlgApiUsr::setLocked(bool editsLocked, bool buttonsLocked)
{
    for (TTextEdit* edit : {m_edUsrName, m_edPsw, m_edNroTel, m_edMail})
        edit->setEnabled(!editsLocked);
    m_acGenUsrWeb->SetEnabled(!editsLocked);
    acOk()->SetEnabled(!buttonsLocked);
    acCancel()->SetEnabled(!buttonsLocked);
    m_busy = buttonsLocked;
}

// The log is cleared even when the user then declines. The required fields are checked after the
// confirmation but before anything is locked, so a missing one leaves the controls usable, with
// the focus on the first empty edit.
void TdlgApiUsr::generate()
{
    m_meLog->clear();
    if (AskConfirm(u"¿Confirma que desea crear el usuario con los parámetros actuales?"_qs) != mrYes)
        return;
    const QList<QPair<TTextEdit*, QString>> required{
        {m_edUsrName, u"Debe ingresar el usuario."_qs},
        {m_edPsw, u"Debe ingresar la contraseña."_qs},
        {m_edNroTel, u"Debe ingresar el número de teléfono."_qs},
        {m_edMail, u"Debe ingresar el e-mail."_qs},
    };
    for (const auto& [edit, message] : required) {
        if (edit->text().trimmed().isEmpty()) {
            edit->setFocus();
            RaiseCliError(message);
        }
    }
    const QString user = m_edUsrName->text().trimmed();
    // Locking must come before processEvents below, which may deliver a waiting click or close
    // request: the disabled action and the busy flag stop a second creation or a closed dialog.
    setLocked(true, true);
    try {
        setStatus(u"Usuario Web [%1]: enviando datos y esperando respuesta..."_qs.arg(user), true);
        // Lets the status line be painted, since the call that follows holds the thread until the
        // server answers.
        QCoreApplication::processEvents();
        const Variant reply = PersonsModules::MDU().CreateApiUsr(
            m_prcId, user, m_edPsw->text().trimmed(), m_edDoc->text().trimmed(), m_rzSoc, m_apiId, m_cliId,
            m_edNroTel->text().trimmed(), m_edMail->text().trimmed());
        setStatus(QString(), false);
        // The reply holds the outcome at 0 and a text at 1, and the text goes to the log whether
        // or not the user was created.
        const bool created = reply[0].toBool();
        if (created)
            MsgInfo(u"Usuario creado correctamente."_qs);
        else
            MsgError(u"El usuario no se ha creado"_qs);
        m_meLog->setPlainText(reply[1].toString());
        // A refusal unlocks the edits so that the data can be corrected and sent again; a success
        // keeps them locked.
        setLocked(created, false);
    } catch (const Exception& error) {
        // A failed call clears the status and unlocks everything before the message appears, so
        // the user can retry or leave.
        setStatus(QString(), false);
        setLocked(false, false);
        MsgWarning(error.message());
    }
}

#include "moc_uApiUsr.cpp"
