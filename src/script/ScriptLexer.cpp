/*
 * Turns script text into a flat list of tokens in a single forward pass, closed by an End token.
 * The run loop skips blanks and comments, stamps the new token with the line and column where it
 * begins, and lets readToken choose a reader from the first character. The readers share one
 * position and move it through advance(), which keeps the line data in step for error messages.
 * The first malformed piece raises EScriptCompileError, so a caller gets a complete list or none.
 */
#include "script/ScriptLexer.h"

#include "script/ScriptErrors.h"

#include <QSet>

namespace ScriptLexerDetail {


const QSet<QString>& keywords()
{
    static const QSet<QString> words = {
        QStringLiteral("and"),     QStringLiteral("begin"),   QStringLiteral("case"),
        QStringLiteral("const"),   QStringLiteral("div"),     QStringLiteral("do"),
        QStringLiteral("downto"),  QStringLiteral("else"),    QStringLiteral("end"),
        QStringLiteral("for"),     QStringLiteral("function"), QStringLiteral("if"),
        QStringLiteral("in"),      QStringLiteral("mod"),     QStringLiteral("not"),
        QStringLiteral("of"),      QStringLiteral("or"),      QStringLiteral("procedure"),
        QStringLiteral("program"), QStringLiteral("repeat"),  QStringLiteral("shl"),
        QStringLiteral("shr"),     QStringLiteral("then"),    QStringLiteral("to"),
        QStringLiteral("until"),   QStringLiteral("uses"),    QStringLiteral("var"),
        QStringLiteral("while"),   QStringLiteral("xor"),     QStringLiteral("try"),
        QStringLiteral("except"),  QStringLiteral("finally"), QStringLiteral("raise"),
        QStringLiteral("array"),
    };
    // The unsupported words are merged in so that they too come out as Keyword tokens and can't
    // pass for variable names. UnsupportedWords() builds its set on first call, so initialisation
    // order between the two statics is not a concern.
    static const QSet<QString> all = words + UnsupportedWords();
    return all;
}

// QChar::isLetter follows Unicode, so accented letters are accepted in names, not just A to Z.
bool isIdentifierStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentifierPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

class Lexer
{
public:
    // Keeps a view of the text, not a copy, so the text must stay alive until run() returns.
    // Tokens own their strings and may outlive it.
    Lexer(QStringView text, const QString& unitName) : m_text(text), m_unitName(unitName) {}

    std::vector<ScriptToken> run()
    {
        std::vector<ScriptToken> tokens;
        for (;;) {
            skipBlanksAndComments();
            ScriptToken token;
            token.line = m_line;
            token.column = column();
            // At the end of the text the token still has its default kind, End, and carries the
            // final position. The list therefore holds at least one token, even for an empty
            // script.
            if (m_pos >= m_text.size()) {
                tokens.push_back(token);
                return tokens;
            }
            readToken(token);
            tokens.push_back(std::move(token));
        }
    }

private:
    // Reports the position reached so far, not the start of the token: for a number out of range,
    // the column is the one just after its last digit.
    [[noreturn]] void fail(const QString& message) const
    {
        throw EScriptCompileError(message, m_line, column(), m_unitName);
    }

    int column() const { return int(m_pos - m_lineStart) + 1; }
    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a null QChar, which is neither a digit nor any symbol tested
        // for, so loops such as the digit ones stop there without a bounds check of their own.
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
    }
    // Must be called with a character left to read. Every move goes through here because stepping
    // over a newline also updates the line number and the line start: a newline at index 9 makes
    // index 10 column 1.
    void advance()
    {
        if (m_text[m_pos] == u'\n') {
            ++m_line;
            m_lineStart = m_pos + 1;
        }
        ++m_pos;
    }

