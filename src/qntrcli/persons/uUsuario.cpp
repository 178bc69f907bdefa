/*
 * Edits one user: personal data, photo, group permissions, and the branches, accounts, books,
 * deposits and alerts assigned to him. The rows live in the shared users module, and RunUsuario
 * must open the user record before the dialog starts. InitForm and BeforeShow load groups and
 * photo; the row actions work on the dataset of the active tab and keep the user posted while a
 * row dialog runs. On saving, PostData writes ticks and photo into the datasets, and ApplyData
 * sends them to the server, followed by a password reset if one was asked for.
 */
#include "qntrcli/persons/uUsuario.h"

#include "common/CliError.h"
#include "common/qnBitsMngr.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/core/OpenPictureDialog.h"
#include "qntrcli/core/uDMI.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonPhoto.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uUsuarioPcAlert.h"
#include "qntrcli/persons/uUsuarioPcCta.h"
#include "qntrcli/persons/uUsuarioPcDep.h"
#include "qntrcli/persons/uUsuarioPcTal.h"
#include "qntrcli/persons/uUsuarioSuc.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace UsuarioUnit {

// The photo of a user is the image of business object 8.
constexpr int UserBzoID = 8;

TMDU& mdu()
{
    return PersonsModules::MDU();
}

TField* field(TClientDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QString::fromLatin1(Name));
}

} // namespace UsuarioUnit

