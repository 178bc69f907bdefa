/*
 * Attaches a file to an owner's record and stores its content, extension and type. InsertDoc and
 * EditDoc pack the mode and the owner into parameters, which SetParams unpacks before BeforeShow
 * prepares the window. Choosing a file only notes its path and updates the preview; PostData later
 * reads that path and loads the content into the row. The filter and the type lookups share one
 * dataset of file types, so each of them resets its conditions and order before opening it and
 * closes it afterwards.
 */
#include "qntrcli/files/uBzoDocumento.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/OpenPictureDialog.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uDoc.h"
#include "qntrcli/datamodules/uMDG.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/StdControls.h"

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace BzoDocumentoUnit {

// Compared with a type's PARENT_ID, not with its own FILE_TIPO_ID, so several types can share the
// picture preview.
constexpr int PictureKind = 2;

// Throws when the module is missing, so callers use the reference without testing it.
TMDG& mdg()
{
    if (TMDG* module = TCustomDM::Find<TMDG>())
        return *module;
    throw Exception(u"El módulo de datos TMDG no está disponible."_qs);
}

// The extension without its dot, as typed.
QString extensionOf(const QString& fileName)
{
    // The folders are dropped first, so a dot in a folder name is not mistaken for an extension:
    // "a.b/carta" has none.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The last dot decides: "datos.tar.gz" gives "gz". A name with no dot, or ending in one, gives
    // an empty string.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace BzoDocumentoUnit

QString FileFilterOf(TClientDataSet& Types)
{
    QString filter;
    QStringList every;
    QString previous;
    bool first = true;
    for (Types.First(); !Types.Eof(); Types.Next()) {
        const QString type = Types.FieldByName(u"FILETIPO"_qs)->AsString();
        const QString extension = Types.FieldByName(u"EXTENSION"_qs)->AsString();
        // A first row with an empty type would equal the initial value of previous; the flag makes
        // it open an entry of its own instead of starting with ";".
        if (first || type != previous) {
            if (!filter.isEmpty())
                filter += u'|';
            filter += type + u"|*."_qs + extension;
        } else {
            filter += u";*."_qs + extension;
        }
        every.append(u"*."_qs + extension);
        previous = type;
        first = false;
    }
    // Without types there is no mask to offer, and the general entry would have an empty one.
    if (every.isEmpty())
        return filter;
    return u"Todos los archivos|"_qs + every.join(u';') + u'|' + filter;
}

QString ShortenedExtensionName(const QString& FileName)
{
    const QString extension = BzoDocumentoUnit::extensionOf(FileName);
    if (extension.isEmpty())
        return FileName;
    // The dot stays with the left part, and the rest of the path keeps its case: "Informe.HTML5"
    // becomes "Informe.html".
    return FileName.left(FileName.size() - extension.size()) + extension.left(4).toLower();
}

TdlgBzoDocumento::TdlgBzoDocumento(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbTiposDocumentos(CreateComponent<TFBClientDataSet>(u"tbTiposDocumentos"_qs))
    , dsBzoDocumento(CreateComponent<TDataSource>(u"dsBzoDocumento"_qs))
{
    TMDG& mdg = BzoDocumentoUnit::mdg();
    tbTiposDocumentos->SetRemoteServer(&mdg.shcMDG());
    tbTiposDocumentos->SetProviderName(u"prTiposDocumentos"_qs);
    // The controls edit the module's own row directly, so EditDoc must have that row open before
    // the dialog appears.
    dsBzoDocumento->SetDataSet(mdg.tbBzoDocumento);
    SetCaption(u"Documento"_qs);

    auto* layout = new QVBoxLayout(ClientArea());
    m_lbTexto = CreateComponent<QLabel>(u"lbTexto"_qs, ClientArea());
    m_lbTexto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lbTexto->setStyleSheet(u"background: grey; color: white; font-weight: bold; padding: 4px;"_qs);
    layout->addWidget(m_lbTexto);
    auto* fields = new QFormLayout;
    m_edDescripcion = CreateComponent<TDBTextEdit>(u"edDescripcion"_qs, ClientArea());
    m_edDescripcion->DataBinding()->SetDataField(u"DESCRIPCION"_qs);
    m_edDescripcion->DataBinding()->SetDataSource(dsBzoDocumento);
    fields->addRow(u"Descripción :"_qs, m_edDescripcion);
    auto* file = new QHBoxLayout;
    m_edDoc = CreateComponent<QLineEdit>(u"edDoc"_qs, ClientArea());
    // PostData takes this text as the path of the file to load, so it is filled by ChooseFile and
    // not by typing.
    m_edDoc->setReadOnly(true);
    file->addWidget(m_edDoc, 1);
    m_acOpenFile = CreateAction(u"acOpenFile"_qs, u"..."_qs);
    m_acOpenFile->SetHint(u"Seleccionar el archivo"_qs);
    auto* button = CreateComponent<TButton>(u"btnOpenFile"_qs, ClientArea());
    button->SetAction(m_acOpenFile);
    file->addWidget(button);
    fields->addRow(u"Documento :"_qs, file);
    layout->addLayout(fields);
    m_dbImagen = CreateComponent<TDBImage>(u"dbImagen"_qs, ClientArea());
    m_dbImagen->DataBinding()->SetDataField(u"IMAGEN"_qs);
    m_dbImagen->DataBinding()->SetDataSource(dsBzoDocumento);
    m_dbImagen->setScaledContents(true);
    m_dbImagen->setAlignment(Qt::AlignCenter);
    m_dbImagen->setMinimumSize(240, 180);
    m_dbImagen->setText(u"Vista previa no disponible"_qs);
    layout->addWidget(m_dbImagen, 1);
    m_odFile = CreateComponent<TOpenPictureDialog>(u"odFile"_qs, this);

    m_acOpenFile->SetOnExecute([this](TAction&) {
        // Rebuilt at each opening, so the dialog offers the file types as they are now. Cancelling
        // keeps the file chosen before.
        m_odFile->SetFilter(GetFileFilter());
        if (m_odFile->Execute(this))
            ChooseFile(m_odFile->FileName());
    });
}

void TdlgBzoDocumento::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetDataSet(BzoDocumentoUnit::mdg().tbBzoDocumento);
}

void TdlgBzoDocumento::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Positions 0 and 1, the mode and the continue flag, are not read here. A missing id becomes
    // -1 and a missing name stays empty.
    m_bzoID = GetParam(Params, 2, -1).toInt();
    m_ownerID = GetParam(Params, 3, -1).toInt();
    m_ownerName = GetParam(Params, 4, QString()).toString();
}

void TdlgBzoDocumento::BeforeShow()
{
    m_lbTexto->clear();
    // A path left from a previous document would make PostData load that file again into this one.
    m_edDoc->clear();
    // The owner's name is shown for these two business objects only; for others the band stays
    // blank.
    if (m_bzoID == 1 || m_bzoID == 20)
        m_lbTexto->setText(m_ownerName);
    if (Mode() == dmInsert)
        SetCaption(u"Agregar Documento"_qs);
    else if (Mode() == dmEdit)
        SetCaption(u"Editar Documento"_qs);
    TDataBaseDialog::BeforeShow();
}

std::pair<int, int> TdlgBzoDocumento::fileType(const QString& FileName)
{
    // Cut to four characters as the stored extensions are in PostData: "foto.jpeg2" is looked up
    // as "jpeg".
    const QString extension = BzoDocumentoUnit::extensionOf(FileName).left(4);
    tbTiposDocumentos->Close();
    tbTiposDocumentos->ClearConditions();
    tbTiposDocumentos->ClearOrderBy();
    tbTiposDocumentos->AddCondition(u"EXTENSION"_qs, extension, coEqual, false);
    tbTiposDocumentos->Open();
    // The pair stays at -1, -1 when no row matches; when several do, the first one wins.
    std::pair<int, int> type{-1, -1};
    if (!tbTiposDocumentos->IsEmpty()) {
        tbTiposDocumentos->First();
        type = {tbTiposDocumentos->FieldByName(u"FILE_TIPO_ID"_qs)->AsInteger(),
                tbTiposDocumentos->FieldByName(u"PARENT_ID"_qs)->AsInteger()};
    }
    tbTiposDocumentos->Close();
    return type;
}

int TdlgBzoDocumento::GetFileTipoID(const QString& FileName)
{
    return fileType(FileName).first;
}

int TdlgBzoDocumento::GetFileTipoParentID(const QString& FileName)
{
    // Each of these two getters runs the whole query again; code that needs both numbers can call
    // fileType once.
    return fileType(FileName).second;
}

QString TdlgBzoDocumento::GetFileFilter()
{
    tbTiposDocumentos->Close();
    tbTiposDocumentos->ClearConditions();
    tbTiposDocumentos->ClearOrderBy();
    // FileFilterOf joins only neighbouring rows, so without this order a type with two extensions
    // could appear as two entries. Clearing the conditions matters as well: fileType leaves one on
    // EXTENSION, which would cut the filter down to a single extension.
    tbTiposDocumentos->AddOrderBy(u"FILETIPO"_qs, true);
    tbTiposDocumentos->Open();
    const QString filter = FileFilterOf(*tbTiposDocumentos);
    tbTiposDocumentos->Close();
    return filter;
}

void TdlgBzoDocumento::ChooseFile(const QString& FileName)
{
    m_edDoc->setText(FileName);
    TClientDataSet& document = *DataSet();
    // The old picture goes before the type is known; otherwise choosing a PDF would leave the
    // previous image beside the new name.
    if (!document.FieldByName(u"IMAGEN"_qs)->IsNull())
        m_dbImagen->ClearPicture();
    // Other types end here with just their path noted. A picture that cannot be opened also shows
    // no preview, and no error is raised at this point.
    if (GetFileTipoParentID(FileName) != BzoDocumentoUnit::PictureKind)
        return;
    QFile file(FileName);
    if (file.open(QIODevice::ReadOnly))
        m_dbImagen->LoadPicture(file.readAll());
}

void TdlgBzoDocumento::PostData()
{
    TClientDataSet& document = *DataSet();
    if (document.FieldByName(u"DESCRIPCION"_qs)->AsString().trimmed().isEmpty())
        RaiseCliError(u"Debe ingresar la descripción del documento."_qs);
    // Keys already in the row are kept; the parameters fill them only when they are missing or not
    // positive, as in a new row.
    if (document.FieldByName(u"BZO_ID"_qs)->AsInteger() <= 0)
        document.FieldByName(u"BZO_ID"_qs)->SetAsInteger(m_bzoID);
    if (document.FieldByName(u"ID"_qs)->AsInteger() <= 0)
        document.FieldByName(u"ID"_qs)->SetAsInteger(m_ownerID);
    // An empty box means no new file was chosen: the block below is skipped, and an edited
    // document keeps its stored content, extension and type.
    const QString chosen = m_edDoc->text();
    const QString name = chosen.isEmpty() ? QString() : ShortenedExtensionName(chosen);
    // Only the case of the extension changed: on a case-sensitive file
    // system the renamed file would not be found though it is the one chosen.
    const QString file = !QFileInfo(name).isFile() && name.compare(chosen, Qt::CaseInsensitive) == 0 ? chosen : name;
    if (!name.isEmpty() && QFileInfo(file).isFile()) {
        TDoc::LoadFileToBlob(u"DOCUMENTO"_qs, file, dsBzoDocumento);
        // The stored content is the compressed form, whatever the row said.
        document.FieldByName(u"IS_COMPRESSED"_qs)->SetAsString(u"S"_qs);
        // Taken from the shortened name even when the content was read from the original path:
        // "Foto.JPG" is stored with "jpg".
        document.FieldByName(u"EXTENSION"_qs)->SetAsString(BzoDocumentoUnit::extensionOf(name));
        // A file of no known type is stored without one: the column refers
        // to the file types, so -1 would not be kept.
        const int type = GetFileTipoID(name);
        if (type > 0)
            document.FieldByName(u"FILE_TIPO_ID"_qs)->SetAsInteger(type);
        else
            document.FieldByName(u"FILE_TIPO_ID"_qs)->Clear();
    }
    // Tests the field and not the file box, so editing just the description passes while a new
    // document without a file is refused.
    if (document.FieldByName(u"DOCUMENTO"_qs)->IsNull())
        RaiseCliError(u"Debe seleccionar el archivo del documento."_qs);
    TDataBaseDialog::PostData();
}

int TdlgBzoDocumento::InsertDoc(int BzoID, int OwnerID, const QString& OwnerName, bool ContinueInsert)
{
    // The order of this list must match the positions that SetParams reads.
    return Execute<TdlgBzoDocumento>({int(dmInsert), ContinueInsert, BzoID, OwnerID, OwnerName});
}

int TdlgBzoDocumento::EditDoc(int DocFileID, const QString& OwnerName)
{
    TFBClientDataSet& document = *BzoDocumentoUnit::mdg().tbBzoDocumento;
    // Closed before the parameter changes, so that Open fetches the row of the new id. The owner's
    // two keys then come from that row, and the caller supplies only the name to show.
    document.Close();
    document.Params().ParamByName(u"DOC_FILE_ID"_qs).SetAsInteger(DocFileID);
    document.Open();
    document.Edit();
    return Execute<TdlgBzoDocumento>({int(dmEdit), false, document.FieldByName(u"BZO_ID"_qs)->AsInteger(),
                                      document.FieldByName(u"ID"_qs)->AsInteger(), OwnerName});
}

#include "moc_uBzoDocumento.cpp"
