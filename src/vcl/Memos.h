/*
 * Multi-line editors behind the TCustomEdit interface, one unbound and two bound to a data field.
 * The program's read-only wish and the data's lock meet in applyReadOnly, where either one is
 * enough to stop typing. The memo keeps the lock as a flag; the rich editor asks its link each
 * time.
 */
#pragma once

#include "vcl/CustomEdit.h"
#include "vcl/FieldDataLink.h"

#include <QPlainTextEdit>
#include <QTextEdit>

// Several lines of plain text.
class TMemo : public QPlainTextEdit, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The program's wish, not the effective state: a memo locked only by its data returns false
    // here while Qt's isReadOnly() returns true.
    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override;
    void SetLockedByData(bool locked);

private:
    void applyReadOnly() { setReadOnly(m_readOnly || m_lockedByData); }

    bool m_readOnly = false;
    bool m_lockedByData = false;
};

// A memo whose link callbacks, set in the constructor, load and store its text and drive
// SetLockedByData.
class TDBMemo : public TMemo
{
    Q_OBJECT

public:
    explicit TDBMemo(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }

private:
    TFieldDataLink m_link{this};
};

// Formatted text kept in its field as HTML; a field holding plain text shows
// as such.
class TDBRichEdit : public QTextEdit, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TDBRichEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }

    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override;

private:
    void applyReadOnly() { setReadOnly(m_readOnly || !m_link.CanModify()); }

    TFieldDataLink m_link{this};
    bool m_readOnly = false;
};
