#include "vcl/SpinEdits.h"

#include "midas/Field.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent)
    : QSpinBox(parent)
{
    // The step below the range is the empty value; its text is blank.
    setSpecialValueText(QStringLiteral(" "));
    SetRange(std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max());
    SetEmptyValue();
}

void TSpinEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void TSpinEdit::SetLockedByData(bool locked)
{
    m_lockedByData = locked;
    applyReadOnly();
}

void TSpinEdit::SetRange(int minimum, int maximum)
{
    // A range is the program's setting, not the user's change: the value it
    // clamps must not start an edit, and an empty value stays empty.
    const bool wasEmpty = IsEmptyValue();
    const QSignalBlocker quiet(this);
    setRange(minimum > std::numeric_limits<int>::min() ? minimum - 1 : minimum, maximum);
    if (wasEmpty)
        SetEmptyValue();
}

void TSpinEdit::SetPasswordChars(bool on)
{
    lineEdit()->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

TDBSpinEdit::TDBSpinEdit(QWidget* parent)
    : TSpinEdit(parent)
{
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        if (!field || field->IsNull())
            SetEmptyValue();
        else
            setValue(field->AsInteger());
    };
    m_link.OnUpdateData = [this] {
        TField* field = m_link.Field();
        if (!field)
            return;
        if (IsEmptyValue())
            field->Clear();
        else
            field->SetAsInteger(value());
    };
    m_link.OnStateChange = [this] { SetLockedByData(!m_link.CanModify()); };
    m_link.OnStateChange();
    // valueChanged also fires while loading; the link tells the two apart.
    connect(this, &QSpinBox::valueChanged, this, [this] { m_link.UserChanged(); });
}

#include "moc_SpinEdits.cpp"
