/*
 * Moves documents between files and blob fields. Loading compresses a file into the current row's
 * field; opening expands the field into a file in a private temporary folder and hands that file
 * to the desktop. The folder is held by one static pointer that every call shares, is made on
 * first need and is deleted by CleanUp.
 */
#include "qntrcli/core/uDoc.h"

#include "common/CompresionFunciones.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace DocUnit {

// Null until TempFolder succeeds and again after CleanUp. The pointer owns the folder: resetting
// it deletes the folder with its contents.
std::unique_ptr<QTemporaryDir>& folder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

TField& fieldOf(TDataSource* DataSource, const QString& FieldName)
{
    if (!DataSource || !DataSource->DataSet())
        throw Exception(u"No hay un documento seleccionado."_qs);
    return *DataSource->DataSet()->FieldByName(FieldName);
}

// The extension names the file inside the private folder: it may not lead
// anywhere else.
QString checkedExtension(const QString& extension)
{
    // Dots may stand only between non-empty runs, so "pdf" and "tar.gz" pass, while an empty text,
    // ".pdf", "a..b" and "../x" are refused.
    static const QRegularExpression plain(u"^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"_qs);
    if (!plain.match(extension).hasMatch())
        throw Exception(u"La extensión \"%1\" del documento no es válida."_qs.arg(extension));
    return extension;
}

} // namespace DocUnit

QString TDoc::TempFolder()
{
    std::unique_ptr<QTemporaryDir>& dir = DocUnit::folder();
    if (!dir) {
        // QTemporaryDir makes the folder for this user alone (0700).
        auto created = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/qntrcli-docs-XXXXXX"_qs);
        if (!created->isValid())
            throw Exception(u"No se puede crear la carpeta temporal de documentos: %1"_qs.arg(created->errorString()));
        // Stored only once it is valid: a failed attempt leaves the pointer null and the next call
        // tries again.
        dir = std::move(created);
        if (QCoreApplication::instance())
            qAddPostRoutine(&TDoc::CleanUp);
    }
    return dir->path();
}

void TDoc::CleanUp() { DocUnit::folder().reset(); }

void TDoc::LoadFileToBlob(const QString& BlobFieldName, const QString& FileName, TDataSource* DataSource)
{
    if (FileName.isEmpty())
        return;
    TField& blob = DocUnit::fieldOf(DataSource, BlobFieldName);
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(u"No se puede leer el archivo \"%1\": %2"_qs.arg(FileName, file.errorString()));
    const QByteArray content = file.readAll();
    // readAll returns whatever it got before an error, so without this check a truncated document
    // could replace the stored one.
    if (file.error() != QFileDevice::NoError)
        throw Exception(u"No se puede leer el archivo \"%1\": %2"_qs.arg(FileName, file.errorString()));
    blob.SetAsBytes(TCompresionFunciones::Comprimir(content));
}

void TDoc::BlobToTempFile(const QString& ExtFieldName, const QString& BlobFieldName, QString& FileName,
                          TDataSource* DataSource)
{
    const QString extension = DocUnit::checkedExtension(DocUnit::fieldOf(DataSource, ExtFieldName).AsString().trimmed());
    // Read in place: a large document is not copied before it expands.
    const QByteArray stored = DocUnit::fieldOf(DataSource, BlobFieldName).AsBytesInPlace();
    // A "pdf" document written at 14:07:09 gets a name ending in "140709.pdf".
    const QString name = u"%1/%2.%3"_qs.arg(TempFolder(),
                                            QDateTime::currentDateTime().toString(u"yyyyMMddhhmmss"_qs), extension);
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(u"No se puede escribir el archivo \"%1\": %2"_qs.arg(name, file.errorString()));
    // The document expands straight into the file; a damaged stream leaves no file behind.
    try {
        TCompresionFunciones::Descomprimir(stored, file);
        // Buffered bytes may be written only now, for instance on a full disk, and close returns
        // no result to check.
        if (!file.flush())
            throw Exception(u"No se puede escribir el archivo \"%1\": %2"_qs.arg(name, file.errorString()));
    } catch (...) {
        file.remove();
        throw;
    }
    file.close();
    // Set last, so a failure leaves the caller's name as it was.
    FileName = name;
}

void TDoc::OpenBlob(const QString& ExtFieldName, const QString& BlobFieldName, TDataSource* DataSource)
{
    if (DocUnit::fieldOf(DataSource, BlobFieldName).IsNull())
        return;
    QString name;
    BlobToTempFile(ExtFieldName, BlobFieldName, name, DataSource);
    // The file stays after this returns, because the desktop program reads it on its own time.
    if (QFileInfo::exists(name) && !QDesktopServices::openUrl(QUrl::fromLocalFile(name)))
        throw Exception(u"No se encontró la aplicación necesaria para visualizar éste archivo."_qs);
}
