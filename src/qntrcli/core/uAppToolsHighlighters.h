#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

// The languages of the program's stored texts: script formulas (Pascal) and SQL.
enum class TSourceSyntax { Pascal, Sql };

// Colours the keywords, comments, strings and numbers of a source text.
// Comments may span lines.
class TSourceHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    TSourceHighlighter(TSourceSyntax Syntax, QTextDocument* Document);

    TSourceSyntax Syntax() const { return m_syntax; }
    // The formats, for whoever checks what a text was coloured with.
    const QTextCharFormat& KeywordFormat() const { return m_keyword; }
    const QTextCharFormat& CommentFormat() const { return m_comment; }
    const QTextCharFormat& StringFormat() const { return m_string; }
    const QTextCharFormat& NumberFormat() const { return m_number; }

protected:
    void highlightBlock(const QString& text) override;

private:
    int closeComment(const QString& text, int from, int comment);
    int scanString(const QString& text, int from) const;
    int scanNumber(const QString& text, int from) const;
    int scanWord(const QString& text, int from);

    TSourceSyntax m_syntax;
    QTextCharFormat m_keyword;
    QTextCharFormat m_comment;
    QTextCharFormat m_string;
    QTextCharFormat m_number;
};
