/*
 * Colours Pascal or SQL source one line at a time as Qt's highlighter calls highlightBlock. Each
 * step there recognises a comment, string, number or word at the current position, formats it and
 * jumps past its end, so text inside one token is never read as another. The only thing carried
 * from line to line is the block state: 0 for none, or the number of the block comment still open.
 * The keyword sets are in lower case and words are lowered before the lookup.
 */
#include "qntrcli/core/uAppToolsHighlighters.h"

#include <QColor>
#include <QFont>
#include <QSet>
#include <QString>

#include <array>

namespace AppToolsHighlightersUnit {

// A comment that may span lines: its block state is its index + 1.
struct BlockComment
{
    // The tokens are views of string literals, which live as long as the program.
    QLatin1String open;
    QLatin1String close;
};

// The order fixes the block states: 1 is a brace comment and 2 a parenthesis-star one.
// closeComment indexes with state - 1, so a kind added here needs no other change.
const std::array<BlockComment, 2> PascalComments{{{QLatin1String("{"), QLatin1String("}")},
                                                  {QLatin1String("(*"), QLatin1String("*)")}}};
const std::array<BlockComment, 1> SqlComments{{{QLatin1String("/*"), QLatin1String("*/")}}};

// Built on the first call and shared by all highlighters afterwards. An entry with a capital
// letter would never match, because scanWord looks words up in lower case.
const QSet<QString>& PascalKeywords()
{
    static const QSet<QString> words = {
        QStringLiteral("and"),       QStringLiteral("array"),     QStringLiteral("as"),
        QStringLiteral("begin"),     QStringLiteral("case"),      QStringLiteral("class"),
        QStringLiteral("const"),     QStringLiteral("div"),       QStringLiteral("do"),
        QStringLiteral("downto"),    QStringLiteral("else"),      QStringLiteral("end"),
        QStringLiteral("except"),    QStringLiteral("exit"),      QStringLiteral("false"),
        QStringLiteral("finally"),   QStringLiteral("for"),       QStringLiteral("function"),
        QStringLiteral("if"),        QStringLiteral("in"),        QStringLiteral("is"),
        QStringLiteral("mod"),       QStringLiteral("nil"),       QStringLiteral("not"),
        QStringLiteral("of"),        QStringLiteral("or"),        QStringLiteral("procedure"),
        QStringLiteral("program"),   QStringLiteral("raise"),     QStringLiteral("record"),
        QStringLiteral("repeat"),    QStringLiteral("result"),    QStringLiteral("shl"),
        QStringLiteral("shr"),       QStringLiteral("string"),    QStringLiteral("then"),
        QStringLiteral("to"),        QStringLiteral("true"),      QStringLiteral("try"),
        QStringLiteral("type"),      QStringLiteral("until"),     QStringLiteral("uses"),
        QStringLiteral("var"),       QStringLiteral("while"),     QStringLiteral("with"),
        QStringLiteral("xor"),
    };
    return words;
}

const QSet<QString>& SqlKeywords()
{
    static const QSet<QString> words = {
        QStringLiteral("add"),      QStringLiteral("all"),       QStringLiteral("alter"),
        QStringLiteral("and"),      QStringLiteral("as"),        QStringLiteral("asc"),
        QStringLiteral("avg"),      QStringLiteral("between"),   QStringLiteral("by"),
        QStringLiteral("case"),     QStringLiteral("cast"),      QStringLiteral("coalesce"),
        QStringLiteral("count"),    QStringLiteral("create"),    QStringLiteral("cross"),
        QStringLiteral("delete"),   QStringLiteral("desc"),      QStringLiteral("distinct"),
        QStringLiteral("drop"),     QStringLiteral("else"),      QStringLiteral("end"),
        QStringLiteral("exists"),   QStringLiteral("from"),      QStringLiteral("full"),
        QStringLiteral("group"),    QStringLiteral("having"),    QStringLiteral("in"),
        QStringLiteral("index"),    QStringLiteral("inner"),     QStringLiteral("insert"),
        QStringLiteral("into"),     QStringLiteral("is"),        QStringLiteral("join"),
        QStringLiteral("left"),     QStringLiteral("like"),      QStringLiteral("limit"),
        QStringLiteral("max"),      QStringLiteral("min"),       QStringLiteral("not"),
        QStringLiteral("null"),     QStringLiteral("offset"),    QStringLiteral("on"),
        QStringLiteral("or"),       QStringLiteral("order"),     QStringLiteral("outer"),
        QStringLiteral("right"),    QStringLiteral("select"),    QStringLiteral("set"),
        QStringLiteral("sum"),      QStringLiteral("table"),     QStringLiteral("then"),
        QStringLiteral("union"),    QStringLiteral("update"),    QStringLiteral("values"),
        QStringLiteral("view"),     QStringLiteral("when"),      QStringLiteral("where"),
        QStringLiteral("with"),
    };
    return words;
}

bool StartsAt(const QString& text, int at, QLatin1String token)
{
    // The view avoids copying the rest of the line at every position tested.
    return QStringView(text).mid(at).startsWith(token);
}

} // namespace AppToolsHighlightersUnit

TSourceHighlighter::TSourceHighlighter(TSourceSyntax Syntax, QTextDocument* Document)
    : QSyntaxHighlighter(Document)
    , m_syntax(Syntax)
{
    using namespace AppToolsHighlightersUnit;
    m_keyword.setFontWeight(QFont::Bold);
    m_keyword.setForeground(QColor(0, 0, 128));
    m_comment.setFontItalic(true);
    m_comment.setForeground(QColor(0, 128, 0));
    m_string.setForeground(QColor(0, 0, 255));
    m_number.setForeground(QColor(128, 0, 128));
}

