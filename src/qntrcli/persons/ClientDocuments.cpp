/*
 * Keeps the list of an owner's documents inside a host window and runs the actions on it. The
 * constructor creates the dataset, its source and the actions, then builds the widgets bound to
 * them; update handlers enable each action from the current owner or row. The owner is asked for
 * through the callback at each load or command. Nothing here notices that the owner has changed,
 * so the host has to call LoadDocumentos then. Insert and edit run the document service's dialogs
 * and delete goes through the general data module; the list is reloaded after the change.
 */
#include "qntrcli/persons/ClientDocuments.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uBzoDocumentServices.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/PicturePreview.h"
#include "qntrcli/persons/uBzoDocOpen.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/Form.h"
#include "qntrcli/core/uDBDialogs.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace ClientDocumentsUnit {

// The PARENT_ID of the documents that acPrintDoc can preview.
constexpr int PictureKind = 2;

// The service is looked up at each call. Without one the command ends in the error raised here, so
// callers use the reference without a null test.
IBzoDocumentServices& documentDialog()
{
    if (IBzoDocumentServices* services = BzoDocumentServices())
        return *services;
    RaiseCliError(u"El diálogo de documentos no está disponible."_qs);
}

// The single-document dataset of the general module, open only while a
// document dialog runs: empty for a new document; the edit opens its own.
struct DocumentDataSet
{
    explicit DocumentDataSet(bool OpenEmpty) : document(*PersonsModules::MDG().tbBzoDocumento)
    {
        document.Close();
        // Set while the dataset is closed, because a parameter takes effect at the next open. -1
        // stands for no stored document.
        document.Params().ParamByName(u"DOC_FILE_ID"_qs).SetAsInteger(-1);
        if (OpenEmpty)
            document.Open();
    }
    // Runs also when the dialog raises, so the module's shared dataset is not left open for the
    // next user.
    ~DocumentDataSet() { document.Close(); }
    TFBClientDataSet& document;
};

} // namespace ClientDocumentsUnit

// The components are created from the parameter Form and not from m_form, which is declared after
// them and is not yet initialised at that point.
ClientDocuments::ClientDocuments(TForm& Form, CurrentOwner Current, const QString& InsertName, int OwnerKind,
                                 bool AskBeforeDelete)
    : QObject(&Form)
    , tbBzoDocumentos(Form.CreateComponent<TFBClientDataSet>(u"tbBzoDocumentos"_qs))
    , dsBzoDocumentos(Form.CreateComponent<TDataSource>(u"dsBzoDocumentos"_qs))
    , acInsDoc(Form.CreateAction(InsertName, u"Agregar"_qs))
    , acEditDoc(Form.CreateAction(u"acEditDoc"_qs, u"Editar"_qs))
    , acDelDoc(Form.CreateAction(u"acDelDoc"_qs, u"Eliminar"_qs))
    , acPrintDoc(Form.CreateAction(u"acPrintDoc"_qs, u"Vista Previa"_qs))
    , m_form(Form)
    , m_current(std::move(Current))
    , m_ownerKind(OwnerKind)
    , m_askBeforeDelete(AskBeforeDelete)
{
    tbBzoDocumentos->SetRemoteServer(&PersonsModules::MDG().shcMDG());
    tbBzoDocumentos->SetProviderName(u"prBzoDocumentos"_qs);
    // Both parameters must exist before LoadDocumentos looks them up by name: BZO_ID takes the
    // owners' kind and ID the owner's key.
    tbBzoDocumentos->Params().CreateParam(ftInteger, u"BZO_ID"_qs, TParamType::Input);
    tbBzoDocumentos->Params().CreateParam(ftInteger, u"ID"_qs, TParamType::Input);
    dsBzoDocumentos->SetDataSet(tbBzoDocumentos);
    buildPanel();

    acInsDoc->SetHint(u"Agregar un nuevo documento"_qs);
    acInsDoc->SetOnExecute([this](TAction&) { insertDoc(); });
    // A document needs a stored owner to hang on: a cliID of 0 or -1 leaves the action disabled.
    acInsDoc->SetOnUpdate([this](TAction& self) { self.SetEnabled(m_current().cliID > 0); });
    acEditDoc->SetHint(u"Editar el documento seleccionado"_qs);
    acEditDoc->SetOnExecute([this](TAction&) { editDoc(); });
    acEditDoc->SetOnUpdate([this](TAction& self) { self.SetEnabled(HasDocuments()); });
    acDelDoc->SetHint(u"Eliminar el documento seleccionado"_qs);
    acDelDoc->SetOnExecute([this](TAction&) { deleteDoc(); });
    acDelDoc->SetOnUpdate([this](TAction& self) { self.SetEnabled(HasDocuments()); });
    acPrintDoc->SetHint(u"Vista previa de la imagen"_qs);
    acPrintDoc->SetOnExecute([this](TAction&) { PrintImagen(); });
    // HasDocuments is tested first so that the field is read only from an open list with a row. A
    // PARENT_ID of 2 enables the preview; a 3 leaves it disabled.
    acPrintDoc->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(HasDocuments()
                        && tbBzoDocumentos->FieldByName(u"PARENT_ID"_qs)->AsInteger() == ClientDocumentsUnit::PictureKind);
    });
}

