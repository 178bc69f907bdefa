#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <vector>

enum class TokenKind : quint8 {
    End,
    Identifier,
    Keyword,     // text holds the keyword in lower case
    Integer,
    Real,        // text holds the literal as written, for exact amounts
    String,
    Symbol,      // := = <> < > <= >= + - * / ( ) [ ] , ; : . ..
};

struct ScriptToken
{
    TokenKind kind = TokenKind::End;
    QString text;
    qint64 integerValue = 0;
    int line = 1;
    int column = 1;
};

// Splits a formula into tokens. Keywords are recognised without regard to
// case; comments ({ }, (* *), //) are skipped. Raises EScriptCompileError.
std::vector<ScriptToken> TokenizeScript(QStringView text, const QString& unitName = QString());

// Reserved words of the language that formulas cannot use here (with, record,
// type...): the compiler names them instead of stumbling over them.
const QSet<QString>& UnsupportedWords();
