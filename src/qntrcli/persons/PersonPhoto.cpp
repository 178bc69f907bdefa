/*
 * Prepares a picture file as JPEG bytes and puts them into, or takes them out of, a person's photo
 * row. Callers pass the result of JpegFromFile to Load; saving the changed row is left to them.
 */
#include "qntrcli/persons/PersonPhoto.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/DBDisplays.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace PersonPhoto {

constexpr int PhotoBzoID = 7;

QByteArray JpegFromFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseCliErrorFmt(QStringLiteral("No se puede leer el archivo %s."), {FileName});
    const QByteArray bytes = file.readAll();
    QImage picture;
    if (!picture.loadFromData(bytes))
        RaiseCliErrorFmt(QStringLiteral("El archivo %s no contiene una imagen."), {FileName});
    // These three bytes open a JPEG file. Returning it untouched avoids the loss of a second
    // encoding; the decoding above has already refused a file that has only the right beginning.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return bytes;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG"))
        RaiseCliErrorFmt(QStringLiteral("No se puede convertir a JPEG la imagen de %s."), {FileName});
    return jpeg;
}

void Load(TFBClientDataSet& Images, TDBImage& Image, int PerID, const QByteArray& Jpeg)
{
    // A row already being edited or inserted is reused, so choosing a second picture before saving
    // does not append a second row.
    if (!Images.IsEditing()) {
        if (Images.IsEmpty()) {
            Images.Append();
            Images.FieldByName(QStringLiteral("BZO_ID"))->SetAsInteger(PhotoBzoID);
            Images.FieldByName(QStringLiteral("ID"))->SetAsInteger(PerID);
        } else {
            Images.Edit();
        }
    }
    Image.LoadPicture(Jpeg);
}

void Clear(TFBClientDataSet& Images, TDBImage& Image)
{
    // A row still being inserted is cleared as well, even if the dataset counts as empty.
    if (!Images.Active() || (!Images.IsEditing() && Images.IsEmpty()))
        return;
    if (!Images.IsEditing())
        Images.Edit();
    Image.ClearPicture();
}

} // namespace PersonPhoto
