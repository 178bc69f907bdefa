#include "qntrcli/core/uDMI.h"

#include "qntrcli/core/DMIImages.h"
#include "vcl/ImageList.h"
#include "qntrcli/core/OpenPictureDialog.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <gtest/gtest.h>

namespace DMITests {

// Every picture of the list comes from the checked-in set at both sizes: a
// missing file or a resource the linker dropped gives an empty icon.
void expectDrawn(const TImageList& list, int count)
{
    ASSERT_EQ(list.Count(), count) << list.objectName().toStdString();
    for (int index = 0; index < count; ++index) {
        const QIcon icon = list.Icon(index);
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(24, 24)))
            << list.objectName().toStdString() << " " << index;
        EXPECT_FALSE(icon.pixmap(24, 24).toImage().isNull());
    }
}

TEST(DMI, OneInstanceOwnedByTheApplicationWithEveryListFilled)
{
    TDMI& dmi = DMI();
    EXPECT_EQ(&dmi, &DMI());
    EXPECT_EQ(dmi.parent(), QCoreApplication::instance());

    expectDrawn(*dmi.ilDataSet, DMIImages::DataSetImageCount);
    expectDrawn(*dmi.ilMenu, DMIImages::MenuImageCount);
    expectDrawn(*dmi.iDataBase, DMIImages::DataBaseImageCount);
    expectDrawn(*dmi.ilToolBar, DMIImages::GeneralImageCount);
    expectDrawn(*dmi.ilTextEditor, DMIImages::TextEditorImageCount);
}

TEST(DMI, NamedPicturesDifferFromOneAnother)
{
    TDMI& dmi = DMI();
    const auto image = [](const TImageList& list, int index) { return list.Icon(index).pixmap(16, 16).toImage(); };
    // The record buttons' insert, edit, delete and undo, and the help link.
    EXPECT_NE(image(*dmi.ilDataSet, DMIImages::dsInsert), image(*dmi.ilDataSet, DMIImages::dsEdit));
    EXPECT_NE(image(*dmi.ilDataSet, DMIImages::dsDelete), image(*dmi.ilDataSet, DMIImages::dsUndo));
    EXPECT_NE(image(*dmi.iDataBase, DMIImages::dbHelpLink), image(*dmi.iDataBase, DMIImages::giInfo));
    EXPECT_NE(image(*dmi.ilTextEditor, DMIImages::teBold), image(*dmi.ilTextEditor, DMIImages::teStrikeOut));
    // An index past the list has no picture.
    EXPECT_TRUE(dmi.ilDataSet->Icon(DMIImages::DataSetImageCount).isNull());
}

TEST(DMI, PictureDialogOffersJpegFilesInQtsFilterForm)
{
    const TOpenPictureDialog& dialog = *DMI().iPictureDialog;
    EXPECT_EQ(dialog.Filter(), u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"_qs);
    EXPECT_EQ(dialog.QtFilter(), u"JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"_qs);

    TOpenPictureDialog plain;
    plain.SetFilter(u"Imágenes|*.png;*.bmp|Todos|*.*|sin patrón"_qs);
    EXPECT_EQ(plain.QtFilter(), u"Imágenes (*.png *.bmp);;Todos (*.*)"_qs);
}

} // namespace DMITests