// Needs dsBzoDocumentos to exist already. Grid, description and picture share that one source, so
// moving to another row in the grid changes the other two without any code here.
void ClientDocuments::buildPanel()
{
    m_panel = new QWidget(&m_form);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lbRzSoc = m_form.CreateComponent<QLabel>(u"lbRzSoc"_qs, m_panel);
    QFont bold = m_lbRzSoc->font();
    bold.setBold(true);
    m_lbRzSoc->setFont(bold);
    layout->addWidget(m_lbRzSoc);
    auto* lower = new QSplitter(Qt::Horizontal, m_panel);
    lower->setToolTip(u"Arrastre para ampliar/disminuir"_qs);
    m_tvDocumentos = m_form.CreateComponent<GridTableView>(u"tvDocumentos"_qs, lower);
    m_tvDocumentos->SetDataSource(dsBzoDocumentos);
    for (const auto& [name, caption] : {std::pair{u"DESCRIPCION", u"Descripción"}, std::pair{u"FILETIPO", u"Tipo"}}) {
        GridColumn column;
        column.fieldName = QString::fromUtf16(name);
        column.caption = QString::fromUtf16(caption);
        m_tvDocumentos->AddColumn(column);
    }
    // The double click goes straight to OpenDocumento and not through an action, so that method
    // tests for a row itself.
    WireGridMouse(*m_tvDocumentos, [this] { OpenDocumento(); });
    auto* preview = new QWidget(lower);
    auto* previewLayout = new QVBoxLayout(preview);
    auto* description = m_form.CreateComponent<TDBLabel>(u"lbDescripcion"_qs, preview);
    description->DataBinding()->SetDataSource(dsBzoDocumentos);
    description->DataBinding()->SetDataField(u"DESCRIPCION"_qs);
    m_lbDescripcion = description;
    previewLayout->addWidget(description);
    m_dbImagen = m_form.CreateComponent<TDBImage>(u"dbImagen"_qs, preview);
    m_dbImagen->SetReadOnly(true);
    m_dbImagen->setScaledContents(true);
    m_dbImagen->setAlignment(Qt::AlignCenter);
    m_dbImagen->setText(u"Vista previa no disponible"_qs);
    m_dbImagen->DataBinding()->SetDataSource(dsBzoDocumentos);
    m_dbImagen->DataBinding()->SetDataField(u"IMAGEN"_qs);
    previewLayout->addWidget(m_dbImagen, 1);
    layout->addWidget(lower, 1);
}

void ClientDocuments::AddLinks(TNavBarGroup& Group)
{
    for (TAction* action : {acInsDoc, acEditDoc, acDelDoc, acPrintDoc})
        Group.AddLink(action);
}

bool ClientDocuments::HasDocuments() const
{
    return tbBzoDocumentos->Active() && !tbBzoDocumentos->IsEmpty();
}

