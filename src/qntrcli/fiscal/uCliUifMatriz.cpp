/*
 * Rates a member: under one header with the member and a date, one tab generates a risk matrix and
 * the other a transactional profile. A change of member drives everything: clienteChange loads the
 * matrix, narrows the profile kinds to the person's type and then loads the profile. The two
 * frames hold the data and do the saving and printing, while the dialog supplies the ids and
 * checks the header. Both saves pass through headerDate before asking for confirmation, and then
 * reload their tab. The profile kinds live in a list of TMDL, so the condition put on it is
 * removed in AfterShow.
 */
#include "qntrcli/fiscal/uCliUifMatriz.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/FieldText.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/fiscal/uFrameCliMatriz.h"
#include "qntrcli/fiscal/uFramePerPerfil.h"
#include "qntrcli/persons/ClientDatos.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

namespace CliUifMatrizUnit {

constexpr int MemberClients = 2;

// Returns the module's own dataset, not a copy: a condition or a Close made through it is seen by
// others that use the same list. Both the module and a list of that name must exist, as neither
// pointer is tested.
TFBClientDataSet& list(const char* Name) { return *TCustomDM::Find<TMDL>()->List(QString::fromLatin1(Name)); }

// "Matriz :" or "Perfil :" over its list, with the tab's buttons beside it.
void addPageBar(QWidget& Page, QBoxLayout& PageLayout, const QString& Caption, TLookupComboBox& Box,
                TFBClientDataSet& List, const char* Key, const char* Shown, std::initializer_list<TAction*> Actions)
{
    // Lays out caption, combo box and buttons in one row at the top of a page. The box shows one
    // field and yields another, the key, which keyOf reads later.
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(Caption, &Page));
    // The data source is created with the box as its owner, so it needs no deletion here.
    Box.SetListSource(new TDataSource(&Box));
    Box.ListSource()->SetDataSet(&List);
    Box.SetKeyFieldNames(QString::fromLatin1(Key));
    Box.SetListFieldNames(QString::fromLatin1(Shown));
    bar->addWidget(&Box, 1);
    for (TAction* action : Actions) {
        auto* button = new QToolButton(&Page);
        button->setDefaultAction(action);
        // A button shows its icon only when its action has no text; the actions passed in by this
        // dialog all have one, so they appear as text.
        button->setToolButtonStyle(action->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        bar->addWidget(button);
    }
    PageLayout.addLayout(bar);
}

// Gives -1 when nothing is chosen, so callers can test for "above 0" alone: a key of 7 returns 7,
// a null or empty one returns -1.
int keyOf(const TLookupComboBox& Box)
{
    const Variant key = Box.EditValue();
    return key.isEmptyOrNull() ? -1 : key.toInt();
}

// A list of one entry is chosen and cannot be changed.
void chooseOnly(TLookupComboBox& Box)
{
    // The list must be loaded before this is called, since it goes by the item count. With 1 item
    // the box is disabled on that item; with 0 or 3 it stays enabled and its choice is left alone.
    // Setting the index in code does not emit activated, so the caller has to load the matching
    // data itself.
    Box.setEnabled(Box.ItemCount() != 1);
    if (Box.ItemCount() == 1)
        Box.setCurrentIndex(0);
}

} // namespace CliUifMatrizUnit

