/*
 * Follows a person's photo from a picture file through the person dialog into the IMAGES table and
 * back. The fixture writes its input files into a temporary folder and reads the stored image with
 * plain SQL, so the dialog's own view is checked against the database. The conversion to JPEG is
 * also tested on its own, without a dialog.
 */
#include "qntrcli/persons/PersonPhoto.h"

#include "PersonDialogsFixture.h"
#include "common/CliError.h"
#include "qntrcli/persons/uPersona.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"

#include <QBuffer>
#include <QImage>

namespace PersonPhotoTest {

class PersonPhotoTest : public PersonDialogsFixture
{
protected:
    // The bytes are written as given, whatever the name's extension says. The QFile is closed on
    // return, so the file is complete when the caller opens it.
    QString fileWith(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Gives an empty array both when there is no row and when the image is NULL.
    QByteArray storedPhoto(int perID) const
    {
        return scalar(u"SELECT IMAGEN FROM IMAGES WHERE BZO_ID = 7 AND ID = ?"_qs, {perID}).toByteArray();
    }

    QTemporaryDir folder;
};

// A picture loaded into the person's photo is kept as JPEG (a PNG file is
// converted) and saved with the person; cleared, the photo row goes.
TEST_F(PersonPhotoTest, ALoadedPhotoIsSavedAsJpegAndAClearedOneIsDeleted)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString png = folder.filePath(u"foto.png"_qs);
    ASSERT_TRUE(picture.save(png, "PNG"));
    const int perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
    ASSERT_TRUE(storedPhoto(perez).isEmpty());
    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& person) {
        person.LoadFoto(png);
        EXPECT_TRUE(person.imgFoto->HasPicture());
        person.acOk()->Execute();
        // A dialog still visible after OK means the save was refused; the message boxes say why.
        EXPECT_FALSE(person.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    const QByteArray stored = storedPhoto(perez);
    // FF D8 FF are the bytes a JPEG file begins with, so the PNG was not stored as it came.
    EXPECT_TRUE(stored.startsWith("\xFF\xD8\xFF"));
    EXPECT_FALSE(QImage::fromData(stored).isNull());

    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& person) {
        EXPECT_TRUE(person.imgFoto->HasPicture());
        person.ClearFoto();
        EXPECT_FALSE(person.imgFoto->HasPicture());
        person.acOk()->Execute();
        EXPECT_FALSE(person.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // Counts rows because storedPhoto() could not tell a deleted row from one with an empty image.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IMAGES WHERE BZO_ID = 7 AND ID = ?"_qs, {perez}).toInt(), 0);
}

// A JPEG file is kept byte for byte; a file without a picture is refused.
TEST_F(PersonPhotoTest, JpegFilesAreKeptAsTheyAreAndOtherFilesRefused)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    EXPECT_EQ(PersonPhoto::JpegFromFile(fileWith(u"foto.jpg"_qs, jpeg)), jpeg);
    // The name ends in .jpg but the content is text, so the refusal must come from reading the
    // content.
    const QString text = fileWith(u"nota.jpg"_qs, "no es una imagen");
    try {
        PersonPhoto::JpegFromFile(text);
        ADD_FAILURE() << "a file without a picture was taken";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), u"El archivo %1 no contiene una imagen."_qs.arg(text));
    }
}

} // namespace PersonPhotoTest
