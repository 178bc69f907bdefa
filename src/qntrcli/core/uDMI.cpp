/*
 * Holds the picture lists, the program icon and a picture dialog in one TDMI object reached
 * through DMI(). The name tables give the file of each picture, and a name's position is its image
 * index, so the tables must keep the order of the constants in DMIImages.h. The constructor
 * registers the resources first and then fills each list from one table or two in a row. The first
 * call of DMI() makes the object and the application owns it.
 */
#include "qntrcli/core/uDMI.h"

#include "qntrcli/core/DMIImages.h"
#include "vcl/ImageList.h"
#include "qntrcli/core/OpenPictureDialog.h"
#include "common/QntrAssert.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <span>

// Outside any namespace: the resource initializer of a static library must be
// named from the program, or the linker drops the pictures.
static void initDMIResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace DMIDetail {

// The glyph files, in index order of each list (see DMIImages.h).
const char* const GeneralGlyphs[]{
    "insert",   "edit",     "delete",   "refresh",  "view",     "save",          "cancel",   "print",
    "find",     "filter",   "move_up",  "move_down", "ok",      "export",        "undo",     "folder",
    "document", "user",     "users",    "key",      "lock",     "printer_setup", "computer", "money",
    "cash_box", "bank",     "card",     "chart",    "calendar", "clock",         "truck",    "box",
    "book",     "mail",     "gear",     "exit",     "info"};

// Added after the 37 general names, so help_link gets index 37 in iDataBase. The same index in
// ilMenu is invoice.
const char* const DataBaseExtraGlyphs[]{"help_link"};

const char* const MenuExtraGlyphs[]{"invoice",    "receipt", "fiscal_receipt", "debit_note",    "credit_note",
                                    "cheque",     "cash_in", "cash_out",       "payment_order", "delivery_note"};

// A numbering of its own: undo is 12 here and 14 in the general table, so indexes cannot be
// exchanged between the lists.
const char* const TextEditorGlyphs[]{
    "bold",      "italic", "underline", "align_left", "align_center", "align_right", "lowercase",
    "uppercase", "color",  "cut",       "copy",       "paste",        "undo",        "font",
    "strike_out", "bullets", "justify", "redo",       "numbering"};

QIcon glyph(const char* name)
{
    const QString file = QString::fromLatin1(name) + u".png"_qs;
    QIcon icon;
    // Both sizes go into one icon, and Qt picks the file that suits the size being drawn.
    icon.addFile(u":/icons/16/"_qs + file, QSize(16, 16));
    icon.addFile(u":/icons/24/"_qs + file, QSize(24, 24));
    return icon;
}

void fill(TImageList& list, std::span<const char* const> names)
{
    for (const char* name : names)
        list.Add(glyph(name));
}

TImageList* makeList(QObject* owner, const char* name)
{
    auto* list = new TImageList(owner);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// Qualified names: the dataset states are also called dsInsert, dsEdit...
static_assert(std::size(GeneralGlyphs) == DMIImages::GeneralImageCount);
// These compare only counts. Two names swapped, or one misspelt, still compile and show the wrong
// picture or none.
static_assert(std::size(GeneralGlyphs) + std::size(DataBaseExtraGlyphs) == DMIImages::DataBaseImageCount);
static_assert(std::size(GeneralGlyphs) + std::size(MenuExtraGlyphs) == DMIImages::MenuImageCount);
static_assert(std::size(TextEditorGlyphs) == DMIImages::TextEditorImageCount);
// The record actions end at undo, so with undo at index 14 the dataset list takes 15 pictures.
static_assert(int(DMIImages::DataSetImageCount) == int(DMIImages::giUndo) + 1);

} // namespace DMIDetail

TDMI::TDMI(QObject* owner)
    : QObject(owner)
{
    using namespace DMIDetail;
    // Must come before the lists are filled: paths starting with ":/" are found only once the
    // resources are registered.
    initDMIResources();
    setObjectName(u"DMI"_qs);

    // The record actions use the first pictures of the general catalogue.
    ilDataSet = makeList(this, "ilDataSet");
    fill(*ilDataSet, std::span(GeneralGlyphs).first(DMIImages::DataSetImageCount));

    ilMenu = makeList(this, "ilMenu");
    fill(*ilMenu, GeneralGlyphs);
    fill(*ilMenu, MenuExtraGlyphs);

    iDataBase = makeList(this, "iDataBase");
    fill(*iDataBase, GeneralGlyphs);
    fill(*iDataBase, DataBaseExtraGlyphs);

    ilToolBar = makeList(this, "ilToolBar");
    fill(*ilToolBar, GeneralGlyphs);

    ilTextEditor = makeList(this, "ilTextEditor");
    fill(*ilTextEditor, TextEditorGlyphs);

    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ProgramIcon.addFile(u":/icons/program/%1.png"_qs.arg(size), QSize(size, size));

    iPictureDialog = new TOpenPictureDialog(this);
    iPictureDialog->setObjectName(u"iPictureDialog"_qs);
    iPictureDialog->SetFilter(u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"_qs);
}

TDMI& DMI()
{
    // The pointer turns null when the application deletes the object, so a call under a later
    // application object builds a new one instead of using a dangling pointer.
    static QPointer<TDMI> instance;
    if (!instance) {
        QNTR_ASSERT(QCoreApplication::instance(), "the picture lists need the application object");
        instance = new TDMI(QCoreApplication::instance());
    }
    return *instance;
}

#include "moc_uDMI.cpp"