TdlgUsuario::TdlgUsuario(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsUsuario(BoundControls::SourceOf(*this, QStringLiteral("dsUsuario"), UsuarioUnit::mdu().tbUsuario))
    , dsUsrSuc(BoundControls::SourceOf(*this, QStringLiteral("dsUsrSuc"), UsuarioUnit::mdu().tbUsrSuc))
    , dsPcUsrCta(BoundControls::SourceOf(*this, QStringLiteral("dsPcUsrCta"), UsuarioUnit::mdu().tbPcUsrCta))
    , dsPcUsrTal(BoundControls::SourceOf(*this, QStringLiteral("dsPcUsrTal"), UsuarioUnit::mdu().tbPcUsrTal))
    , dsPcUsrDep(BoundControls::SourceOf(*this, QStringLiteral("dsPcUsrDep"), UsuarioUnit::mdu().tbPcUsrDep))
    , dsPcUsrAlert(BoundControls::SourceOf(*this, QStringLiteral("dsPcUsrAlert"), UsuarioUnit::mdu().tbPcUsrAlert))
    , dsGrupos(BoundControls::SourceOf(*this, QStringLiteral("dsGrupos"), UsuarioUnit::mdu().tbGrupos))
    , dsUsrImagen(BoundControls::SourceOf(*this, QStringLiteral("dsUsrImagen"), UsuarioUnit::mdu().tbUsrImagen))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
    , acChgPsw(CreateAction(QStringLiteral("acChgPsw"), QStringLiteral("Resetear contraseña")))
{
    using namespace BoundControls;
    auto* layout = new QVBoxLayout(ClientArea());
    auto* top = new QGridLayout;
    edUsrName = Bound<TDBTextEdit>(*this, QStringLiteral("edUsrName"), ClientArea(), dsUsuario, "USR_NAME");
    top->addWidget(new TLabel(QStringLiteral("Usuario :"), ClientArea()), 0, 0);
    top->addWidget(edUsrName, 0, 1);
    edPassword = Bound<TDBTextEdit>(*this, QStringLiteral("edPassword"), ClientArea(), dsUsuario, "PSW");
    edPassword->SetPasswordChars(true);
    top->addWidget(new TLabel(QStringLiteral("Contraseña :"), ClientArea()), 1, 0);
    top->addWidget(edPassword, 1, 1);
    btnChgUsrPsw = new QToolButton(ClientArea());
    btnChgUsrPsw->setObjectName(QStringLiteral("btnChgUsrPsw"));
    btnChgUsrPsw->setDefaultAction(acChgPsw);
    acChgPsw->SetHint(QStringLiteral("Resetear contraseña (sólo Administrador)"));
    top->addWidget(btnChgUsrPsw, 1, 2);
    // Not bound to a field: BeforeShow fills it and PostData compares it with edPassword.
    edConfirm = CreateComponent<TTextEdit>(QStringLiteral("edConfirm"), ClientArea());
    edConfirm->SetPasswordChars(true);
    edConfirm->setMaxLength(32);
    top->addWidget(new TLabel(QStringLiteral("Confirmar :"), ClientArea()), 2, 0);
    top->addWidget(edConfirm, 2, 1);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    // The buttons carry the shared actions, so a button, its shortcut and its enabled state stay
    // in step.
    for (TAction* action : {acInsert, acEdit, acDelete}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    pcUsuario = CreateComponent<TPageControl>(QStringLiteral("pcUsuario"), ClientArea());
    // The dialog opens wide enough to show every tab, "Grupos" included.
    pcUsuario->setUsesScrollButtons(false);
    layout->addWidget(pcUsuario);
    buildDataPage();
    // Each call also stores the new tab in its ts member, which activeRows and the row actions
    // later compare with the active page.
    grdSucursales = addListPage(tsSucursales, QStringLiteral("tsSucursales"), QStringLiteral("Sucursales"), dsUsrSuc,
                                {{"DEFECTO", "Predet."}, {"NRO_SUC", "Nº Suc."}, {"SUCURSAL", "Sucursal"},
                                 {"DOMICILIO", "Domicilio"}, {"LOCALIDAD", "Localidad"}});
    grdCuentas = addListPage(tsCuentas, QStringLiteral("tsCuentas"), QStringLiteral("Cuentas"), dsPcUsrCta,
                             {{"DEFECTO", "Predet."}, {"sCtaTipoDscrFull", "Tipo Cuenta"}, {"NRO_CTA", "Nº Cuenta"},
                              {"CUENTA", "Cuenta"}, {"CTA_ESTADO", "Estado"}, {"PC_NOMBRE", "PC"}});
    grdTalonarios = addListPage(tsTalonarios, QStringLiteral("tsTalonarios"), QStringLiteral("Talonarios"),
                                dsPcUsrTal,
                                {{"DEFECTO", "Predet."}, {"Dscr_tal_full", "Talonario"}, {"CBTE_DSCR", "Comprobante"},
                                 {"PC_NOMBRE", "PC"}});
    grdDepositos = addListPage(tsDepositos, QStringLiteral("tsDepositos"), QStringLiteral("Depósitos"), dsPcUsrDep,
                               {{"DEFECTO", "Predeterminado"}, {"DEP_ID", "Id."}, {"DEP_DSCR", "Depósito"},
                                {"DEP_CLASIF", "Clasificación"}, {"DepPerfil", "Perfil"}, {"PC_NOMBRE", "PC"}});
    grdAlertas = addListPage(tsAlertas, QStringLiteral("tsAlertas"), QStringLiteral("Alertas"), dsPcUsrAlert,
                             {{"ENABLED", "Habilitada"}, {"DESCRIPCION", "Alerta"}, {"PRIORIDAD", "Prioridad"},
                              {"PC_NOMBRE", "PC"}});
    // This tab has no entry in activeRows, so add, edit and delete are disabled on it; groups are
    // only ticked or unticked.
    grdGrupos = addListPage(tsGrupos, QStringLiteral("tsGrupos"), QStringLiteral("Grupos"), dsGrupos,
                            {{"SELEC", "Sel."}, {"GRUPO", "Grupo"}});
    // Closed branches are struck out: closed before the server's date.
    grdSucursales->DataController()->SetCellStyle([](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        const TField* closing = row.FieldByName(QStringLiteral("FEC_BAJA"));
        // Times of day are cut off on both sides. With server day 100, a branch closed on day 99
        // is struck out and one closing on day 100 is not; a null date means still open.
        if (!closing->IsNull() && closing->AsDateTime().datePart() < MD().GetServerDate().datePart())
            style.strikeOut = true;
    });

    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Adding needs a tab with a row dataset but not an existing row, unlike editing and deleting
    // below.
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && activeRows()); });
    acEdit->SetOnUpdate([this](TAction& action) {
        TFBClientDataSet* rows = activeRows();
        action.SetEnabled(Mode() != dmView && rows && rows->Active() && !rows->IsEmpty());
    });
    acDelete->SetOnUpdate([this](TAction& action) {
        TFBClientDataSet* rows = activeRows();
        action.SetEnabled(Mode() != dmView && rows && rows->Active() && !rows->IsEmpty());
    });
    acInsert->SetOnExecute([this](TAction&) { insertRow(); });
    acEdit->SetOnExecute([this](TAction&) { editRow(); });
    acDelete->SetOnExecute([this](TAction&) { deleteRow(); });
    acChgPsw->SetOnUpdate([this](TAction& action) {
        // Resetting applies to a stored user, so insert mode disables it as well as view mode.
        action.SetEnabled(Mode() == dmEdit && ::UserSession().IsUserAdmin());
    });
    acChgPsw->SetOnExecute([this](TAction&) { ResetPassword(); });
}

