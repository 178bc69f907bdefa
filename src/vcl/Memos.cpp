/*
 * Ties the multi-line editors to a data field through their link's callbacks. OnDataChange loads
 * the field's text, OnUpdateData writes the editor's text back, and OnStateChange works out again
 * whether typing is allowed. Each textChanged is reported to the link.
 */
#include "vcl/Memos.h"

#include "midas/Field.h"

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void TMemo::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void TMemo::SetLockedByData(bool locked)
{
    // Kept apart from m_readOnly, so unlocking the data does not lift a read-only state set by the
    // program.
    m_lockedByData = locked;
    applyReadOnly();
}

TDBMemo::TDBMemo(QWidget* parent)
    : TMemo(parent)
{
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        setPlainText(field ? field->AsString() : QString());
    };
    m_link.OnUpdateData = [this] {
        if (TField* field = m_link.Field())
            field->SetAsString(toPlainText());
    };
    m_link.OnStateChange = [this] { SetLockedByData(!m_link.CanModify()); };
    // Called once by hand, so the editor starts out matching the link without waiting for a state
    // change.
    m_link.OnStateChange();
    // textChanged also fires while loading; the link tells the two apart.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_link.UserChanged(); });
}

TDBRichEdit::TDBRichEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        // Plain text must not go through setHtml, which would run its lines together.
        const QString text = field ? field->AsString() : QString();
        if (Qt::mightBeRichText(text))
            setHtml(text);
        else
            setPlainText(text);
    };
    m_link.OnUpdateData = [this] {
        // toHtml gives a whole HTML skeleton even for an empty document, so emptiness is tested
        // first and stored as an empty string.
        if (TField* field = m_link.Field())
            field->SetAsString(document()->isEmpty() ? QString() : toHtml());
    };
    m_link.OnStateChange = [this] { applyReadOnly(); };
    m_link.OnStateChange();
    connect(this, &QTextEdit::textChanged, this, [this] { m_link.UserChanged(); });
}

void TDBRichEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

#include "moc_Memos.cpp"
