#include "qntrcli/persons/uAfiImagenes.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uBzoDocumentServices.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uBzoDocOpen.h"
#include "qntrcli/persons/uSelectClientes.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QVBoxLayout>

namespace AfiImagenesUnit {

constexpr int MemberObject = 1;
constexpr int PictureKind = 2;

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
        document.Params().ParamByName(u"DOC_FILE_ID"_qs).SetAsInteger(-1);
        if (OpenEmpty)
            document.Open();
    }
    ~DocumentDataSet() { document.Close(); }
    TFBClientDataSet& document;
};

} // namespace AfiImagenesUnit

TwndAfiImagenes::TwndAfiImagenes(QWidget* owner)
    : TSearchBrowser(owner)
    , tbAfiliados(CreateComponent<TFBClientDataSet>(u"tbAfiliados"_qs))
    , dsAfiliados(CreateComponent<TDataSource>(u"dsAfiliados"_qs))
    , tbBzoDocumentos(CreateComponent<TFBClientDataSet>(u"tbBzoDocumentos"_qs))
    , dsBzoDocumentos(CreateComponent<TDataSource>(u"dsBzoDocumentos"_qs))
    , m_acInsIDoc(CreateAction(u"acInsIDoc"_qs, u"Agregar"_qs))
    , m_acEditDoc(CreateAction(u"acEditDoc"_qs, u"Editar"_qs))
    , m_acDelDoc(CreateAction(u"acDelDoc"_qs, u"Eliminar"_qs))
    , m_acPrintDoc(CreateAction(u"acPrintDoc"_qs, u"Vista Previa"_qs))
{
    tbAfiliados->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbAfiliados->SetProviderName(u"prAfiliados"_qs);
    dsAfiliados->SetDataSet(tbAfiliados);
    grdBrowser()->SetDataSource(dsAfiliados);
    AddPersonColumns(*grdBrowser(),
                     {"COD_CLI", "RZ_SOC", "DOC_TIPO_ABREV", "NRO_DOC", "CUIT", "SEXO", "DOMICILIO", "LOCALIDAD",
                      "PROVINCIA", "NRO_TEL", "FEC_NAC", "FEC_ALTA", "FEC_BAJA", "ABREV", "CONV_DSCR", "CLI_ESTADO"},
                     {"CLI_ID", "PER_ID", "APELLIDO", "NOMBRES", "NOM_FANTASIA", "ZONA", "CATEGORIA", "IVA_CLASIF",
                      "EST_CIVIL", "MAIL", "SUCURSAL", "USR_ALTA", "SIT_LABORAL", "CANAL"});
    StrikeWithdrawnClients(*grdBrowser());
    dsAfiliados->OnDataChange = [this](TDataSource&, TField* field) {
        if (!field)
            LoadDocumentos();
    };

    tbBzoDocumentos->SetRemoteServer(&PersonsModules::MDG().shcMDG());
    tbBzoDocumentos->SetProviderName(u"prBzoDocumentos"_qs);
    tbBzoDocumentos->Params().CreateParam(ftInteger, u"BZO_ID"_qs, TParamType::Input);
    tbBzoDocumentos->Params().CreateParam(ftInteger, u"ID"_qs, TParamType::Input);
    dsBzoDocumentos->SetDataSet(tbBzoDocumentos);
    addDocumentsPanel();

    m_acInsIDoc->SetHint(u"Agregar un nuevo documento"_qs);
    m_acInsIDoc->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    m_acInsIDoc->SetOnExecute([this](TAction&) { insertDoc(); });
    m_acInsIDoc->SetOnUpdate([this](TAction& self) { self.SetEnabled(currentMember() > 0); });
    m_acEditDoc->SetHint(u"Editar el documento seleccionado"_qs);
    m_acEditDoc->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    m_acEditDoc->SetOnExecute([this](TAction&) { editDoc(); });
    m_acEditDoc->SetOnUpdate([this](TAction& self) { self.SetEnabled(hasDocuments()); });
    m_acDelDoc->SetHint(u"Eliminar el documento seleccionado"_qs);
    m_acDelDoc->SetOnExecute([this](TAction&) { deleteDoc(); });
    m_acDelDoc->SetOnUpdate([this](TAction& self) { self.SetEnabled(hasDocuments()); });
    m_acPrintDoc->SetHint(u"Vista previa de la imagen"_qs);
    m_acPrintDoc->SetOnExecute([this](TAction&) { PrintImagen(); });
    m_acPrintDoc->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(hasDocuments() && tbBzoDocumentos->FieldByName(u"PARENT_ID"_qs)->AsInteger()
                                              == AfiImagenesUnit::PictureKind);
    });
    acDelete()->SetOnExecute([](TAction&) {});
    TNavBarGroup* group = nbNavBar()->AddGroup(u"Documentos"_qs);
    InsertComponent(group, u"nbDocumentos"_qs);
    for (TAction* action : {m_acInsIDoc, m_acEditDoc, m_acDelDoc, m_acPrintDoc})
        group->AddLink(action);
}