void TdlgUsuario::buildDataPage()
{
    using namespace BoundControls;
    tsDatos = CreateComponent<TTabSheet>(QStringLiteral("tsDatos"), pcUsuario, QStringLiteral("Datos"));
    auto* page = new QHBoxLayout(tsDatos);
    auto* form = new QFormLayout;
    edApellido = Bound<TDBTextEdit>(*this, QStringLiteral("edApellido"), tsDatos, dsUsuario, "APELLIDO");
    form->addRow(QStringLiteral("Apellido :"), edApellido);
    form->addRow(QStringLiteral("Nombre :"),
                 Bound<TDBTextEdit>(*this, QStringLiteral("edNombre"), tsDatos, dsUsuario, "NOMBRE"));
    form->addRow(QStringLiteral("E-Mail :"), Bound<TDBTextEdit>(*this, QStringLiteral("edMail"), tsDatos, dsUsuario, "MAIL"));
    form->addRow(QStringLiteral("Activo hasta :"),
                 Bound<TDBDateEdit>(*this, QStringLiteral("edFecAnulado"), tsDatos, dsUsuario, "FEC_ANULADO"));
    auto* alerts = Bound<TDBCheckBox>(*this, QStringLiteral("chkAlerts"), tsDatos, dsUsuario, "ALERTS_ON_LOGIN");
    form->addRow(QStringLiteral("Activar alertas :"), alerts);
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(Bound<TDBSpinEdit>(*this, QStringLiteral("edTimeOut"), tsDatos, dsUsuario, "SESSION_TIMEOUT"));
    timeout->addWidget(new TLabel(QStringLiteral("segundos"), tsDatos));
    form->addRow(QStringLiteral("Tiempo inactividad :"), timeout);
    page->addLayout(form);
    // The picture is bound to the image dataset, not to the user record, so it is opened, posted
    // and sent alongside the user.
    imgFoto = Bound<TDBImage>(*this, QStringLiteral("imgFoto"), tsDatos, dsUsrImagen, "IMAGEN");
    imgFoto->setMinimumSize(120, 140);
    // The photo row is open for the whole dialog: loading or clearing only
    // changes its picture, and a cleared one is deleted on saving.
    imgFoto->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(imgFoto->addAction(QStringLiteral("Cargar...")), &QAction::triggered, this, [this] {
        // The mode is tested first, so in view mode the file dialog does not even appear.
        if (Mode() != dmView && DMI().iPictureDialog->Execute(this))
            imgFoto->LoadPicture(PersonPhoto::JpegFromFile(DMI().iPictureDialog->FileName()));
    });
    connect(imgFoto->addAction(QStringLiteral("Borrar")), &QAction::triggered, this, [this] {
        if (Mode() != dmView)
            imgFoto->ClearPicture();
    });
    page->addWidget(imgFoto);
}

// Builds one tab with a grid on the given source, returns the grid and sets the caller's page
// pointer through the reference. Columns appear in the order of the list, each pair being a field
// name and its title.
GridTableView* TdlgUsuario::addListPage(TTabSheet*& page, const QString& name, const QString& caption,
                                        TDataSource* source,
                                        std::initializer_list<std::pair<const char*, const char*>> columns)
{
    page = CreateComponent<TTabSheet>(name, pcUsuario, caption);
    auto* layout = new QVBoxLayout(page);
    // The grid's name comes from the tab's: "tsCuentas" loses its first two letters and becomes
    // "grdCuentas".
    auto* grid = CreateComponent<GridTableView>(QStringLiteral("grd") + name.mid(2), page);
    grid->SetDataSource(source);
    for (const auto& [fieldName, title] : columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(fieldName);
        column.caption = QString::fromUtf8(title);
        // These three fields are shown as check boxes; they hold "S" where set, as the code for
        // DEFECTO and SELEC below relies on.
        const bool flag = column.fieldName == u"DEFECTO" || column.fieldName == u"ENABLED"
                          || column.fieldName == u"SELEC";
        column.checkColumn = flag;
        // Only the group ticks are edited in place.
        column.editable = column.fieldName == u"SELEC";
        grid->AddColumn(column);
    }
    layout->addWidget(grid);
    return grid;
}