    void skipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            const QChar c = peek();
            if (c.isSpace()) {
                advance();
            } else if (c == u'{') {
                skipUntil(QStringLiteral("}"));
            } else if (c == u'(' && peek(1) == u'*') {
                // Steps over the parenthesis so that the advance() inside skipUntil consumes the
                // asterisk. Without it, "(*)" would count as a complete comment, its asterisk
                // serving both ends.
                advance();
                skipUntil(QStringLiteral("*)"));
            } else if (c == u'/' && peek(1) == u'/') {
                // The newline is left in place and the next turn of the outer loop consumes it as
                // a blank.
                while (m_pos < m_text.size() && peek() != u'\n')
                    advance();
            } else {
                return;
            }
        }
    }

    void skipUntil(const QString& closing)
    {
        // The opening line is remembered because an unclosed comment is noticed only at the end of
        // the text, far from its cause. Comments do not nest: the first closing mark ends them.
        const int line = m_line;
        advance();
        while (m_pos < m_text.size()) {
            if (m_text.sliced(m_pos).startsWith(closing)) {
                for (qsizetype i = 0; i < closing.size(); ++i)
                    advance();
                return;
            }
            advance();
        }
        throw EScriptCompileError(QStringLiteral("Comentario sin cerrar"), line, 1, m_unitName);
    }

    void readToken(ScriptToken& token)
    {
        const QChar c = peek();
        if (isIdentifierStart(c)) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && isIdentifierPart(peek()))
                advance();
            token.text = m_text.sliced(start, m_pos - start).toString();
            // Keywords are matched and stored in lower case, while an identifier keeps the
            // spelling of the script.
            const QString lower = token.text.toLower();
            if (keywords().contains(lower)) {
                token.kind = TokenKind::Keyword;
                token.text = lower;
            } else {
                token.kind = TokenKind::Identifier;
            }
        } else if (c.isDigit()) {
            readNumber(token);
        } else if (c == u'$') {
            readHexNumber(token);
        } else if (c == u'\'' || c == u'#') {
            readString(token);
        } else {
            readSymbol(token);
        }
    }

    void readNumber(ScriptToken& token)
    {
        const qsizetype start = m_pos;
        while (peek().isDigit())
            advance();
        bool real = false;
        // "1..5" is a range, not a real number.
        if (peek() == u'.' && peek(1).isDigit()) {
            real = true;
            advance();
            while (peek().isDigit())
                advance();
        }
        // The exponent is taken only when a digit really follows, so "2e" yields the integer 2 and
        // then the identifier e.
        if ((peek() == u'e' || peek() == u'E')
            && (peek(1).isDigit() || ((peek(1) == u'+' || peek(1) == u'-') && peek(2).isDigit()))) {
            real = true;
            advance();
            // This second step consumes the sign or the first exponent digit, whichever the
            // condition found; the loop takes the rest.
            advance();
            while (peek().isDigit())
                advance();
        }
        token.text = m_text.sliced(start, m_pos - start).toString();
        // A real keeps just its text and leaves integerValue at 0, so no precision is lost here.
        if (real) {
            token.kind = TokenKind::Real;
            return;
        }
        bool ok = false;
        token.integerValue = token.text.toLongLong(&ok);
        // Signs are separate tokens, so the largest literal is 9223372036854775807 and one more
        // fails, even after a minus.
        if (!ok)
            fail(QStringLiteral("Número entero fuera de rango: %1").arg(token.text));
        token.kind = TokenKind::Integer;
    }

    void readHexNumber(ScriptToken& token)
    {
        advance();
        const qsizetype start = m_pos;
        while (peek().isDigit() || (peek().toLower() >= u'a' && peek().toLower() <= u'f'))
            advance();
        // The stored text lacks the "$": "$1F" gives text "1F" and value 31. A lone "$" leaves no
        // digits, so the conversion fails and raises.
        bool ok = false;
        token.text = m_text.sliced(start, m_pos - start).toString();
        token.integerValue = token.text.toLongLong(&ok, 16);
        if (!ok)
            fail(QStringLiteral("Número hexadecimal no válido"));
        token.kind = TokenKind::Integer;
    }

    // 'It''s' and control characters as #13#10 may follow one another.
    void readString(ScriptToken& token)
    {
        token.kind = TokenKind::String;
        // Each turn appends one quoted piece or one character code, so 'a'#13'b' becomes a single
        // token of three characters.
        for (;;) {
            if (peek() == u'\'') {
                advance();
                for (;;) {
                    if (m_pos >= m_text.size() || peek() == u'\n')
                        fail(QStringLiteral("Texto sin cerrar"));
                    if (peek() == u'\'') {
                        // A quote followed by another stands for one quote: the first is skipped
                        // and the second appended. A quote on its own ends the piece, which is how
                        // '' gives an empty text.
                        if (peek(1) != u'\'')
                            break;
                        advance();
                    }
                    token.text += peek();
                    advance();
                }
                advance();
            } else if (peek() == u'#') {
                advance();
                // #13 decimal, #$0D hexadecimal.
                const bool hex = peek() == u'$';
                if (hex)
                    advance();
                const qsizetype start = m_pos;
                while (peek().isDigit() || (hex && peek().toLower() >= u'a' && peek().toLower() <= u'f'))
                    advance();
                bool ok = false;
                const uint code = m_text.sliced(start, m_pos - start).toUInt(&ok, hex ? 16 : 10);
                // The limit is one UTF-16 unit, since each code appends a single QChar. A "#"
                // without digits also ends here, because converting an empty text fails.
                if (!ok || code > 0xFFFF)
                    fail(QStringLiteral("Código de carácter no válido"));
                token.text += QChar(char16_t(code));
            } else {
                return;
            }
        }
    }

    void readSymbol(ScriptToken& token)
    {
        static const QString twoCharSymbols[] = {
            QStringLiteral(":="), QStringLiteral("<>"), QStringLiteral("<="),
            QStringLiteral(">="), QStringLiteral(".."),
        };
        token.kind = TokenKind::Symbol;
        // Two-character symbols are tried first; otherwise ":=" would be split into ":" and "=".
        for (const QString& symbol : twoCharSymbols) {
            if (m_text.sliced(m_pos).startsWith(symbol)) {
                token.text = symbol;
                advance();
                advance();
                return;
            }
        }
        const QChar c = peek();
        if (!QStringLiteral("=<>+-*/()[],;:.@^").contains(c))
            fail(QStringLiteral("Carácter no válido: '%1'").arg(c));
        token.text = QString(c);
        advance();
    }

    QStringView m_text;
    QString m_unitName;
    qsizetype m_pos = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
};

} // namespace ScriptLexerDetail

const QSet<QString>& UnsupportedWords()
{
    // Entries must be in lower case, because the lexer lowers a word before looking it up.
    static const QSet<QString> words = {
        QStringLiteral("with"),      QStringLiteral("goto"),        QStringLiteral("label"),
        QStringLiteral("record"),    QStringLiteral("class"),       QStringLiteral("type"),
        QStringLiteral("set"),       QStringLiteral("object"),      QStringLiteral("asm"),
        QStringLiteral("inherited"), QStringLiteral("interface"),   QStringLiteral("implementation"),
        QStringLiteral("packed"),    QStringLiteral("file"),        QStringLiteral("is"),
        QStringLiteral("as"),        QStringLiteral("constructor"), QStringLiteral("destructor"),
        QStringLiteral("unit"),      QStringLiteral("library"),
    };
    return words;
}

std::vector<ScriptToken> TokenizeScript(QStringView text, const QString& unitName)
{
    return ScriptLexerDetail::Lexer(text, unitName).run();
}
