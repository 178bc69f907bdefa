#pragma once

#include "vcl/CustomEdit.h"
#include "vcl/FieldDataLink.h"

#include <QSpinBox>

// A whole number with up and down arrows. The value below the minimum stands
// for "no value" and shows empty.
class TSpinEdit : public QSpinBox, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override;
    void SetLockedByData(bool locked);
    // The range the user may choose from.
    void SetRange(int minimum, int maximum);
    bool IsEmptyValue() const { return value() == minimum(); }
    void SetEmptyValue() { setValue(minimum()); }
    void SetPasswordChars(bool on);

private:
    void applyReadOnly() { setReadOnly(m_readOnly || m_lockedByData); }

    bool m_readOnly = false;
    bool m_lockedByData = false;
};

class TDBSpinEdit : public TSpinEdit
{
    Q_OBJECT

public:
    explicit TDBSpinEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }

private:
    TFieldDataLink m_link{this};
};