void TdlgUsuario::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Usuario"));
    SetDataSet(UsuarioUnit::mdu().tbUsuario);
    SetApplyChanges(true);
    // Whether the button is seen depends on the session's user alone; whether it is enabled also
    // depends on the mode, through the action's update handler.
    btnChgUsrPsw->setVisible(::UserSession().IsUserAdmin());
    SetTabCaptionNumbers(pcUsuario, 0);
}

void TdlgUsuario::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Slot [2] is the reset request that RunUsuario passes as 1 or 0. Here the flag is just a
    // wish; BeforeShow clears it and ResetPassword sets it again if the reset is allowed.
    m_resetPassword = GetParam(Params, 2, 0).toInt() == 1;
}

void TdlgUsuario::InitForm()
{
    // BeforeShow ticks these rows and storeGroups reads them back, so the list must be open from
    // here until AfterShow closes it.
    UsuarioUnit::mdu().tbGrupos->Open();
    TDataBaseDialog::InitForm();
}

// Loads the user's photo row and leaves it in insert or edit state, so the picture can be changed
// at once. It needs m_usrID, which BeforeShow sets just before.
void TdlgUsuario::openPhoto()
{
    TFBClientDataSet* photo = UsuarioUnit::mdu().tbUsrImagen;
    // Closed first so that the new parameters take effect on opening, rather than leaving the
    // previous user's photo in place.
    photo->Close();
    photo->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(UsuarioUnit::UserBzoID);
    photo->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(m_usrID);
    photo->Open();
    // A user without a photo gets a blank pending row; storePhoto later either fills in its keys
    // and posts it or drops it.
    if (photo->IsEmpty())
        photo->Append();
    else
        photo->Edit();
}

void TdlgUsuario::BeforeShow()
{
    using UsuarioUnit::field;
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet* user = UsuarioUnit::mdu().tbUsuario;
    // Read before openPhoto and ResetPassword, which both use it.
    m_usrID = field(user, "USR_ID")->AsInteger();
    openPhoto();
    // A new user has no stored groups to show, and his name and password must stay editable, so
    // insert mode skips this whole block.
    if (Mode() != dmInsert) {
        const TField* stored = field(user, "GRUPOS");
        // A null GRUPOS counts as no groups at all, and each row is then written as "N".
        const TGroupSet groups = stored->IsNull() ? TGroupSet{} : StrToFlags(stored->AsBytes());
        TFBClientDataSet* rows = UsuarioUnit::mdu().tbGrupos;
        // Spreads the bit set over the list: each row looks up the bit numbered by its GRP_POS.
        // With bits 1 and 3 set, the rows at positions 1 and 3 get "S" and the others "N".
        // storeGroups does the reverse on saving.
        for (rows->First(); !rows->Eof(); rows->Next()) {
            rows->Edit();
            field(rows, "SELEC")->SetAsString(BitIsActive(groups, field(rows, "GRP_POS")->AsInteger())
                                                  ? QStringLiteral("S")
                                                  : QStringLiteral("N"));
            rows->Post();
        }
        rows->First();
        for (QWidget* editor : std::initializer_list<QWidget*>{edUsrName, edPassword, edConfirm})
            editor->setEnabled(false);
        // The first field left to type in; the reset button beside the
        // password would take the focus, and Enter does not move on from it.
        TrySetFocus(edApellido);
    }
    // Both fields start equal, so a user saved without touching the password passes the comparison
    // in PostData.
    edConfirm->setText(edPassword->text());
    if (m_resetPassword) {
        // Cleared before the call because ResetPassword may return early or throw. The flag then
        // stays false, and ApplyData sends no password.
        m_resetPassword = false;
        ResetPassword();
    }
}

