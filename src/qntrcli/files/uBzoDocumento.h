#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class TClientDataSet;
class TDataSource;
class TDBImage;
class TDBTextEdit;
class TFBClientDataSet;
class TOpenPictureDialog;

// "Documento": a file attached to an entity of a business object (clients
// and members 1, rentals 20), stored compressed in the general module's
// single-document dataset with its description and the type its extension
// names. Parameters [mode, continue inserting, BZO_ID, ID, owner's name].
class TdlgBzoDocumento : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgBzoDocumento(QWidget* owner = nullptr);

    // The file types, read when a filter or a type is needed.
    TFBClientDataSet* const tbTiposDocumentos;
    TDataSource* const dsBzoDocumento;

    QLabel* lbTexto() const { return m_lbTexto; }
    TDBTextEdit* edDescripcion() const { return m_edDescripcion; }
    QLineEdit* edDoc() const { return m_edDoc; }
    TDBImage* dbImagen() const { return m_dbImagen; }
    TAction* acOpenFile() const { return m_acOpenFile; }
    TOpenPictureDialog* odFile() const { return m_odFile; }

    int BzoID() const { return m_bzoID; }
    int OwnerID() const { return m_ownerID; }
    QString OwnerName() const { return m_ownerName; }

    // What the file dialog does with the file chosen: its name in the file
    // box, and its picture in the preview when its type is a picture type.
    void ChooseFile(const QString& FileName);

    // The open-file filter of every file type.
    QString GetFileFilter();
    // The type of the file's extension (its first four characters), -1 when
    // none has it.
    int GetFileTipoID(const QString& FileName);
    int GetFileTipoParentID(const QString& FileName);

    // The class-level operations the owner windows call.
    static int InsertDoc(int BzoID, int OwnerID, const QString& OwnerName, bool ContinueInsert);
    static int EditDoc(int DocFileID, const QString& OwnerName);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    // The first type whose extension is the file's, as (FILE_TIPO_ID, PARENT_ID).
    std::pair<int, int> fileType(const QString& FileName);

    QLabel* m_lbTexto;
    TDBTextEdit* m_edDescripcion;
    QLineEdit* m_edDoc;
    TDBImage* m_dbImagen;
    TAction* m_acOpenFile;
    TOpenPictureDialog* m_odFile;
    int m_bzoID = -1;
    int m_ownerID = -1;
    QString m_ownerName;
};

// The open-file filter of the file types in the order given: one entry per
// run of equal FILETIPO with its extensions, after "Todos los archivos"
// with every extension; empty without types.
QString FileFilterOf(TClientDataSet& Types);
// The file's name with its extension cut to four characters in lower case.
QString ShortenedExtensionName(const QString& FileName);
