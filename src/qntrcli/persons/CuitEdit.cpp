/*
 * Ties a text box to a dataset field in both directions: a data change shows the field formatted,
 * typing marks the link as changed, and the link's update writes the digits back.
 */
#include "qntrcli/persons/CuitEdit.h"

#include "common/qnUtils.h"
#include "midas/Field.h"

TDBCuitEdit::TDBCuitEdit(QWidget* parent)
    : TTextEdit(parent)
{
    // Eleven digits and the two dashes.
    setMaxLength(13);
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        setText(field ? FormatCUIT(field->AsString()) : QString());
    };
    m_link.OnUpdateData = [this] {
        if (TField* field = m_link.Field()) {
            // "20-12345678-6" is stored as 20123456786; text without digits clears the field
            // instead of storing an empty string.
            const QString digits = Digits(text());
            if (digits.isEmpty())
                field->Clear();
            else
                field->SetAsString(digits);
        }
    };
    m_link.OnStateChange = [this] { SetLockedByData(!m_link.CanModify()); };
    // textEdited fires for the user's typing but not for setText, so showing a record does not
    // mark it as changed.
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.UserChanged(); });
}

QString TDBCuitEdit::Digits(const QString& Text)
{
    QString digits;
    for (QChar c : Text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

#include "moc_CuitEdit.cpp"