void TdlgUsuario::AfterShow()
{
    TDataBaseDialog::AfterShow();
    UsuarioUnit::mdu().tbGrupos->Close();
    UsuarioUnit::mdu().tbUsrImagen->Close();
}

// Opens the two password fields for a new value and marks the dialog so that ApplyData sends it.
// Nothing is changed on the server until the dialog is saved. It runs from the action and, when
// the caller asked for it, from BeforeShow.
void TdlgUsuario::ResetPassword()
{
    // Checked again here because the call from BeforeShow does not pass through the action's
    // enabled state.
    if (Mode() != dmEdit || !::UserSession().IsUserAdmin())
        return;
    if (!::UserSession().IsSysAdmin()) {
        TGroupSet groups{};
        // The groups are asked for by user id instead of being taken from the ticks on screen,
        // which may have been changed and not saved. A user with bit 1 active can be reset by a
        // system administrator and by no other administrator.
        UsuarioUnit::mdu().GetUsrGrupos(m_usrID, groups);
        if (BitIsActive(groups, 1))
            throw ECliError(QStringLiteral("No tiene permiso para resetear la contraseña de este usuario."));
    }
    // From here on the flag means that a reset is to be sent. It is set after the checks, so a
    // refused request leaves no trace.
    m_resetPassword = true;
    edPassword->setEnabled(true);
    edConfirm->setEnabled(true);
    // The characters are shown while the new password is typed, as the administrator is setting it
    // for someone else to use.
    edPassword->SetPasswordChars(false);
    edConfirm->SetPasswordChars(false);
    // Both are emptied, so the old content is neither shown nor matched against the new password.
    edPassword->clear();
    edConfirm->clear();
    TrySetFocus(edPassword);
}

// Maps the active tab to its row dataset. The data and group tabs give null, which the update
// handlers take as disabled and deleteRow as nothing to do.
TFBClientDataSet* TdlgUsuario::activeRows() const
{
    TMDU& module = UsuarioUnit::mdu();
    const TTabSheet* page = pcUsuario->ActivePage();
    if (page == tsSucursales)
        return module.tbUsrSuc;
    if (page == tsCuentas)
        return module.tbPcUsrCta;
    if (page == tsTalonarios)
        return module.tbPcUsrTal;
    if (page == tsDepositos)
        return module.tbPcUsrDep;
    if (page == tsAlertas)
        return module.tbPcUsrAlert;
    return nullptr;
}

void TdlgUsuario::insertRow()
{
    const TTabSheet* page = pcUsuario->ActivePage();
    // The rows hang from the user: a new user is posted before his first row.
    TFBClientDataSet* user = UsuarioUnit::mdu().tbUsuario;
    if (user->IsEditing())
        user->Post();
    if (page == tsSucursales)
        ExecuteInsert<TdlgUsuarioSuc>(false);
    else if (page == tsCuentas)
        ExecuteInsert<TdlgUsuarioPcCta>(false);
    else if (page == tsTalonarios)
        ExecuteInsert<TdlgUsuarioPcTal>(false);
    else if (page == tsDepositos)
        ExecuteInsert<TdlgUsuarioPcDep>(false);
    else if (page == tsAlertas)
        ExecuteInsert<TdlgUsuarioPcAlert>(false);
    // Back to edit state after the row dialog, whatever its outcome, so the bound fields go on
    // accepting input.
    user->Edit();
}

void TdlgUsuario::editRow()
{
    const TTabSheet* page = pcUsuario->ActivePage();
    TFBClientDataSet* user = UsuarioUnit::mdu().tbUsuario;
    // As in insertRow, the user is posted while a row dialog works on the rows beneath it and is
    // put back in edit afterwards.
    if (user->IsEditing())
        user->Post();
    if (page == tsSucursales)
        ExecuteEdit<TdlgUsuarioSuc>(false);
    else if (page == tsCuentas)
        ExecuteEdit<TdlgUsuarioPcCta>(false);
    else if (page == tsTalonarios)
        ExecuteEdit<TdlgUsuarioPcTal>(false);
    else if (page == tsDepositos)
        ExecuteEdit<TdlgUsuarioPcDep>(false);
    else if (page == tsAlertas)
        ExecuteEdit<TdlgUsuarioPcAlert>(false);
    user->Edit();
}