TdlgCliUifMatriz::TdlgCliUifMatriz(QWidget* owner)
    : TBaseDialog(owner)
    , frmCliente(CreateComponent<TfrmCliente>(QStringLiteral("frmCliente")))
    , edFecha(CreateComponent<TDateEdit>(QStringLiteral("edFecha")))
    , edDatos(CreateComponent<TTextEdit>(QStringLiteral("edDatos")))
    , pcMatriz(CreateComponent<TPageControl>(QStringLiteral("pcMatriz")))
    , tsMatriz(new TTabSheet(pcMatriz, QStringLiteral("Matriz de riesgo")))
    , cbMatriz(CreateComponent<TLookupComboBox>(QStringLiteral("cbMatriz"), tsMatriz))
    , frmCliMatriz(CreateComponent<TfrmCliMatriz>(QStringLiteral("frmCliMatriz"), tsMatriz))
    , acSaveMatriz(CreateAction(QStringLiteral("acSaveMatriz"), QStringLiteral("Generar")))
    , acPrintMatriz(CreateAction(QStringLiteral("acPrintMatriz"), QStringLiteral("Imprimir")))
    , tsPerfil(new TTabSheet(pcMatriz, QStringLiteral("Perfil transaccional")))
    , cbPerfil(CreateComponent<TLookupComboBox>(QStringLiteral("cbPerfil"), tsPerfil))
    , frmPerPerfil(CreateComponent<TfrmPerPerfil>(QStringLiteral("frmPerPerfil"), tsPerfil))
    , acSavePerfil(CreateAction(QStringLiteral("acSavePerfil"), QStringLiteral("Generar")))
    , acPrintPerfil(CreateAction(QStringLiteral("acPrintPerfil"), QStringLiteral("Imprimir")))
    , acInsNota(CreateAction(QStringLiteral("acInsNota"), QStringLiteral("Agregar nota")))
    , acDelNota(CreateAction(QStringLiteral("acDelNota"), QStringLiteral("Borrar nota")))
{
    using namespace CliUifMatrizUnit;
    // The frames and boxes are built in the initializer list, with the tab pages as parents; the
    // body only lays them out and wires them. No data is loaded here, as the lookups are opened
    // later in InitForm.
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    tsMatriz->setObjectName(QStringLiteral("tsMatriz"));
    tsPerfil->setObjectName(QStringLiteral("tsPerfil"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFormLayout;
    // The picker names itself ("Cliente :").
    header->addRow(frmCliente);
    header->addRow(QStringLiteral("Fecha :"), edFecha);
    // The line is filled from the member's data, so it is read-only and skipped when moving with
    // Tab.
    edDatos->SetReadOnly(true);
    edDatos->setFocusPolicy(Qt::NoFocus);
    header->addRow(QStringLiteral("Datos :"), edDatos);
    layout->addLayout(header);
    layout->addWidget(pcMatriz, 1);

    auto* matrixPage = new QVBoxLayout(tsMatriz);
    addPageBar(*tsMatriz, *matrixPage, QStringLiteral("Matriz :"), *cbMatriz, list("tbUifMatriz"), "UIF_MATRIZ_ID",
               "MATRIZ_DESCRIPCION", {acSaveMatriz, acPrintMatriz});
    matrixPage->addWidget(frmCliMatriz, 1);
    auto* profilePage = new QVBoxLayout(tsPerfil);
    addPageBar(*tsPerfil, *profilePage, QStringLiteral("Perfil :"), *cbPerfil, list("tbPerPerfiles"), "PER_PERFIL_ID",
               "PER_PERFIL", {acSavePerfil, acPrintPerfil, acInsNota, acDelNota});
    profilePage->addWidget(frmPerPerfil, 1);
    resize(900, 620);

    frmCliente->SetCliTipoID(MemberClients);
    frmCliente->SetShowCtaCte(false);
    frmCliente->OnChange = [this](TfrmPicker&, bool Found) { clienteChange(Found); };
    // QComboBox emits activated only for a choice made by the user. Changes made in code, as in
    // loadPerfiles, therefore do not reload the frame by themselves, and clienteChange calls the
    // loaders directly.
    connect(cbMatriz, QOverload<int>::of(&QComboBox::activated), this, [this] { matrizChange(); });
    connect(cbPerfil, QOverload<int>::of(&QComboBox::activated), this, [this] { perfilChange(); });
    // Shared by both save actions: it asks only for a member. A missing matrix or profile is
    // reported by SaveMatriz and SavePerfil with a message instead of a disabled button.
    const auto withMember = [this](TAction& self) { self.SetEnabled(!frmCliente->IsEmpty()); };
    acSaveMatriz->SetHint(QStringLiteral("Generar una nueva matriz"));
    acSaveMatriz->SetOnExecute([this](TAction&) { SaveMatriz(); });
    acSaveMatriz->SetOnUpdate(withMember);
    acPrintMatriz->SetOnExecute([this](TAction&) { PrintMatriz(); });
    // Printing needs a saved matrix, hence a current id above 0, and a report to print it with, as
    // well as a member.
    acPrintMatriz->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(!frmCliente->IsEmpty() && frmCliMatriz->RepSysID() > 0 &&
                        frmCliMatriz->CurrentCliMatrizID() > 0);
    });
    acSavePerfil->SetHint(QStringLiteral("Generar un nuevo perfil transaccional"));
    acSavePerfil->SetOnExecute([this](TAction&) { SavePerfil(); });
    acSavePerfil->SetOnUpdate(withMember);
    acPrintPerfil->SetOnExecute([this](TAction&) { PrintPerfil(); });
    acPrintPerfil->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(!frmCliente->IsEmpty() && frmPerPerfil->RepSysID() > 0 &&
                        frmPerPerfil->CurrentPersonaPerfilID() > 0);
    });
    acInsNota->SetHint(QStringLiteral("Agregar una nueva nota al perfil"));
    acInsNota->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acInsNota->SetOnExecute([this](TAction&) { frmPerPerfil->AddNota(); });
    // A note needs the person, the profile kind and the attribute that notes are stored under.
    // With any of the three ids at 0 or below the action stays disabled.
    acInsNota->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(frmPerPerfil->PerID() > 0 && frmPerPerfil->PerPerfilID() > 0 && frmPerPerfil->NotaAtribID() > 0);
    });
    acDelNota->SetHint(QStringLiteral("Borrar la nota seleccionada"));
    acDelNota->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acDelNota->SetOnExecute([this](TAction&) { frmPerPerfil->DelNota(); });
    acDelNota->SetOnUpdate([this](TAction& self) { self.SetEnabled(frmPerPerfil->IsNotaRow()); });
    // What the note dialog needs is already on the frame.
    frmPerPerfil->OnBeforeNota = [](TfrmPerPerfil&, int) {};
    // Cancelling goes through this dialog's own handler so that unsaved changes in either frame
    // can be asked about first.
    acCancel()->SetOnExecute([this](TAction&) { cancel(); });
}

