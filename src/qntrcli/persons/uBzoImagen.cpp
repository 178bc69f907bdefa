/*
 * Edits one picture and its description in the single-row dataset tbBzoImage. InsertImagen and
 * EditImagen pass the mode and the owner's ids as parameters, which SetParams stores for the
 * banner and for PostData. Pictures loaded from a file or pasted become JPEG before they reach the
 * bound image control. PostData checks the row and fills in missing ids before the base class
 * posts it.
 */
#include "qntrcli/persons/uBzoImagen.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/OpenPictureDialog.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace BzoImagenUnit {

constexpr int ClientObject = 1;
constexpr int PropertyObject = 19;

// Encodes the image in memory with Qt's default quality. JPEG is lossy and has no alpha channel,
// so a picture that was already JPEG is encoded again and transparency is not kept.
QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace BzoImagenUnit

TdlgBzoImagen::TdlgBzoImagen(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsBzoImage(CreateComponent<TDataSource>(u"dsBzoImage"_qs))
{
    dsBzoImage->SetDataSet(PersonsModules::MDP().tbBzoImage);
    SetCaption(u"Imagen"_qs);
    setMinimumSize(100, 75);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(ClientArea());
    m_lbBanner = CreateComponent<QLabel>(u"lbBanner"_qs, ClientArea());
    m_lbBanner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lbBanner->setStyleSheet(u"background: grey; color: white; font-weight: bold; font-size: 16px; padding: 4px;"_qs);
    layout->addWidget(m_lbBanner);
    auto* fields = new QFormLayout;
    m_edDescripcion = CreateComponent<TDBTextEdit>(u"edDescripcion"_qs, ClientArea());
    m_edDescripcion->DataBinding()->SetDataField(u"DESCRIPCION"_qs);
    m_edDescripcion->DataBinding()->SetDataSource(dsBzoImage);
    fields->addRow(u"Descripción :"_qs, m_edDescripcion);
    layout->addLayout(fields);
    m_dbImagen = CreateComponent<TDBImage>(u"dbImagen"_qs, ClientArea());
    m_dbImagen->DataBinding()->SetDataField(u"IMAGEN"_qs);
    m_dbImagen->DataBinding()->SetDataSource(dsBzoImage);
    m_dbImagen->setScaledContents(true);
    m_dbImagen->setMinimumSize(240, 180);
    // With this policy Qt emits customContextMenuRequested instead of handling the right click
    // inside the control.
    m_dbImagen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_dbImagen, &QWidget::customContextMenuRequested, this, &TdlgBzoImagen::showPictureMenu);
    layout->addWidget(m_dbImagen, 1);
    auto* note = CreateComponent<QLabel>(u"lbNota"_qs, pnlBottom());
    note->setText(u"NOTA: Presione botón derecho del mouse para opciones de imagen."_qs);
    if (pnlBottom()->layout())
        pnlBottom()->layout()->addWidget(note);
}

void TdlgBzoImagen::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetDataSet(PersonsModules::MDP().tbBzoImage);
}

// Positions 0 and 1 belong to the mode and the continue flag, so the ids start at 2. With {dmEdit,
// false, 19, 7}, m_bzoID becomes 19 and m_ownerID 7; a parameter left out gives -1.
void TdlgBzoImagen::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_bzoID = GetParam(Params, 2, -1).toInt();
    m_ownerID = GetParam(Params, 3, -1).toInt();
}

// Depends on the ids from SetParams, which must have run before. Object 1 shows the client's name,
// object 19 hides the banner, and another object, say 5, shows it empty.
void TdlgBzoImagen::BeforeShow()
{
    using namespace BzoImagenUnit;
    // Removes the text of an earlier showing, which would otherwise remain for objects without a
    // name.
    m_lbBanner->clear();
    if (m_bzoID == ClientObject)
        m_lbBanner->setText(PersonsModules::MDP().GetCliRzSoc(m_ownerID));
    m_lbBanner->setVisible(m_bzoID != PropertyObject);
    TDataBaseDialog::BeforeShow();
}

// Bytes that Qt cannot decode give a null image, and the control then receives an empty array
// instead of a broken JPEG.
void TdlgBzoImagen::LoadPicture(const QByteArray& Picture)
{
    const QImage image = QImage::fromData(Picture);
    m_dbImagen->LoadPicture(image.isNull() ? QByteArray() : BzoImagenUnit::jpegOf(image));
}