void TdlgUsuario::deleteRow()
{
    TMDU& module = UsuarioUnit::mdu();
    TFBClientDataSet* rows = activeRows();
    // The shortcut or the button could act on an empty list; leaving here keeps the user record in
    // its present state, as nothing has been posted yet.
    if (!rows || rows->IsEmpty())
        return;
    TFBClientDataSet* user = module.tbUsuario;
    if (user->IsEditing())
        user->Post();
    // Set up after the post, so it covers each later way out: the normal end, the early return
    // when the warning is refused, and an exception.
    const auto editAgain = qScopeGuard([user] { user->Edit(); });
    if (rows == module.tbUsrSuc || rows == module.tbPcUsrDep) {
        // Both lists have a default row, and the helper gets the field that describes the row in
        // each. Accounts are handled apart because their default is kept per root type.
        DeleteDefectoRow(rows, rows == module.tbUsrSuc ? QStringLiteral("SUCURSAL") : QStringLiteral("DEP_DSCR"),
                         false);
    } else if (rows == module.tbPcUsrCta) {
        deleteAccount();
    } else if (rows == module.tbPcUsrTal) {
        // The report rows belonging to the current book are checked first; any answer but yes
        // keeps the book.
        if (!module.tbPcUsrTalRepSys->IsEmpty()
            && AskWarning(QStringLiteral("El Talonario tiene reportes asignados. ¿Desea borrarlo igualmente?")) != mrYes)
            return;
        rows->Delete();
    } else {
        // What remains is the alerts list, which has no default to hand on.
        rows->Delete();
    }
}

// A default account hands the default to the first other account of its root.
void TdlgUsuario::deleteAccount()
{
    using UsuarioUnit::field;
    TFBClientDataSet* accounts = UsuarioUnit::mdu().tbPcUsrCta;
    // The three values are read before the delete, since afterwards the cursor stands on another
    // row or on none.
    const bool wasDefault = field(accounts, "DEFECTO")->AsString() == u"S";
    const int root = field(accounts, "CTA_TIPO_RAIZ_ID")->AsInteger();
    const QString rootName = field(accounts, "CTA_TIPO_RAIZ_DSCR")->AsString();
    accounts->Delete();
    if (!wasDefault)
        return;
    // Suppose the default A has root 1, B has root 2 and C has root 1. Deleting A skips B, makes C
    // the default and stops. If no other account shares the root, the loop ends with no new
    // default and no message.
    for (accounts->First(); !accounts->Eof(); accounts->Next()) {
        if (field(accounts, "CTA_TIPO_RAIZ_ID")->AsInteger() != root)
            continue;
        accounts->Edit();
        field(accounts, "DEFECTO")->SetAsString(QStringLiteral("S"));
        accounts->Post();
        // The cursor is still on the account just changed, so its number and name are the ones
        // shown.
        MsgInfo(QStringLiteral("La cuenta tipo [%1] predeterminada ha sido modificada.\r\r\nAhora la cuenta "
                               "predeterminada es:\r\r\n%2 - %3.")
                    .arg(rootName, field(accounts, "NRO_CTA")->AsString(), field(accounts, "CUENTA")->AsString()));
        return;
    }
}

bool TdlgUsuario::IsDataModified()
{
    // Row actions post the user in mid-dialog, and a posted change no longer shows as an edit in
    // progress. The change count catches it, so closing still notices unsaved data.
    return TDataBaseDialog::IsDataModified() || UsuarioUnit::mdu().tbUsuario->ChangeCount() > 0;
}

// Packs the ticks of the group list into the GRUPOS bit set of the user, the reverse of the loop
// in BeforeShow. The user record must be in edit state, which PostData sees to.
void TdlgUsuario::storeGroups()
{
    using UsuarioUnit::field;
    // Starts with no bit set and adds the ticked ones, so unticking a group removes it from the
    // stored value.
    TGroupSet groups{};
    TFBClientDataSet* rows = UsuarioUnit::mdu().tbGrupos;
    // The last tick may still be in a row being edited; it is posted so that the walk sees it.
    if (rows->IsEditing())
        rows->Post();
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const int position = field(rows, "GRP_POS")->AsInteger();
        // The second test lets two rows with the same GRP_POS count once, whatever ActivateBit
        // does with a bit already set.
        if (field(rows, "SELEC")->AsString() == u"S" && !BitIsActive(groups, position))
            ActivateBit(position, groups);
    }
    // Always the 32 bytes, zero bytes included.
    field(UsuarioUnit::mdu().tbUsuario, "GRUPOS")
        ->SetValue(QByteArray(reinterpret_cast<const char*>(groups.data()), int(groups.size())));
}

