/*
 * Attaches, opens, edits and deletes a member's documents through the real dialogs, and compares
 * what is stored with the files that went in. Most tests create TwndAfiImagenes, run acFetchAll so
 * that there is a current member, and add documents with attach, which drives TdlgBzoDocumento.
 * Results are then read with SQL, decompressed, or caught by OpenedFiles when the browser opens a
 * document. The filter and extension helpers at the end need neither the fixture nor a database,
 * only a dataset built in memory.
 */
#include "qntrcli/files/uBzoDocumento.h"

#include "common/CompresionFunciones.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDoc.h"
#include "qntrcli/files/FilesServices.h"
#include "qntrcli/persons/PersonDialogsFixture.h"
#include "qntrcli/persons/uAfiImagenes.h"
#include "server/core/DocumentSizeLimit.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QUrl>

namespace BzoDocumentoTest {

// Stands in for the desktop: records each file it is asked to open with
// what the file held then.
class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    // Qt calls the slot by its name, "open", for each file URL passed to QDesktopServices, so
    // renaming the slot means changing this string. The registration holds for the whole process,
    // which is why the destructor removes it and why the object must stay alive while documents
    // are opened.
    OpenedFiles() { QDesktopServices::setUrlHandler(u"file"_qs, this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(u"file"_qs); }

    // The two lists run in parallel: entry i of contents is what the file at entry i of paths held
    // when it was opened.
    QStringList paths;
    QList<QByteArray> contents;

public slots:
    void open(const QUrl& url)
    {
        // The file is read at once because the test later deletes it through TDoc::CleanUp. If it
        // cannot be opened, an empty entry is still added, which keeps both lists the same length.
        QFile file(url.toLocalFile());
        file.open(QIODevice::ReadOnly);
        paths.append(url.toLocalFile());
        contents.append(file.readAll());
    }
};

// Encodes a small picture in memory, so the bytes are a real JPEG that the dialog can decode and
// show. The buffer writes straight into bytes and must be open for writing before save is called.
QByteArray JpegPicture()
{
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

class BzoDocumentoTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        RegisterFilesServices();
    }
    void TearDown() override
    {
        // Documents opened by a test leave temporary files, and these are removed here while the
        // base fixture is still up.
        TDoc::CleanUp();
        PersonDialogsFixture::TearDown();
    }

