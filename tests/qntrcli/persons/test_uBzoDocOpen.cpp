/*
 * Checks the way of a document from a local file to the server and back to a file handed to the
 * desktop. Rows get in either through attach, which compresses them, or by plain SQL when a test
 * needs a state attach would not produce. OpenBzoDocument then works on the current row of list,
 * and OpenedFiles catches the file it asks the desktop to open. The list is bound to one client
 * without documents, and must be opened after the rows are stored.
 */
#include "qntrcli/persons/uBzoDocOpen.h"

#include "PersonDialogsFixture.h"
#include "common/CliError.h"
#include "common/CompresionFunciones.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uDoc.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

namespace BzoDocOpenTest {

// Stands in for the desktop: records each file it is asked to open and what
// the file held at that moment.
class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    // Qt calls the slot by its name, so open must stay a slot of a Q_OBJECT class. The handler is
    // set for the whole process, and the destructor removes it so that no later request reaches a
    // destroyed object.
    OpenedFiles() { QDesktopServices::setUrlHandler(u"file"_qs, this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(u"file"_qs); }

    QStringList paths;
    QList<QByteArray> contents;

public slots:
    void open(const QUrl& url)
    {
        // The content is read at once because the temporary file is deleted later by
        // TDoc::CleanUp, while the test compares what it held when opened.
        QFile file(url.toLocalFile());
        file.open(QIODevice::ReadOnly);
        paths.append(url.toLocalFile());
        contents.append(file.readAll());
    }
};

class BzoDocOpenTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // Takes the lowest client with no documents under BZO_ID 1, so counts and Locate calls
        // meet only the rows a test adds itself.
        clientId = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID NOT IN "
                          "(SELECT ID FROM BZO_DOC_FILES WHERE BZO_ID = 1)"_qs)
                       .toInt();
        list = std::make_unique<TFBClientDataSet>();
        list->SetRemoteServer(&mdg->shcMDG());
        list->SetProviderName(u"prBzoDocumentos"_qs);
        list->Params().CreateParam(ftInteger, u"BZO_ID"_qs, TParamType::Input).SetAsInteger(1);
        list->Params().CreateParam(ftInteger, u"ID"_qs, TParamType::Input).SetAsInteger(clientId);
    }
    void TearDown() override
    {
        list.reset();
        TDoc::CleanUp();
        PersonDialogsFixture::TearDown();
    }

    int fileType(const QString& name) const
    {
        return scalar(u"SELECT FILE_TIPO_ID FROM FILE_TIPOS WHERE FILETIPO = ?"_qs, {name}).toInt();
    }

    // Attaches the file as the document dialog does: compressed, through
    // the single-document dataset.
    void attach(const QString& path, const QString& type, const QString& extension)
    {
        TClientDataSet& document = *mdg->tbBzoDocumento;
        document.Close();
        // No stored document has the key -1, so the dataset opens empty but with its fields, ready
        // for Append.
        document.Params().ParamByName(u"DOC_FILE_ID"_qs).SetAsInteger(-1);
        document.Open();
        document.Append();
        document.FieldByName(u"BZO_ID"_qs)->SetAsInteger(1);
        document.FieldByName(u"ID"_qs)->SetAsInteger(clientId);
        document.FieldByName(u"DESCRIPCION"_qs)->SetValue(type);
        document.FieldByName(u"FILE_TIPO_ID"_qs)->SetAsInteger(fileType(type));
        document.FieldByName(u"EXTENSION"_qs)->SetValue(extension);
        TDataSource source;
        source.SetDataSet(&document);
        // The blob is loaded between Append and Post, while the new record can still be written.
        // The loader takes a data source, so a local one wraps the dataset for this call.
        TDoc::LoadFileToBlob(u"DOCUMENTO"_qs, path, &source);
        document.Post();
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_EQ(document.ApplyUpdates(0), 0);
        document.Close();
    }

    QString writeFile(const QString& name, const QByteArray& content) const
    {
        const QString path = root.filePath(name);
        // The file is closed when this object goes out of scope, so its bytes are on disk before
        // the caller uses the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    int clientId = 0;
    std::unique_ptr<TFBClientDataSet> list;
};

