/*
 * Checks the round trip of a document: a file on disk is compressed into a blob field, written
 * back to a private temporary folder and handed to the desktop. The fixture keeps one unposted row
 * in memory, and TDoc reaches it through a TDataSource and two field names. The temporary folder
 * belongs to TDoc's static functions and not to the fixture, so what one call writes is still
 * there for the next until CleanUp runs. Several checks depend on that order.
 */
#include "qntrcli/core/uDoc.h"

#include "common/CompresionFunciones.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace DocTest {

// Stands in for the desktop's default program: records what it was asked to open.
class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    QStringList files;
    Q_INVOKABLE void open(const QUrl& url) { files.append(url.toLocalFile()); }
};

// A stored document row: its extension and content blob.
class DocRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        row.AddField(u"EXTENSION"_qs, ftString, 10);
        row.AddField(u"DOCUMENTO"_qs, ftBlob);
        row.CreateDataSet();
        source.SetDataSet(&row);
        // Append leaves the row in insert state, so store() and the tests can write fields without
        // calling Edit or Post.
        row.Append();
    }
    void TearDown() override { TDoc::CleanUp(); }

    void store(const QString& extension, const QByteArray& compressed)
    {
        row.FieldByName(u"EXTENSION"_qs)->SetAsString(extension);
        row.FieldByName(u"DOCUMENTO"_qs)->SetAsBytes(compressed);
    }

    TClientDataSet row;
    TDataSource source;
};

TEST_F(DocRow, AFileLoadedIntoTheBlobComesBackInThePrivateFolderAndGoesAtTheEnd)
{
    QTemporaryDir origin;
    // The length is passed because the literal holds a zero byte: 18 letters and spaces, then \n,
    // \0, \x01 and \xff make 22. Without it the array would stop at the zero, after 19 bytes, and
    // binary content would go untested.
    QByteArray original("contenido del acta\n\0\x01\xff", 22);
    // A long run of equal bytes compresses well, which is what lets the stored size be compared
    // with the original.
    original += QByteArray(100000, 'x');
    const QString sourceFile = origin.filePath(u"acta.pdf"_qs);
    {
        // The inner block destroys the QFile, which flushes and closes it before LoadFileToBlob
        // reads the same path.
        QFile file(sourceFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    TDoc::LoadFileToBlob(u"DOCUMENTO"_qs, sourceFile, &source);
    const QByteArray stored = row.FieldByName(u"DOCUMENTO"_qs)->AsBytes();
    // A bzip2 stream starts with "BZh" and a digit for its block size, here 8.
    EXPECT_TRUE(stored.startsWith("BZh8"));
    EXPECT_LT(stored.size(), original.size());
    row.FieldByName(u"EXTENSION"_qs)->SetAsString(u"pdf"_qs);

    QString name;
    TDoc::BlobToTempFile(u"EXTENSION"_qs, u"DOCUMENTO"_qs, name, &source);
    const QFileInfo written(name);
    EXPECT_EQ(written.absolutePath(), TDoc::TempFolder());
    EXPECT_TRUE(QRegularExpression(u"^\\d{14}\\.pdf$"_qs).match(written.fileName()).hasMatch()) << name.toStdString();
    // rwx for this user, nothing for anyone else.
    EXPECT_EQ(int(QFileInfo(TDoc::TempFolder()).permissions() & 0x0777), 0x0700);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    file.close();

    // An empty file name loads nothing.
    TDoc::LoadFileToBlob(u"DOCUMENTO"_qs, QString(), &source);
    EXPECT_EQ(row.FieldByName(u"DOCUMENTO"_qs)->AsBytes(), stored);

    // The path is kept before CleanUp, so the last check looks at the folder that held the file,
    // whatever TempFolder() returns afterwards.
    const QString folder = TDoc::TempFolder();
    TDoc::CleanUp();
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DocRow, OpenBlobHandsTheFileToTheDesktopOrSaysNoProgramOpensIt)
{
    OpenedFiles opened;
    // Qt calls the handler by its method name, which is why open() has to be Q_INVOKABLE and take
    // a QUrl.
    QDesktopServices::setUrlHandler(u"file"_qs, &opened, "open");
    store(u"txt"_qs, TCompresionFunciones::Comprimir("hola"));
    TDoc::OpenBlob(u"EXTENSION"_qs, u"DOCUMENTO"_qs, &source);
    ASSERT_EQ(opened.files.size(), 1);
    EXPECT_TRUE(opened.files[0].startsWith(TDoc::TempFolder() + u'/'));
    // With the handler gone, the next OpenBlob goes to the platform itself and takes the failure
    // path.
    QDesktopServices::unsetUrlHandler(u"file"_qs);

    // The test platform has no program for anything.
    try {
        TDoc::OpenBlob(u"EXTENSION"_qs, u"DOCUMENTO"_qs, &source);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"No se encontró la aplicación necesaria para visualizar éste archivo."_qs);
    }

    // A null blob opens nothing and writes nothing.
    row.FieldByName(u"DOCUMENTO"_qs)->Clear();
    // The file written earlier has to go first; otherwise the folder would not be empty whatever
    // the null blob did.
    TDoc::CleanUp();
    TDoc::OpenBlob(u"EXTENSION"_qs, u"DOCUMENTO"_qs, &source);
    EXPECT_TRUE(QDir(TDoc::TempFolder()).isEmpty());
}

// A bad row makes no file: the error comes first.
TEST_F(DocRow, ADamagedOrMisnamedDocumentWritesNoFile)
{
    // The first case pairs a good extension with content that is not compressed. The others pair
    // good content with an extension that holds path separators or is missing.
    const struct
    {
        QString extension;
        QByteArray content;
    } cases[] = {
        {u"txt"_qs, QByteArray("no es bzip2")},
        {u"../../x"_qs, TCompresionFunciones::Comprimir("hola")},
        {u"a/b"_qs, TCompresionFunciones::Comprimir("hola")},
        {QString(), TCompresionFunciones::Comprimir("hola")},
    };
    for (const auto& c : cases) {
        store(c.extension, c.content);
        // The name starts with a known value, so the check after the throw shows that a failed
        // call leaves the caller's variable alone.
        QString name = u"previo"_qs;
        EXPECT_ANY_THROW(TDoc::BlobToTempFile(u"EXTENSION"_qs, u"DOCUMENTO"_qs, name, &source))
            << c.extension.toStdString();
        EXPECT_EQ(name, u"previo"_qs);
        EXPECT_TRUE(QDir(TDoc::TempFolder()).isEmpty());
    }
}

} // namespace DocTest

#include "test_uDoc.moc"
