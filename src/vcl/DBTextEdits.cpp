/*
 * Fills one-line editors from dataset fields and writes them back through callbacks hung on a
 * TFieldDataLink. Typing calls UserChanged, which puts the dataset in edit state and marks the
 * change; the text reaches the field later, when the link runs OnUpdateData. The blob editor takes
 * no typing in its line: its window leaves the new text in m_pending and commits it at once.
 */
#include "vcl/DBTextEdits.h"

#include "midas/Field.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TTextEditBinding::TTextEditBinding(TTextEdit& edit)
    : m_edit(edit)
    , m_link(&edit)
{
    // Looked up at each write, so an editor's constructor can still replace it after the binding
    // is built.
    WriteText = [](TField& field, const QString& text) { field.SetText(text); };
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        m_edit.setText(field ? field->Text() : QString());
    };
    m_link.OnUpdateData = [this] {
        if (TField* field = m_link.Field())
            WriteText(*field, m_edit.text());
    };
    m_link.OnStateChange = [this] {
        TField* field = m_link.Field();
        m_edit.SetLockedByData(!m_link.CanModify());
        // A string field of Size 20 stops typing at 20 characters; Size 0, another type or no
        // field gives 32767.
        const bool sized = field && (field->DataType() == ftString || field->DataType() == ftWideString) && field->Size() > 0;
        m_edit.setMaxLength(sized ? field->Size() : 32767);
    };
    // No field is bound yet, so this first run locks the editor.
    m_link.OnStateChange();
    // textEdited, unlike textChanged, stays quiet on setText, so showing the field never counts as
    // typing.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [this] { m_link.UserChanged(); });
}

TDBTextEdit::TDBTextEdit(QWidget* parent)
    : TTextEdit(parent)
{
}

TDBMaskEdit::TDBMaskEdit(QWidget* parent)
    : TMaskEdit(parent)
{
    // The mask goes first: if CheckMask throws, the field is untouched and the link keeps the
    // change pending.
    m_binding.WriteText = [this](TField& field, const QString& text) {
        CheckMask(text, field.DisplayLabel());
        field.SetText(text);
    };
}

TDBCurrencyEdit::TDBCurrencyEdit(QWidget* parent)
    : TCurrencyEdit(parent)
{
}

TDBDateEdit::TDBDateEdit(QWidget* parent)
    : TDateEdit(parent)
{
}

TDBButtonEdit::TDBButtonEdit(QWidget* parent)
    : TButtonEdit(parent)
{
}

TDBHyperLinkEdit::TDBHyperLinkEdit(QWidget* parent)
    : THyperLinkEdit(parent)
{
}

TDBBlobEdit::TDBBlobEdit(QWidget* parent)
    : TTextEdit(parent)
{
    SetLockedByData(true);
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        // "one\ntwo" shows "one"; text that begins with a line break shows an empty line.
        setText(field ? field->AsString().section(QLatin1Char('\n'), 0, 0).trimmed() : QString());
        setCursorPosition(0);
    };
    m_link.OnUpdateData = [this] {
        if (TField* field = m_link.Field())
            field->SetAsString(m_pending);
    };
    QAction* button = addAction(EditButtonIcon(QStringLiteral("..."), *this), QLineEdit::TrailingPosition);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Ver el texto completo"));
    connect(button, &QAction::triggered, this, [this] { EditWholeText(); });
}

void TDBBlobEdit::EditWholeText()
{
    TField* field = m_link.Field();
    if (!field)
        return;
    QDialog window(this);
    window.setWindowTitle(field->DisplayLabel());
    auto* text = new QPlainTextEdit(field->AsString(), &window);
    text->setReadOnly(ReadOnly() || !m_link.CanModify());
    auto* buttons = new QDialogButtonBox(
        text->isReadOnly() ? QDialogButtonBox::Close : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(text);
    layout->addWidget(buttons);
    window.resize(480, 320);
    // Accepting unchanged text stops here, so it does not put the dataset in edit state.
    if (window.exec() != QDialog::Accepted || text->isReadOnly() || text->toPlainText() == field->AsString())
        return;
    // Must be set before the commit, which runs OnUpdateData before it returns.
    m_pending = text->toPlainText();
    m_link.CommitUserChange();
}

#include "moc_DBTextEdits.cpp"
