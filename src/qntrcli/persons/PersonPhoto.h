#pragma once

#include <QByteArray>
#include <QString>

class TDBImage;
class TFBClientDataSet;

// A person's photo: one row of the images dataset (BZO_ID 7, ID the person),
// its picture kept as plain JPEG.
namespace PersonPhoto {

// The file's picture as JPEG: a JPEG file as it is, any other picture
// converted. Raises a Spanish error for a file that cannot be read or holds
// no picture.
QByteArray JpegFromFile(const QString& FileName);

// Puts the picture into Image's field, creating the person's photo row when
// it has none.
void Load(TFBClientDataSet& Images, TDBImage& Image, int PerID, const QByteArray& Jpeg);
// Empties the picture; the person's save then deletes the photo row.
void Clear(TFBClientDataSet& Images, TDBImage& Image);

} // namespace PersonPhoto