void TwndAfiImagenes::addDocumentsPanel()
{
    auto* page = tsData();
    auto* pageLayout = page->layout();
    auto* split = new QSplitter(Qt::Vertical, page);
    pageLayout->removeWidget(grdBrowser());
    split->addWidget(grdBrowser());
    auto* documents = new QWidget(split);
    auto* layout = new QVBoxLayout(documents);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lbRzSoc = CreateComponent<QLabel>(u"lbRzSoc"_qs, documents);
    QFont bold = m_lbRzSoc->font();
    bold.setBold(true);
    m_lbRzSoc->setFont(bold);
    layout->addWidget(m_lbRzSoc);
    auto* lower = new QSplitter(Qt::Horizontal, documents);
    lower->setToolTip(u"Arrastre para ampliar/disminuir"_qs);
    m_tvDocumentos = CreateComponent<GridTableView>(u"tvDocumentos"_qs, lower);
    m_tvDocumentos->SetDataSource(dsBzoDocumentos);
    for (const auto& [name, caption] : {std::pair{u"DESCRIPCION", u"Descripción"}, std::pair{u"FILETIPO", u"Tipo"}}) {
        GridColumn column;
        column.fieldName = QString::fromUtf16(name);
        column.caption = QString::fromUtf16(caption);
        m_tvDocumentos->AddColumn(column);
    }
    connect(m_tvDocumentos, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OpenDocumento();
    });
    auto* preview = new QWidget(lower);
    auto* previewLayout = new QVBoxLayout(preview);
    m_lbDescripcion = CreateComponent<TDBLabel>(u"lbDescripcion"_qs, preview);
    static_cast<TDBLabel*>(m_lbDescripcion)->DataBinding()->SetDataSource(dsBzoDocumentos);
    static_cast<TDBLabel*>(m_lbDescripcion)->DataBinding()->SetDataField(u"DESCRIPCION"_qs);
    previewLayout->addWidget(m_lbDescripcion);
    m_dbImagen = CreateComponent<TDBImage>(u"dbImagen"_qs, preview);
    m_dbImagen->SetReadOnly(true);
    m_dbImagen->setScaledContents(true);
    m_dbImagen->setAlignment(Qt::AlignCenter);
    m_dbImagen->setText(u"Vista previa no disponible"_qs);
    m_dbImagen->DataBinding()->SetDataSource(dsBzoDocumentos);
    m_dbImagen->DataBinding()->SetDataField(u"IMAGEN"_qs);
    previewLayout->addWidget(m_dbImagen, 1);
    layout->addWidget(lower, 1);
    split->addWidget(documents);
    pageLayout->addWidget(split);
}

void TwndAfiImagenes::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(u"Consulta de documentos"_qs);
    SetHideDataGroup(true);
}

