#pragma once

#include <QString>

class TDataSource;

// Documents attached to business objects: a file goes into a blob field in
// its compressed form, and a stored document comes back as a file in this
// run's private temporary folder (readable by this user only), opened with
// the desktop's default program for its extension. The folder and its
// files are removed when the program ends. Class operations only.
class TDoc
{
public:
    TDoc() = delete;

    // Puts the compressed file into the blob field of the data source's
    // current row, which must be in edit or insert state; an empty name does
    // nothing. The caller marks the row IS_COMPRESSED "S".
    static void LoadFileToBlob(const QString& BlobFieldName, const QString& FileName, TDataSource* DataSource);
    // Writes the decompressed blob to a new temporary file named after the
    // current time and the extension field, and gives its full name.
    static void BlobToTempFile(const QString& ExtFieldName, const QString& BlobFieldName, QString& FileName,
                               TDataSource* DataSource);
    // Writes the temporary file and opens it; a null blob does nothing.
    static void OpenBlob(const QString& ExtFieldName, const QString& BlobFieldName, TDataSource* DataSource);

    // The private folder, created on first use.
    static QString TempFolder();
    // Removes the private folder with every file written to it; runs when
    // the application object goes away.
    static void CleanUp();
};