// Sets the date to the server's, the same clock CheckHeader compares against, so the proposed date
// passes that check even when the local clock is ahead.
void TdlgCliUifMatriz::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Matriz"));
    SetViewOnly(true);
    edFecha->setText(DateToStr(MD().GetServerDate()));
    pcMatriz->setCurrentIndex(0);
}

// Takes the client id from the first parameter. A missing one counts as -1, which leaves the
// member for the user to pick.
void TdlgCliUifMatriz::SetParams(const Variant& Params) { m_cliID = GetParam(Params, 0, -1).toInt(); }

// The steps build on each other: the lookups must be open before the boxes can be counted, and the
// matrix must be chosen before its risk levels are opened. The member goes in last, so that a
// change reported by the picker finds the lists ready.
void TdlgCliUifMatriz::InitForm()
{
    TBaseDialog::InitForm();
    OpenLookups();
    CliUifMatrizUnit::chooseOnly(*cbMatriz);
    CliUifMatrizUnit::chooseOnly(*cbPerfil);
    frmCliMatriz->OpenNivelesRgo(matrizID());
    if (m_cliID > 0) {
        frmCliente->SetCliID(m_cliID);
        // A member given by the caller is fixed: the user can rate that member but not switch to
        // another.
        frmCliente->SetReadOnly(true);
    }
}

// Removes the person type condition that loadPerfiles put on the module's list; left there, it
// would hide the other profile kinds from the next user of that list. The lookups and the data of
// both frames are closed along with it.
void TdlgCliUifMatriz::AfterShow()
{
    CliUifMatrizUnit::list("tbPerPerfiles").ClearConditions();
    CloseLookups();
    frmCliMatriz->CloseData();
    frmPerPerfil->CloseData();
    TBaseDialog::AfterShow();
}

int TdlgCliUifMatriz::matrizID() const { return CliUifMatrizUnit::keyOf(*cbMatriz); }

int TdlgCliUifMatriz::perfilID() const { return CliUifMatrizUnit::keyOf(*cbPerfil); }

// Reloads both tabs for the member now in the picker, or empties them when there is none.
void TdlgCliUifMatriz::clienteChange(bool Found)
{
    // Everything of the previous member is cleared, the data line and its tooltip included, so
    // that nothing on screen suggests a member is still selected.
    if (!Found || frmCliente->IsEmpty()) {
        frmCliMatriz->CloseData();
        frmPerPerfil->CloseData();
        edDatos->clear();
        edDatos->setToolTip(QString());
        return;
    }
    matrizChange();
    const TClienteDatos datos = GetClienteDatos(frmCliente->CliID(), frmCliente->PerID());
    // Has to run between reading the member's data, which gives the person type, and perfilChange,
    // which reads the profile chosen from the new list.
    loadPerfiles(datos.PerTipoID);
    perfilChange();
    edDatos->setText(datos.Text);
    // Setting the text leaves the cursor at its end; moving it to 0 shows a long text from its
    // beginning.
    edDatos->setCursorPosition(0);
    edDatos->setToolTip(datos.Hint);
}

// Limits the profile kinds to those of the person type. The old choice is dropped because its key
// may not be in the new list. If the type has one kind, chooseOnly selects it and perfilID returns
// its key; if it has three, nothing is chosen, perfilID returns -1 and the user must pick.
void TdlgCliUifMatriz::loadPerfiles(int PerTipoID)
{
    TFBClientDataSet& kinds = CliUifMatrizUnit::list("tbPerPerfiles");
    kinds.Close();
    kinds.ClearConditions();
    kinds.AddCondition(QStringLiteral("PER_PERFILES.PER_TIPO_ID"), PerTipoID, coEqual, false);
    kinds.Open();
    // The box must take in the new rows before chooseOnly counts them, or the count would be that
    // of the previous person type.
    cbPerfil->RefreshList();
    cbPerfil->SetEditValue(Variant::null());
    CliUifMatrizUnit::chooseOnly(*cbPerfil);
}