void TdlgBzoImagen::LoadPictureFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseCliError(u"No se pudo leer el archivo %1."_qs.arg(FileName));
    LoadPicture(file.readAll());
}

void TdlgBzoImagen::showPictureMenu(const QPoint& position)
{
    QMenu menu(this);
    QClipboard* clipboard = QApplication::clipboard();
    // A copy taken when the menu opens. The actions capture it by value, so cutting still has the
    // picture for the clipboard, and actions that need a picture are disabled when there is none.
    const QPixmap shown = m_dbImagen->pixmap();
    menu.addAction(u"Cargar..."_qs, this, [this] {
        TOpenPictureDialog dialog;
        dialog.SetFilter(u"Imágenes|*.jpg;*.jpeg;*.png;*.bmp"_qs);
        if (dialog.Execute(this))
            LoadPictureFile(dialog.FileName());
    });
    menu.addAction(u"Pegar"_qs, this, [this, clipboard] {
        // The clipboard may hold text or nothing, in which case pasting leaves the current picture
        // alone.
        if (!clipboard->image().isNull())
            m_dbImagen->LoadPicture(BzoImagenUnit::jpegOf(clipboard->image()));
    });
    menu.addAction(u"Copiar"_qs, this, [clipboard, shown] { clipboard->setPixmap(shown); })->setEnabled(!shown.isNull());
    menu.addAction(u"Cortar"_qs, this, [this, clipboard, shown] {
        clipboard->setPixmap(shown);
        m_dbImagen->ClearPicture();
    })->setEnabled(!shown.isNull());
    menu.addAction(u"Borrar"_qs, this, [this] { m_dbImagen->ClearPicture(); })->setEnabled(!shown.isNull());
    menu.addAction(u"Guardar..."_qs, this, [this, shown] {
        const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), u"JPEG (*.jpg)"_qs);
        // The format is given explicitly, so the file is JPEG whatever extension the user typed.
        if (!name.isEmpty())
            shown.save(name, "JPG");
    })->setEnabled(!shown.isNull());
    // The position arrives in the image control's coordinates, while exec needs screen
    // coordinates. It blocks until the menu closes, which keeps the local menu alive while its
    // actions run.
    menu.exec(m_dbImagen->mapToGlobal(position));
}

// Raises before anything is posted when the description or picture is missing, so the dialog
// cannot store an incomplete row. A description of spaces alone counts as missing.
void TdlgBzoImagen::PostData()
{
    TClientDataSet& image = *DataSet();
    if (image.FieldByName(u"DESCRIPCION"_qs)->AsString().trimmed().isEmpty())
        RaiseCliError(u"Debe ingresar la descripción de la imagen."_qs);
    if (image.FieldByName(u"IMAGEN"_qs)->IsNull())
        RaiseCliError(u"Debe cargar una imagen."_qs);
    // A new row has no owner yet and takes the ids from the parameters; for pictures of object 19
    // and owner 7 it gets BZO_ID 19 and ID 7. Ids that are already positive are kept, so an edit
    // never moves a picture to another owner.
    if (image.FieldByName(u"BZO_ID"_qs)->AsInteger() <= 0)
        image.FieldByName(u"BZO_ID"_qs)->SetAsInteger(m_bzoID);
    if (image.FieldByName(u"ID"_qs)->AsInteger() <= 0)
        image.FieldByName(u"ID"_qs)->SetAsInteger(m_ownerID);
    TDataBaseDialog::PostData();
}

int TdlgBzoImagen::InsertImagen(int BzoID, int OwnerID, bool ContinueInsert)
{
    // The order of this list is the one SetParams reads by position.
    return Execute<TdlgBzoImagen>({int(dmInsert), ContinueInsert, BzoID, OwnerID});
}

int TdlgBzoImagen::EditImagen(int ImgID)
{
    TFBClientDataSet& image = *PersonsModules::MDP().tbBzoImage;
    // A changed parameter takes effect only when the dataset opens, so it is closed before IMG_ID
    // is set.
    image.Close();
    image.Params().ParamByName(u"IMG_ID"_qs).SetAsInteger(ImgID);
    image.Open();
    image.Edit();
    // The ids come from the row just opened, which gives the banner the same information as an
    // insert does.
    return Execute<TdlgBzoImagen>({int(dmEdit), false, image.FieldByName(u"BZO_ID"_qs)->AsInteger(),
                                   image.FieldByName(u"ID"_qs)->AsInteger()});
}

#include "moc_uBzoImagen.cpp"