    // Writes under the fixture's root and returns the full path. An existing file of the same name
    // is replaced, because opening with WriteOnly truncates it.
    QString writeFile(const QString& name, const QByteArray& content) const
    {
        const QString path = root.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    // Adds a document to the browser's current member through the dialog.
    void attach(TwndAfiImagenes& browser, const QString& description, const QString& path,
                const std::function<void(TdlgBzoDocumento&)>& check = {})
    {
        // The check runs once the description and file are in place but before OK, so it sees the
        // filled dialog. The path goes directly to ChooseFile, so no file picker has to be driven.
        driveModal<TdlgBzoDocumento>([&] { browser.acInsIDoc()->Execute(); }, [&](TdlgBzoDocumento& dialog) {
            typeInto(dialog.edDescripcion(), description);
            dialog.ChooseFile(path);
            if (check)
                check(dialog);
            dialog.acOk()->Execute();
        });
    }

    // Looks the identifier up by name so that the tests do not depend on how the types happen to
    // be numbered.
    int typeNamed(const QString& name) const
    {
        return scalar(u"SELECT FILE_TIPO_ID FROM FILE_TIPOS WHERE FILETIPO = ?"_qs, {name}).toInt();
    }
};

TEST_F(BzoDocumentoTest, APdfAndAPictureAttachedToAMemberOpenBackAndTheirFilesGoAway)
{
    const QByteArray pdf = "%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n";
    const QByteArray jpeg = JpegPicture();
    auto browser = CreateUnownedForm<TwndAfiImagenes>();
    browser->acFetchAll()->Execute();
    ASSERT_FALSE(browser->tbAfiliados->IsEmpty());
    const int member = browser->tbAfiliados->FieldByName(u"CLI_ID"_qs)->AsInteger();
    const QString name = browser->tbAfiliados->FieldByName(u"RZ_SOC"_qs)->AsString();
    // The member may already have documents, so later counts are compared with this number and not
    // with a fixed one.
    const int before = browser->tbBzoDocumentos->RecordCount();

    // Typed by its extension in lower case, the same file on any file system.
    attach(*browser, u"Recibo marzo"_qs, writeFile(u"RECIBO.PDF"_qs, pdf), [&](TdlgBzoDocumento& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Agregar Documento"_qs);
        EXPECT_EQ(dialog.lbTexto()->text(), name);
        EXPECT_FALSE(dialog.dbImagen()->HasPicture());
    });
    attach(*browser, u"Foto carnet"_qs, writeFile(u"foto.jpg"_qs, jpeg),
           [](TdlgBzoDocumento& dialog) { EXPECT_TRUE(dialog.dbImagen()->HasPicture()); });
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
    ASSERT_EQ(browser->tbBzoDocumentos->RecordCount(), before + 2);
    // A count of 1 means a single row meets all the conditions together: the member, the
    // compressed flag, the type and the extension. The file was named RECIBO.PDF, so 'pdf' also
    // shows that the extension was lowered.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BZO_DOC_FILES WHERE BZO_ID = 1 AND ID = ? AND IS_COMPRESSED = 'S' "
                     "AND FILE_TIPO_ID = ? AND EXTENSION = 'pdf'"_qs,
                     {member, typeNamed(u"Documento de identidad"_qs)})
                  .toInt(),
              1);
    const QByteArray stored =
        scalar(u"SELECT DOCUMENTO FROM BZO_DOC_FILES WHERE ID = ? AND EXTENSION = 'jpg'"_qs, {member}).toByteArray();
    // Comparing with the original bytes shows that the picture is stored as the file itself and
    // not encoded anew from what the dialog displays.
    EXPECT_EQ(TCompresionFunciones::Descomprimir(stored), jpeg);

    OpenedFiles desktop;
    TFBClientDataSet& documents = *browser->tbBzoDocumentos;
    ASSERT_TRUE(documents.Locate(u"DESCRIPCION"_qs, u"Recibo marzo"_qs));
    // The browser opens its current document, so each call follows a Locate. The PDF goes first
    // and the picture second, the order in which the contents are compared.
    browser->OpenDocumento();
    ASSERT_TRUE(documents.Locate(u"DESCRIPCION"_qs, u"Foto carnet"_qs));
    browser->acPrintDoc()->Update();
    EXPECT_TRUE(browser->acPrintDoc()->Enabled());
    browser->OpenDocumento();
    ASSERT_EQ(desktop.contents, (QList<QByteArray>{pdf, jpeg}));
    for (const QString& path : desktop.paths)
        EXPECT_TRUE(path.startsWith(TDoc::TempFolder() + u'/')) << path.toStdString();
    // CleanUp must delete the files handed to the desktop. The comparison of contents above had to
    // come first, and it rests on copies in memory.
    TDoc::CleanUp();
    for (const QString& path : desktop.paths)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();

    ASSERT_TRUE(documents.Locate(u"DESCRIPCION"_qs, u"Recibo marzo"_qs));
    // The same action was enabled on the picture and must be disabled on the PDF. Update makes it
    // look again at the row that is now current.
    browser->acPrintDoc()->Update();
    EXPECT_FALSE(browser->acPrintDoc()->Enabled());
    // Deletes the current row, the PDF. Two documents were added, so before + 1 remain and the
    // picture is still among them.
    browser->acDelDoc()->Execute();
    EXPECT_EQ(documents.RecordCount(), before + 1);
    EXPECT_FALSE(documents.Locate(u"DESCRIPCION"_qs, u"Recibo marzo"_qs));
}