void ClientDocuments::LoadDocumentos()
{
    const Owner owner = m_current();
    // Without an owner the name is blanked, so that the previous owner's does not stay above an
    // empty list.
    m_lbRzSoc->setText(owner.cliID > 0 ? owner.rzSoc : QString());
    tbBzoDocumentos->Close();
    // Conditions add up, so the old ones are dropped first; otherwise each reload would add
    // FEC_BAJA once more. A null FEC_BAJA marks a document that is not withdrawn.
    tbBzoDocumentos->ClearConditions();
    tbBzoDocumentos->AddCondition(u"FEC_BAJA"_qs, Variant::null(), coIsNull, false);
    tbBzoDocumentos->Params().ParamByName(u"BZO_ID"_qs).SetAsInteger(m_ownerKind);
    // A negative key becomes 0: for cliID -1, qMax(-1, 0) is 0. The dataset is opened even then,
    // so the grid shows an empty list and not a closed one.
    tbBzoDocumentos->Params().ParamByName(u"ID"_qs).SetAsInteger(qMax(owner.cliID, 0));
    tbBzoDocumentos->Open();
}

void ClientDocuments::Close()
{
    tbBzoDocumentos->Close();
}

void ClientDocuments::insertDoc()
{
    const Owner owner = m_current();
    // Repeats the action's own condition, for a call that comes before the action's state has been
    // refreshed.
    if (owner.cliID <= 0)
        return;
    // Reloaded only where the list shows.
    const bool shown = tbBzoDocumentos->Active();
    ClientDocumentsUnit::DocumentDataSet document(true);
    if (ClientDocumentsUnit::documentDialog().InsertDoc(m_ownerKind, owner.cliID, owner.rzSoc,
                                                        false)
            == mrOk
        && shown)
        LoadDocumentos();
}

void ClientDocuments::editDoc()
{
    if (!HasDocuments())
        return;
    // Passing false leaves the dataset closed with its key at -1, since the edit dialog opens the
    // row it needs.
    ClientDocumentsUnit::DocumentDataSet document(false);
    // With a result other than mrOk the list is not reopened, and the clerk stays on the same row.
    if (ClientDocumentsUnit::documentDialog().EditDoc(tbBzoDocumentos->FieldByName(u"DOC_FILE_ID"_qs)->AsInteger(),
                                                      m_current().rzSoc)
        == mrOk)
        LoadDocumentos();
}

void ClientDocuments::deleteDoc()
{
    // Without a DOC_FILE_ID there is no key to delete by, so such a row is left alone.
    if (!HasDocuments() || tbBzoDocumentos->FieldByName(u"DOC_FILE_ID"_qs)->IsNull())
        return;
    // With m_askBeforeDelete false the question is skipped and the removal starts at once.
    // Otherwise an answer other than mrYes stops it.
    if (m_askBeforeDelete && AskWarning(DeleteConfirmText(1)) != mrYes)
        return;
    // Read once before the module calls, so that both work on the same document.
    const int document = tbBzoDocumentos->FieldByName(u"DOC_FILE_ID"_qs)->AsInteger();
    // Whatever is not "S", an empty value included, goes through CompressBzoDoc first. This has to
    // come before the delete, while the document is still there.
    if (tbBzoDocumentos->FieldByName(u"IS_COMPRESSED"_qs)->AsString() != u"S"_qs)
        PersonsModules::MDG().CompressBzoDoc(document);
    PersonsModules::MDG().DeleteBzoDocFile(document);
    // Reached only when the module calls return; if one raises, the list stays as it was.
    LoadDocumentos();
}

void ClientDocuments::OpenDocumento()
{
    if (HasDocuments())
        OpenBzoDocument(*tbBzoDocumentos);
}

// Takes the pixmap the panel is showing and does not read the field again. If there is none,
// PreviewPicture still prints the description.
void ClientDocuments::PrintImagen()
{
    if (HasDocuments())
        PreviewPicture(&m_form, m_dbImagen->pixmap(), tbBzoDocumentos->FieldByName(u"DESCRIPCION"_qs)->AsString());
}

#include "moc_ClientDocuments.cpp"