void TdlgUsuario::storePhoto()
{
    using UsuarioUnit::field;
    TFBClientDataSet* photo = UsuarioUnit::mdu().tbUsrImagen;
    // Nothing to store when the photo is closed or has no row. An empty dataset that is still
    // editing holds the blank row appended by openPhoto, and that one goes on.
    if (!photo->Active() || (photo->IsEmpty() && !photo->IsEditing()))
        return;
    if (!photo->IsEditing())
        photo->Edit();
    field(photo, "BZO_ID")->SetAsInteger(UsuarioUnit::UserBzoID);
    // The key is taken from the user record at saving time rather than from m_usrID, and a freshly
    // appended photo row gets it here.
    field(photo, "ID")->SetValue(field(UsuarioUnit::mdu().tbUsuario, "USR_ID")->Value());
    // A user without a photo keeps no image row.
    if (field(photo, "IMAGEN")->IsNull())
        photo->Delete();
    else
        photo->Post();
}

// Checks the password, then moves what is held outside the user record into the datasets before
// the base class posts. The groups must go in first, as they are part of the user's own row.
void TdlgUsuario::PostData()
{
    // Tested before anything is written, so a mismatch leaves groups, photo and user as they were.
    if (edConfirm->text() != edPassword->text())
        throw ECliError(QStringLiteral("La contraseña y la confirmación no coinciden."));
    TFBClientDataSet* user = UsuarioUnit::mdu().tbUsuario;
    // storeGroups writes into this record, so it must be in edit state.
    if (!user->IsEditing())
        user->Edit();
    storeGroups();
    storePhoto();
    try {
        TDataBaseDialog::PostData();
    } catch (...) {
        TFBClientDataSet* photo = UsuarioUnit::mdu().tbUsrImagen;
        // storePhoto has already posted the photo. If the base post fails the dialog stays in use,
        // so the row is reopened for further changes of picture, and the error goes on to the
        // caller.
        if (photo->Active() && !photo->IsEmpty() && !photo->IsEditing())
            photo->Edit();
        throw;
    }
}

void TdlgUsuario::ApplyData(bool& Handled)
{
    TMDU& module = UsuarioUnit::mdu();
    try {
        Variant ownerData;
        // User and photo travel in one call, so they are sent to the server together rather than
        // one after the other.
        module.ApplyUpdatesMulti({module.tbUsuario, module.tbUsrImagen}, ownerData);
        Handled = true;
        // The new password goes by its own call, never in the saved row.
        if (m_resetPassword)
            module.ResetUsrPsw(m_usrID, edPassword->text());
    } catch (...) {
        // A failed save puts the user back in edit state, so the fields can be corrected and saved
        // again; the error is passed on unchanged.
        if (module.tbUsuario->Active() && !module.tbUsuario->IsEditing())
            module.tbUsuario->Edit();
        throw;
    }
    TDataBaseDialog::ApplyData(Handled);
}

// Opens the record of one user, runs the dialog on it and returns the modal result. The dialog
// works on this same module dataset, so it has to be open before Execute.
int RunUsuario(int UsrID, TDataDialogMode Mode, bool ResetPassword)
{
    TFBClientDataSet& record = *UsuarioUnit::mdu().tbUsuario;
    // Closed first in case an earlier use left it open with another user's id.
    record.Close();
    record.Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(UsrID);
    record.Open();
    // Closes the record on return and on an exception alike, after Execute has finished with it.
    const auto closeAtEnd = qScopeGuard([&record] { record.Close(); });
    // The positions match what SetParams reads: slot [2] is 1 for a reset at once and 0 otherwise,
    // and slot [0] carries the mode.
    return Execute<TdlgUsuario>({int(Mode), 0, ResetPassword ? 1 : 0});
}

#include "moc_uUsuario.cpp"