TEST_F(BzoDocumentoTest, EditingWithoutAFileKeepsTheContentAndAMissingDescriptionKeepsTheDialogOpen)
{
    auto browser = CreateUnownedForm<TwndAfiImagenes>();
    browser->acFetchAll()->Execute();
    const QByteArray pdf = "%PDF-1.4 informe";
    attach(*browser, u"Informe"_qs, writeFile(u"informe.pdf"_qs, pdf));
    ASSERT_TRUE(browser->tbBzoDocumentos->Locate(u"DESCRIPCION"_qs, u"Informe"_qs));
    const int document = browser->tbBzoDocumentos->FieldByName(u"DOC_FILE_ID"_qs)->AsInteger();
    // Keeps the stored bytes as they were before the edit. No file is chosen in the dialog below,
    // so the column must hold the same bytes afterwards.
    const QVariant content = scalar(u"SELECT DOCUMENTO FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document});

    driveModal<TdlgBzoDocumento>([&] { browser->acEditDoc()->Execute(); }, [&](TdlgBzoDocumento& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Editar Documento"_qs);
        dialog.edDescripcion()->setFocus();
        dialog.edDescripcion()->selectAll();
        // With the whole text selected, one Backspace empties the field. sendEvent delivers the
        // key before it returns, so the first OK already finds no description.
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(dialog.edDescripcion(), &erase);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        typeInto(dialog.edDescripcion(), u"Informe anual"_qs);
        dialog.acOk()->Execute();
    });
    // The whole list is compared, so this also shows that the second OK, pressed after "Informe
    // anual" was typed, raised no message.
    EXPECT_EQ(boxTexts(), QStringList{u"Debe ingresar la descripción del documento."_qs});
    EXPECT_EQ(scalar(u"SELECT DESCRIPCION FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document}).toString(),
              u"Informe anual"_qs);
    EXPECT_EQ(scalar(u"SELECT DOCUMENTO FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document}), content);
}

TEST_F(BzoDocumentoTest, ATypeComesFromTheFirstFourCharactersOfTheExtensionOrIsMinusOne)
{
    // The type is added before the browser and its dialogs exist, so it is in the table by the
    // time they need it.
    exec(u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID, EXTENSION) VALUES ('Planilla', 1, 'xlsx')"_qs);
    auto browser = CreateUnownedForm<TwndAfiImagenes>();
    browser->acFetchAll()->Execute();
    // Two files differ only in the last letter of the extension and in their content. "xlsxm" is
    // cut to "xlsx", and the cut applies to the path as well: choosing datos.xlsxm is expected to
    // store "PK planilla", the content of datos.xlsx, and not "a".
    const QString longName = writeFile(u"datos.xlsxm"_qs, "a");
    const QString shortName = writeFile(u"datos.xlsx"_qs, "PK planilla");
    const QString unknown = writeFile(u"notas.abc"_qs, "abc");
    attach(*browser, u"Planilla"_qs, longName, [&](TdlgBzoDocumento& dialog) {
        EXPECT_EQ(dialog.GetFileTipoID(longName), typeNamed(u"Planilla"_qs));
        EXPECT_EQ(dialog.GetFileTipoID(unknown), -1);
        // No x.jpg is written by this test: the name alone is enough for the lookup.
        EXPECT_EQ(dialog.GetFileTipoParentID(u"x.jpg"_qs), 2);
    });
    attach(*browser, u"Notas"_qs, unknown);
    EXPECT_EQ(scalar(u"SELECT DOCUMENTO FROM BZO_DOC_FILES WHERE DESCRIPCION = 'Planilla'"_qs).toByteArray(),
              TCompresionFunciones::Comprimir("PK planilla"));
    // Stored without a type: -1 names no file type.
    EXPECT_TRUE(scalar(u"SELECT FILE_TIPO_ID FROM BZO_DOC_FILES WHERE DESCRIPCION = 'Notas'"_qs).isNull());
}

// What the server keeps is a plain bzip2 stream of the file, which the
// system's own tool restores; the server refuses a file above its limit and
// the dialog keeps what was typed.
TEST_F(BzoDocumentoTest, TheStoredDocumentIsTheFileInBzip2AndAnOversizedOneIsRefused)
{
    // 3000 bytes are filled as 750 numbers of four bytes. The fixed seed gives the same data on
    // each run, and random data hardly shrinks, so the file stays above the 2048-byte limit set
    // later, compressed or not.
    QByteArray scan(3000, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(scan.data()), scan.size() / 4);
    auto browser = CreateUnownedForm<TwndAfiImagenes>();
    browser->acFetchAll()->Execute();
    attach(*browser, u"Escaneo"_qs, writeFile(u"SCAN.PDF"_qs, scan));
    EXPECT_EQ(scalar(u"SELECT IS_COMPRESSED || EXTENSION FROM BZO_DOC_FILES WHERE DESCRIPCION = 'Escaneo'"_qs)
                  .toString(),
              u"Spdf"_qs);
    // The column is written out untouched, so the tool sees exactly what the database holds.
    const QString stored = writeFile(u"escaneo.bz2"_qs,
                                     scalar(u"SELECT DOCUMENTO FROM BZO_DOC_FILES WHERE DESCRIPCION = 'Escaneo'"_qs)
                                         .toByteArray());
    QProcess bzip2;
    // "-dc" decompresses to standard output. The test needs bzip2 on the path: if it cannot be
    // started, waitForFinished returns false and the test stops there.
    bzip2.start(u"bzip2"_qs, {u"-dc"_qs, stored});
    ASSERT_TRUE(bzip2.waitForFinished());
    EXPECT_EQ(bzip2.exitCode(), 0);
    EXPECT_EQ(bzip2.readAllStandardOutput(), scan);

    DocumentSizeLimit::SetMaxBytes(2048);
    // The limit outlives the test, so the guard restores the default even when an ASSERT below
    // returns early. Without it, later tests would run with 2048 bytes.
    const auto restore = qScopeGuard([] { DocumentSizeLimit::SetMaxBytes(DocumentSizeLimit::DefaultMaxBytes); });
    const int before = scalar(u"SELECT COUNT(*) FROM BZO_DOC_FILES"_qs).toInt();
    driveModal<TdlgBzoDocumento>([&] { browser->acInsIDoc()->Execute(); }, [&](TdlgBzoDocumento& dialog) {
        typeInto(dialog.edDescripcion(), u"Escaneo grande"_qs);
        dialog.ChooseFile(writeFile(u"grande.pdf"_qs, scan));
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.edDescripcion()->text(), u"Escaneo grande"_qs);
        // The refused dialog is still open, so it has to be cancelled for the modal call to end.
        // The count taken beforehand then shows that no row was left behind.
        dialog.acCancel()->Execute();
    });
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts().first().contains(u"El documento supera el tamaño máximo permitido (2048 bytes)."_qs))
        << boxTexts().first().toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BZO_DOC_FILES"_qs).toInt(), before);
}

TEST(BzoDocumentoFilter, TypesOfTheSameNameShareAnEntryAfterEveryExtension)
{
    // Builds a table of types in memory from name and extension pairs, in the order given, and
    // returns the filter made from it.
    const auto filterOf = [](const QList<std::pair<QString, QString>>& rows) {
        TClientDataSet types;
        types.AddField(u"FILETIPO"_qs, ftString, 75);
        types.AddField(u"EXTENSION"_qs, ftString, 10);
        types.CreateDataSet();
        for (const auto& [type, extension] : rows) {
            types.Append();
            types.FieldByName(u"FILETIPO"_qs)->SetAsString(type);
            types.FieldByName(u"EXTENSION"_qs)->SetAsString(extension);
            types.Post();
        }
        return FileFilterOf(types);
    };
    // The first entry gathers the three extensions in row order. The two Imagen rows then become
    // one entry, "*.jpg;*.png", placed after PDF.
    EXPECT_EQ(filterOf({{u"PDF"_qs, u"pdf"_qs}, {u"Imagen"_qs, u"jpg"_qs}, {u"Imagen"_qs, u"png"_qs}}),
              u"Todos los archivos|*.pdf;*.jpg;*.png|PDF|*.pdf|Imagen|*.jpg;*.png"_qs);
    // With no types the result is empty, without even the entry for all files.
    EXPECT_EQ(filterOf({}), QString());
    // Only the extension is changed: PDF is lowered while SCAN keeps its capitals, xlsxm is cut to
    // four characters, and a name with no extension comes back as it was.
    EXPECT_EQ(ShortenedExtensionName(u"/tmp/SCAN.PDF"_qs), u"/tmp/SCAN.pdf"_qs);
    EXPECT_EQ(ShortenedExtensionName(u"datos.xlsxm"_qs), u"datos.xlsx"_qs);
    EXPECT_EQ(ShortenedExtensionName(u"sin_extension"_qs), u"sin_extension"_qs);
}

} // namespace BzoDocumentoTest

#include "test_uBzoDocumento.moc"
