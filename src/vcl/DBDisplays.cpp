/*
 * Field-bound widgets that show a field as text, as a picture or as a choice among radio buttons.
 * Each redraws itself in its link's data-change callback. The picture and the choice also write
 * back in an update callback, where empty bytes or no choice clear the field. A new picture waits
 * as pending bytes until that callback takes it.
 */
#include "vcl/DBDisplays.h"

#include "common/Exceptions.h"
#include "midas/Field.h"

#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

TDBLabel::TDBLabel(QWidget* parent)
    : QLabel(parent)
{
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        setText(field ? field->DisplayText() : QString());
    };
}

TDBImage::TDBImage(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        showBytes(field ? field->AsBytes() : QByteArray());
    };
    m_link.OnUpdateData = [this] {
        TField* field = m_link.Field();
        if (!field)
            return;
        if (m_pending.isEmpty())
            field->Clear();
        else
            field->SetAsBytes(m_pending);
    };
}

void TDBImage::LoadPicture(const QByteArray& bytes)
{
    if (m_readOnly || !m_link.CanModify())
        throw Exception(QStringLiteral("No se puede modificar la imagen."));
    // The bytes must be in place before the link is told, because the update callback reads them
    // from here.
    m_pending = bytes;
    if (!m_link.UserChanged())
        throw Exception(QStringLiteral("No se puede modificar la imagen."));
    m_link.UpdateRecord();
}

void TDBImage::showBytes(const QByteArray& bytes)
{
    QPixmap picture;
    // An empty field and bytes that cannot be decoded end alike, with no picture shown.
    m_hasPicture = !bytes.isEmpty() && picture.loadFromData(bytes);
    if (m_hasPicture)
        setPixmap(picture);
    else
        clear();
}

TDBRadioGroup::TDBRadioGroup(QWidget* parent)
    : QGroupBox(parent)
{
    new QVBoxLayout(this);
    m_buttons.setExclusive(true);
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        // Null and a value that no item has both give -1, which leaves every button unchecked.
        const int index = (field && !field->IsNull()) ? m_values.indexOf(field->AsString()) : -1;
        // An exclusive group cannot show "none" with a button still checked.
        m_buttons.setExclusive(false);
        for (QAbstractButton* button : m_buttons.buttons())
            button->setChecked(m_buttons.id(button) == index);
        m_buttons.setExclusive(true);
    };
    m_link.OnUpdateData = [this] {
        TField* field = m_link.Field();
        const int index = ItemIndex();
        if (!field)
            return;
        if (index < 0)
            field->Clear();
        else
            field->SetAsString(m_values.at(index));
    };
    m_link.OnStateChange = [this] { applyReadOnly(); };
    connect(&m_buttons, &QButtonGroup::idClicked, this, [this] {
        // The keyboard still reaches a read-only group's buttons: show the field again.
        if (m_readOnly)
            m_link.Reset();
        else
            m_link.CommitUserChange();
    });
}

void TDBRadioGroup::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void TDBRadioGroup::AddItem(const QString& caption, const QString& value)
{
    auto* button = new QRadioButton(caption, this);
    // The button's id is its value's index, taken before the append: the first item gets 0, the
    // second 1. ItemIndex can therefore index m_values directly, with -1 for none.
    m_buttons.addButton(button, static_cast<int>(m_values.size()));
    m_values.append(value);
    layout()->addWidget(button);
    // The new button needs the current lock too.
    applyReadOnly();
}

void TDBRadioGroup::applyReadOnly()
{
    const bool locked = m_readOnly || !m_link.CanModify();
    // Locked buttons stay enabled and keep their normal look; only the mouse passes them by.
    for (QAbstractButton* button : m_buttons.buttons())
        button->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
}

#include "moc_DBDisplays.cpp"