QByteArray JpegPicture()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    // The picture is encoded once and its bytes are compared as they are, so the losses of JPEG do
    // not affect the tests.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

TEST_F(BzoDocOpenTest, APdfAndAPictureAttachedOpenBackAndTheirFilesGoAway)
{
    const QByteArray pdf = "%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n";
    const QByteArray jpeg = JpegPicture();
    attach(writeFile(u"recibo.pdf"_qs, pdf), u"Recibo de sueldo"_qs, u"pdf"_qs);
    attach(writeFile(u"foto.jpg"_qs, jpeg), u"Foto"_qs, u"jpg"_qs);
    // Both rows must carry 'S', which shows that attach stored them compressed and that opening
    // them has to unpack them.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BZO_DOC_FILES WHERE ID = ? AND IS_COMPRESSED = 'S'"_qs, {clientId}).toInt(),
              2);

    OpenedFiles desktop;
    list->Open();
    ASSERT_TRUE(list->Locate(u"EXTENSION"_qs, u"pdf"_qs));
    OpenBzoDocument(*list);
    ASSERT_TRUE(list->Locate(u"EXTENSION"_qs, u"jpg"_qs));
    OpenBzoDocument(*list);
    // The contents come in the order of the two calls, and equal the original bytes, not the
    // compressed ones.
    ASSERT_EQ(desktop.contents, (QList<QByteArray>{pdf, jpeg}));
    for (const QString& path : desktop.paths) {
        EXPECT_TRUE(path.startsWith(TDoc::TempFolder() + u'/')) << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    // The files have to outlive OpenBzoDocument, since a viewer would still be reading them. They
    // go only with this clean-up.
    TDoc::CleanUp();
    for (const QString& path : desktop.paths)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(BzoDocOpenTest, AnOldPlainPictureIsCompressedOnTheServerBeforeItOpens)
{
    const QByteArray jpeg = JpegPicture();
    // Written by SQL to get around attach: the bytes are plain and the flag is 'N', as attach
    // would not leave them.
    exec(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, DESCRIPCION, FILE_TIPO_ID, IS_COMPRESSED, EXTENSION) "
         "VALUES (1, ?, ?, 'Firma vieja', ?, 'N', 'jpg')"_qs,
         {clientId, jpeg, fileType(u"Firma"_qs)});
    OpenedFiles desktop;
    list->Open();
    OpenBzoDocument(*list);
    ASSERT_EQ(desktop.contents, QList<QByteArray>{jpeg});
    // The row in the open list changes together with the stored one, so the list needs no
    // reopening to show the new flag, and IMAGEN holds the unpacked picture.
    EXPECT_EQ(list->FieldByName(u"IS_COMPRESSED"_qs)->AsString(), u"S"_qs);
    EXPECT_EQ(list->FieldByName(u"IMAGEN"_qs)->AsBytes(), jpeg);
    EXPECT_EQ(scalar(u"SELECT IS_COMPRESSED FROM BZO_DOC_FILES WHERE ID = ?"_qs, {clientId}).toString(), u"S"_qs);
}

TEST_F(BzoDocOpenTest, OnlyDocumentAndPictureTypesOpen)
{
    exec(u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID) VALUES ('Ejecutable', 3)"_qs);
    // The type exists and the content is properly compressed and flagged 'S', so the refusal comes
    // from the kind of document and not from damaged data.
    exec(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, DESCRIPCION, FILE_TIPO_ID, IS_COMPRESSED, EXTENSION) "
         "VALUES (1, ?, ?, 'Programa', ?, 'S', 'exe')"_qs,
         {clientId, TCompresionFunciones::Comprimir("MZ"), fileType(u"Ejecutable"_qs)});
    OpenedFiles desktop;
    list->Open();
    EXPECT_THROW(OpenBzoDocument(*list), ECliError);
    EXPECT_TRUE(desktop.paths.isEmpty());
    // A null kind is answered with false, not with an exception.
    EXPECT_FALSE(IsOpenableDocumentKind(Variant::null()));
}

} // namespace BzoDocOpenTest

#include "test_uBzoDocOpen.moc"
