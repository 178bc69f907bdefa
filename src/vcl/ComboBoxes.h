#pragma once

#include "vcl/CustomEdit.h"
#include "vcl/FieldDataLink.h"
#include "common/Variant.h"

#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QKeyEvent;
class QWheelEvent;
class TDataSource;

// A text with a list of suggestions; the text itself is the value.
class TComboBox : public QComboBox, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TComboBox(QWidget* parent = nullptr);

    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override;
    void SetLockedByData(bool locked);
    bool IsLocked() const { return m_readOnly || m_lockedByData; }

    void showPopup() override;

protected:
    // A read-only box neither drops down nor changes by keys or the wheel.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyReadOnly();

    bool m_readOnly = false;
    bool m_lockedByData = false;
};

class TDBComboBox : public TComboBox
{
    Q_OBJECT

public:
    explicit TDBComboBox(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }

private:
    TFieldDataLink m_link{this};
};

// Chooses a row of a list dataset: shows its list field, holds its key. The
// list is read again whenever the list dataset changes. Several list fields
// ("A;B") drop down as columns; the box shows the first.
class TLookupComboBox : public TComboBox
{
    Q_OBJECT

public:
    explicit TLookupComboBox(QWidget* parent = nullptr);
    ~TLookupComboBox() override;

    TDataSource* ListSource() const;
    void SetListSource(TDataSource* source);
    QString KeyFieldNames() const { return m_keyFieldName; }
    void SetKeyFieldNames(const QString& name);
    QString ListFieldNames() const { return m_listFieldName; }
    void SetListFieldNames(const QString& name);
    // Titles of the drop-down's columns; without them a list of several
    // fields takes its fields' labels, a list of one has no header.
    void SetListColumnCaptions(const QStringList& captions);
    // Sorted: the rows in the Spanish order of the text shown, case aside;
    // otherwise in the list dataset's order.
    void SetSorted(bool sorted);

    // The chosen row's key; Null when none is chosen.
    Variant EditValue() const;
    void SetEditValue(const Variant& key);
    int ItemCount() const { return static_cast<int>(m_keys.size()); }
    // The key that clears the value (Del in dialogs); 0 for none.
    void SetClearKey(int key) { m_clearKey = key; }

    // Reads the rows of the list dataset again, keeping the chosen key.
    void RefreshList();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showPopup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The user chose a value (or cleared it).
    virtual void UserChoseValue() {}
    // The list was read again.
    virtual void ListRefreshed() {}

private:
    class ListLink;

    QStringList listFieldNames() const;
    void showColumns(const QStringList& captions);

    std::unique_ptr<ListLink> m_listLink;
    QString m_keyFieldName;
    QString m_listFieldName;
    QStringList m_columnCaptions;
    QList<Variant> m_keys;
    int m_clearKey = 0;
    bool m_sorted = false;
    // The blank, unselectable row an empty list drops down with.
    bool m_blankRow = false;
};

class TDBLookupComboBox : public TLookupComboBox
{
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }

protected:
    void UserChoseValue() override;
    // The chosen key is the field's, whatever the list held before.
    void ListRefreshed() override { m_link.Reset(); }

private:
    TFieldDataLink m_link{this};
};