// The end of the comment whose block state is comment (past its closing
// token), or -1 when it goes on past this line.
int TSourceHighlighter::closeComment(const QString& text, int from, int comment)
{
    using namespace AppToolsHighlightersUnit;
    // The caller must pass a state this syntax has itself set: 1 or 2 for Pascal, 1 for SQL. Zero
    // would index before the array.
    const QLatin1String close = m_syntax == TSourceSyntax::Pascal ? PascalComments[size_t(comment - 1)].close
                                                                   : SqlComments[size_t(comment - 1)].close;
    const int at = int(text.indexOf(close, from));
    return at < 0 ? -1 : at + int(close.size());
}

// Past the closing quote; quotes doubled inside the string belong to it.
int TSourceHighlighter::scanString(const QString& text, int from) const
{
    using namespace AppToolsHighlightersUnit;
    // Starts past the opening quote. In 'it''s' the quotes at 3 and 4 are a pair and are skipped
    // together, the one at 6 closes, and 7 is returned. A string left open ends with its line and
    // is not carried to the next.
    int at = from + 1;
    while (at < text.size()) {
        if (text[at] == u'\'') {
            if (at + 1 < text.size() && text[at + 1] == u'\'') {
                at += 2;
                continue;
            }
            return at + 1;
        }
        ++at;
    }
    return int(text.size());
}

int TSourceHighlighter::scanNumber(const QString& text, int from) const
{
    using namespace AppToolsHighlightersUnit;
    int at = from;
    // The dollar sign is consumed first, so the result is always past from. Letters count only
    // after it: $1F is one number, whereas 12ab stops after 12 and leaves ab to be scanned as a
    // word.
    const bool hexadecimal = text[at] == u'$';
    if (hexadecimal)
        ++at;
    const auto isHexLetter = [](QChar c) { return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    while (at < text.size() && (text[at].isDigit() || text[at] == u'.' || (hexadecimal && isHexLetter(text[at]))))
        ++at;
    return at;
}

int TSourceHighlighter::scanWord(const QString& text, int from)
{
    using namespace AppToolsHighlightersUnit;
    int at = from;
    while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'_'))
        ++at;
    const QSet<QString>& keywords = m_syntax == TSourceSyntax::Pascal ? PascalKeywords() : SqlKeywords();
    // The whole word is looked up, so "ended" is not coloured for the "end" in it, while "SELECT"
    // matches "select".
    if (keywords.contains(text.mid(from, at - from).toLower()))
        setFormat(from, at - from, m_keyword);
    return at;
}

void TSourceHighlighter::highlightBlock(const QString& text)
{
    using namespace AppToolsHighlightersUnit;
    const bool pascal = m_syntax == TSourceSyntax::Pascal;
    const QLatin1String lineComment = pascal ? QLatin1String("//") : QLatin1String("--");
    const int length = int(text.size());
    int at = 0;
    // Qt gives -1 for the first line or one whose predecessor has no state; it is raised to 0,
    // meaning no open comment.
    int comment = qMax(previousBlockState(), 0);
    if (comment > 0) {
        const int end = closeComment(text, 0, comment);
        // The comment covers this entire line, so the same state is passed on and the next line
        // resumes inside it.
        if (end < 0) {
            setFormat(0, length, m_comment);
            setCurrentBlockState(comment);
            return;
        }
        setFormat(0, end, m_comment);
        at = end;
        // Cleared because the comment closed here; otherwise the final line would report it as
        // still open.
        comment = 0;
    }
    while (at < length) {
        // Comments are tested before strings and words, so a quote or keyword inside one is not
        // coloured. A line comment takes the rest of the line but leaves the state at 0, as it
        // ends there.
        if (StartsAt(text, at, lineComment)) {
            setFormat(at, length - at, m_comment);
            break;
        }
        int opened = 0;
        int openLength = 0;
        // A generic lambda because the two comment tables are arrays of different sizes. The first
        // kind that matches stops the search.
        const auto findOpening = [&](const auto& comments) {
            for (size_t kind = 0; kind < comments.size() && !opened; ++kind) {
                if (StartsAt(text, at, comments[kind].open)) {
                    opened = int(kind) + 1;
                    openLength = int(comments[kind].open.size());
                }
            }
        };
        if (pascal)
            findOpening(PascalComments);
        else
            findOpening(SqlComments);
        if (opened) {
            // The search starts after the opening token so that the two cannot share a character:
            // in "(*)" the star belongs to the opening and the comment stays open.
            const int end = closeComment(text, at + openLength, opened);
            if (end < 0) {
                setFormat(at, length - at, m_comment);
                comment = opened;
                break;
            }
            setFormat(at, end - at, m_comment);
            // Scanning goes on right after the closing token, so code following a comment on the
            // same line is still coloured.
            at = end;
            continue;
        }
        const QChar c = text[at];
        if (c == u'\'') {
            const int end = scanString(text, at);
            setFormat(at, end - at, m_string);
            at = end;
        } else if (c.isDigit() || (pascal && c == u'$' && at + 1 < length && text[at + 1].isLetterOrNumber())) {
            const int end = scanNumber(text, at);
            setFormat(at, end - at, m_number);
            at = end;
        } else if (c.isLetter() || c == u'_') {
            at = scanWord(text, at);
        } else {
            // Spaces, operators and other characters keep the default format; the step forward is
            // what keeps the loop moving.
            ++at;
        }
    }
    // Qt compares this with the line's earlier state and highlights the next line again when it
    // changed, which is how opening or closing a comment recolours the lines below.
    setCurrentBlockState(comment);
}

#include "moc_uAppToolsHighlighters.cpp"
