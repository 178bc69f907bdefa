/*
 * Drives the dialog that adds a picture to an owner given by a kind and a number. The insert
 * helper opens the shared one-picture dataset, lets the test work the modal dialog, and closes the
 * dataset again, so the tests look at the database or at the banner for the outcome. One test
 * walks through the refusals up to a stored picture, the other cancels and compares the banner for
 * two kinds.
 */
#include "qntrcli/persons/uBzoImagen.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

namespace BzoImagenTest {

class BzoImagenTest : public PersonDialogsFixture
{
protected:
    // Runs the insert as the caller does: the dataset opened empty and
    // closed afterwards.
    void insert(int kind, int owner, const std::function<void(TdlgBzoImagen&)>& drive)
    {
        TFBClientDataSet& image = *mdp->tbBzoImage;
        // The parameter counts at the next Open, so a dataset left open has to be closed first.
        image.Close();
        image.Params().ParamByName(u"IMG_ID"_qs).SetAsInteger(-1);
        image.Open();
        driveModal<TdlgBzoImagen>([&] { TdlgBzoImagen::InsertImagen(kind, owner, false); }, drive);
        image.Close();
    }
};

// A PNG as input makes the later JPEG check prove a conversion and not just a copy.
QByteArray PngPicture()
{
    QImage picture(12, 9, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST_F(BzoImagenTest, APropertyPictureNeedsADescriptionAndAPictureAndIsStoredAsJpeg)
{
    insert(19, 5, [&](TdlgBzoImagen& dialog) {
        EXPECT_TRUE(dialog.lbBanner()->isHidden());
        // The first OK fails for the missing description, the second for the missing picture, and
        // the third closes the dialog. The two boxes are compared in that order.
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        typeInto(dialog.edDescripcion(), u"Frente"_qs);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        dialog.LoadPicture(PngPicture());
        dialog.acOk()->Execute();
    });
    EXPECT_EQ(boxTexts(), (QStringList{u"Debe ingresar la descripción de la imagen."_qs, u"Debe cargar una imagen."_qs}));
    const QByteArray stored =
        scalar(u"SELECT IMAGEN FROM IMAGES WHERE BZO_ID = 19 AND ID = 5 AND DESCRIPCION = 'Frente'"_qs).toByteArray();
    // A JPEG starts with the bytes FF D8, while the PNG given to the dialog starts with 89.
    EXPECT_TRUE(stored.startsWith("\xFF\xD8")) << "a JPEG picture";
    EXPECT_FALSE(QImage::fromData(stored).isNull());
}

TEST_F(BzoImagenTest, TheBannerNamesAClientAndIsEmptyForOtherKinds)
{
    const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    const QString name =
        scalar(u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE c.CLI_ID = ?"_qs,
               {client})
            .toString();
    insert(1, client, [&](TdlgBzoImagen& dialog) {
        EXPECT_FALSE(dialog.lbBanner()->isHidden());
        EXPECT_EQ(dialog.lbBanner()->text(), name);
        dialog.acCancel()->Execute();
    });
    // Kind 7 keeps the banner visible but blank, unlike kind 19 above, which hides it.
    insert(7, 3, [&](TdlgBzoImagen& dialog) {
        EXPECT_FALSE(dialog.lbBanner()->isHidden());
        EXPECT_TRUE(dialog.lbBanner()->text().isEmpty());
        dialog.acCancel()->Execute();
    });
}

} // namespace BzoImagenTest