// Runs for a new member, for a matrix chosen by the user and after a save. The risk levels belong
// to the chosen matrix, so they are opened before its data.
void TdlgCliUifMatriz::matrizChange()
{
    frmCliMatriz->OpenNivelesRgo(matrizID());
    frmCliMatriz->OpenData(frmCliente->CliID(), matrizID());
    frmCliMatriz->ExpandGroups();
}

// The profile hangs on the person id, while the matrix above hangs on the client id; the two are
// not interchangeable.
void TdlgCliUifMatriz::perfilChange()
{
    frmPerPerfil->OpenData(frmCliente->PerID(), perfilID());
    frmPerPerfil->ExpandGroups();
}

// The conditions common to both saves. Each failure raises, so the caller goes no further and
// nothing is saved.
void TdlgCliUifMatriz::CheckHeader()
{
    if (frmCliente->IsEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar un asociado."));
    TDateTime date;
    if (!TryTypedTextToDate(edFecha->text(), date))
        RaiseCliError(QStringLiteral("Debe ingresar una fecha válida para guardar la matriz / perfil."));
    // Only the date parts are compared. With the server at 15:30, today's date passes whatever its
    // time part, and tomorrow's raises. Past dates are accepted.
    if (date.datePart() > MD().GetServerDate().datePart())
        RaiseCliError(QStringLiteral("La fecha de la matriz/perfil no puede ser mayor a la fecha actual."));
}

// CheckHeader has already raised if the text is not a date, so the second reading here succeeds
// and its result need not be tested.
TDateTime TdlgCliUifMatriz::headerDate()
{
    CheckHeader();
    TDateTime date;
    TryTypedTextToDate(edFecha->text(), date);
    return date;
}

// Saves the frame's data as a new matrix. The checks come before the question, so the user
// confirms only what can be saved, and sees the date as it was understood, not as typed.
void TdlgCliUifMatriz::SaveMatriz()
{
    const TDateTime date = headerDate();
    if (matrizID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una matriz."));
    if (AskConfirm(QStringLiteral("Se generará una nueva matriz para el asociado con fecha: %1.\r\r\n¿Desea continuar?")
                       .arg(DateToStr(date))) != mrYes)
        return;
    // A result above 0 means saved. The frame is then loaded again, so that it works from the
    // stored matrix and not from the values just entered.
    if (frmCliMatriz->Save(date) > 0) {
        MsgInfo(QStringLiteral("La matriz se guardó correctamente."));
        matrizChange();
    }
}

void TdlgCliUifMatriz::PrintMatriz() { frmCliMatriz->Print(frmCliMatriz->CurrentCliMatrizID()); }

// Follows the same path as SaveMatriz, but a result of 0 or less is answered with a warning here
// and the frame is left as it is, so the entered values are not reloaded over.
void TdlgCliUifMatriz::SavePerfil()
{
    const TDateTime date = headerDate();
    if (perfilID() <= 0)
        RaiseCliError(QStringLiteral("Antes debe seleccionar un perfil transaccional."));
    if (AskConfirm(QStringLiteral("Se generará un nuevo perfil para el asociado con fecha: %1.\r\r\n¿Desea continuar?")
                       .arg(DateToStr(date))) != mrYes)
        return;
    if (frmPerPerfil->Save(date) <= 0) {
        MsgWarning(QStringLiteral("El perfil no se guardó."));
        return;
    }
    MsgInfo(QStringLiteral("El perfil se guardó correctamente."));
    perfilChange();
}

// Prints the profile now loaded in the frame. The tests for a current id and a report are in the
// action's update handler, not here.
void TdlgCliUifMatriz::PrintPerfil() { frmPerPerfil->Print(frmPerPerfil->CurrentPersonaPerfilID()); }

// Asks only when one of the frames has changes, and one question covers both tabs. Any answer
// other than yes keeps the dialog open with its data untouched.
void TdlgCliUifMatriz::cancel()
{
    if ((frmCliMatriz->IsModified() || frmPerPerfil->IsModified()) &&
        AskConfirm(QStringLiteral("Si cancela se perderán todos los cambios realizados.\r\r\n¿CANCELA LAS MODIFICACIONES?")) !=
            mrYes)
        return;
    SetModalResult(mrCancel);
}

#include "moc_uCliUifMatriz.cpp"
