#include "vcl/CheckBoxes.h"

#include "midas/Field.h"

TCheckBox::TCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

void TCheckBox::nextCheckState()
{
    if (m_readOnly || m_lockedByData)
        return;
    QCheckBox::nextCheckState();
}

TDBCheckBox::TDBCheckBox(QWidget* parent)
    : TCheckBox(parent)
{
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        bool ticked = false;
        if (field && !field->IsNull())
            ticked = field->DataType() == ftBoolean ? field->AsBoolean() : field->AsString() == m_valueChecked;
        setChecked(ticked);
    };
    m_link.OnUpdateData = [this] {
        TField* field = m_link.Field();
        if (!field)
            return;
        if (field->DataType() == ftBoolean)
            field->SetAsBoolean(isChecked());
        else
            field->SetAsString(isChecked() ? m_valueChecked : m_valueUnchecked);
    };
    m_link.OnStateChange = [this] { SetLockedByData(!m_link.CanModify()); };
    m_link.OnStateChange();
    // A click is a whole change: it goes into the field at once. A read-only
    // box still signals the click it refused; that one changes nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!ReadOnly())
            m_link.CommitUserChange();
    });
}

#include "moc_CheckBoxes.cpp"