int TwndAfiImagenes::currentMember() const
{
    if (!tbAfiliados->Active() || tbAfiliados->IsEmpty())
        return 0;
    return tbAfiliados->FieldByName(u"CLI_ID"_qs)->AsInteger();
}

bool TwndAfiImagenes::hasDocuments() const
{
    return tbBzoDocumentos->Active() && !tbBzoDocumentos->IsEmpty();
}

void TwndAfiImagenes::LoadDocumentos()
{
    const int member = currentMember();
    m_lbRzSoc->setText(member > 0 ? tbAfiliados->FieldByName(u"RZ_SOC"_qs)->AsString() : QString());
    tbBzoDocumentos->Close();
    tbBzoDocumentos->ClearConditions();
    tbBzoDocumentos->AddCondition(u"FEC_BAJA"_qs, Variant::null(), coIsNull, false);
    tbBzoDocumentos->Params().ParamByName(u"BZO_ID"_qs).SetAsInteger(AfiImagenesUnit::MemberObject);
    tbBzoDocumentos->Params().ParamByName(u"ID"_qs).SetAsInteger(member);
    tbBzoDocumentos->Open();
}

void TwndAfiImagenes::insertDoc()
{
    const int member = currentMember();
    if (member <= 0)
        return;
    AfiImagenesUnit::DocumentDataSet document(true);
    if (AfiImagenesUnit::documentDialog().InsertDoc(AfiImagenesUnit::MemberObject, member,
                                                    tbAfiliados->FieldByName(u"RZ_SOC"_qs)->AsString(), false)
        == mrOk)
        LoadDocumentos();
}

void TwndAfiImagenes::editDoc()
{
    if (!hasDocuments())
        return;
    AfiImagenesUnit::DocumentDataSet document(false);
    if (AfiImagenesUnit::documentDialog().EditDoc(tbBzoDocumentos->FieldByName(u"DOC_FILE_ID"_qs)->AsInteger(),
                                                  tbAfiliados->FieldByName(u"RZ_SOC"_qs)->AsString())
        == mrOk)
        LoadDocumentos();
}

void TwndAfiImagenes::deleteDoc()
{
    if (!hasDocuments() || tbBzoDocumentos->FieldByName(u"DOC_FILE_ID"_qs)->IsNull())
        return;
    const int document = tbBzoDocumentos->FieldByName(u"DOC_FILE_ID"_qs)->AsInteger();
    if (tbBzoDocumentos->FieldByName(u"IS_COMPRESSED"_qs)->AsString() != u"S"_qs)
        PersonsModules::MDG().CompressBzoDoc(document);
    PersonsModules::MDG().DeleteBzoDocFile(document);
    LoadDocumentos();
}

void TwndAfiImagenes::OpenDocumento()
{
    if (hasDocuments())
        OpenBzoDocument(*tbBzoDocumentos);
}

void TwndAfiImagenes::PrintImagen()
{
    if (!hasDocuments())
        return;
    const QPixmap picture = m_dbImagen->pixmap();
    const QString description = u' ' + tbBzoDocumentos->FieldByName(u"DESCRIPCION"_qs)->AsString();
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowState(Qt::WindowMaximized);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
        QPainter painter(target);
        QFont font = painter.font();
        font.setPointSize(10);
        font.setBold(true);
        painter.setFont(font);
        const QRect page = painter.viewport();
        const int header = painter.fontMetrics().height() * 2;
        painter.drawText(QRect(0, 0, page.width(), header), Qt::AlignLeft | Qt::AlignVCenter, description);
        if (!picture.isNull()) {
            const QPixmap shrunk =
                picture.width() > page.width() ? picture.scaledToWidth(page.width(), Qt::SmoothTransformation) : picture;
            painter.fillRect(QRect(QPoint(0, header), shrunk.size()), Qt::white);
            painter.drawPixmap(0, header, shrunk);
        }
    });
    preview.exec();
}

#include "moc_uAfiImagenes.cpp"
