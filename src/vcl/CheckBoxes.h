#pragma once

#include "vcl/CustomEdit.h"
#include "vcl/FieldDataLink.h"

#include <QCheckBox>
#include <QString>

class TCheckBox : public QCheckBox, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TCheckBox(QWidget* parent = nullptr);

    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    // Set by a field binding while its field cannot be changed.
    void SetLockedByData(bool locked) { m_lockedByData = locked; }

protected:
    // A read-only box keeps its state: clicks and the space bar do nothing.
    void nextCheckState() override;

private:
    bool m_readOnly = false;
    bool m_lockedByData = false;
};

// A yes/no column: ticked writes ValueChecked ("S"), cleared ValueUnchecked
// ("N"); a boolean field takes True and False. Null shows cleared.
class TDBCheckBox : public TCheckBox
{
    Q_OBJECT

public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }

    QString ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const QString& value) { m_valueChecked = value; }
    QString ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const QString& value) { m_valueUnchecked = value; }

private:
    TFieldDataLink m_link{this};
    QString m_valueChecked = QStringLiteral("S");
    QString m_valueUnchecked = QStringLiteral("N");
};
