#pragma once

#include "vcl/CustomEdit.h"
#include "vcl/FieldDataLink.h"

#include <QButtonGroup>
#include <QByteArray>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QString>

// A field's display text, never edited.
class TDBLabel : public QLabel, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TDBLabel(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }
    bool ReadOnly() const override { return true; }
    void SetReadOnly(bool) override {}

private:
    TFieldDataLink m_link{this};
};

// A picture stored in a blob field. A new picture goes into the field through
// the dataset's edit; bytes that are no picture leave the box empty.
class TDBImage : public QLabel, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TDBImage(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }
    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }

    // Puts the picture into the field (raises when the field cannot change).
    void LoadPicture(const QByteArray& bytes);
    void ClearPicture() { LoadPicture({}); }
    bool HasPicture() const { return m_hasPicture; }

private:
    void showBytes(const QByteArray& bytes);

    TFieldDataLink m_link{this};
    QByteArray m_pending;
    bool m_readOnly = false;
    bool m_hasPicture = false;
};

// Exclusive choices, each with the value it writes.
class TDBRadioGroup : public QGroupBox, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TDBRadioGroup(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }
    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override;

    // Adds a choice: its caption and the field value it stands for.
    void AddItem(const QString& caption, const QString& value);
    int ItemIndex() const { return m_buttons.checkedId(); }

private:
    void applyReadOnly();

    TFieldDataLink m_link{this};
    QButtonGroup m_buttons;
    QList<QString> m_values;
    bool m_readOnly = false;
};
