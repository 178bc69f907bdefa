#pragma once

#include "vcl/FieldDataLink.h"
#include "vcl/TextEdits.h"

#include <QString>

#include <functional>

class TField;

// Binds a one-line editor to a field: the user's typing starts the edit, the
// text goes into the field (parsed by the field) when the editor loses the
// focus or the dataset posts.
class TTextEditBinding
{
public:
    explicit TTextEditBinding(TTextEdit& edit);
    TTextEditBinding(const TTextEditBinding&) = delete;
    TTextEditBinding& operator=(const TTextEditBinding&) = delete;

    TFieldDataLink& Link() { return m_link; }
    // How the text reaches the field; the field's own SetText unless replaced.
    std::function<void(TField& field, const QString& text)> WriteText;

private:
    TTextEdit& m_edit;
    TFieldDataLink m_link;
};

class TDBTextEdit : public TTextEdit
{
    Q_OBJECT

public:
    explicit TDBTextEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_binding.Link(); }

private:
    TTextEditBinding m_binding{*this};
};

class TDBMaskEdit : public TMaskEdit
{
    Q_OBJECT

public:
    explicit TDBMaskEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_binding.Link(); }

private:
    TTextEditBinding m_binding{*this};
};

class TDBCurrencyEdit : public TCurrencyEdit
{
    Q_OBJECT

public:
    explicit TDBCurrencyEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_binding.Link(); }

private:
    TTextEditBinding m_binding{*this};
};

class TDBDateEdit : public TDateEdit
{
    Q_OBJECT

public:
    explicit TDBDateEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_binding.Link(); }

private:
    TTextEditBinding m_binding{*this};
};

class TDBButtonEdit : public TButtonEdit
{
    Q_OBJECT

public:
    explicit TDBButtonEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_binding.Link(); }

private:
    TTextEditBinding m_binding{*this};
};

class TDBHyperLinkEdit : public THyperLinkEdit
{
    Q_OBJECT

public:
    explicit TDBHyperLinkEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_binding.Link(); }

private:
    TTextEditBinding m_binding{*this};
};

// Shows the first line of a memo or text blob; its button opens the whole
// text in a window, where it is edited and written back whole (the line
// itself is never written: it would replace the text).
class TDBBlobEdit : public TTextEdit
{
    Q_OBJECT

public:
    explicit TDBBlobEdit(QWidget* parent = nullptr);
    TFieldDataLink* DataBinding() override { return &m_link; }

    // Opens the whole text; accepted changes go into the field.
    void EditWholeText();

private:
    TFieldDataLink m_link{this};
    QString m_pending;
};
