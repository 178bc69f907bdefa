#include "server/StoredSqlFunctions.h"

#include <QSet>

#include <vector>

namespace StoredSqlFunctionsUnit {

// Reading, comparing, converting and formatting values; aggregates and
// window functions. PostgreSQL's keywords that take parentheses (IN, CAST,
// VALUES, type names with a size) are here too, since its lexer cannot tell
// them from calls.
const QSet<QString>& allowed()
{
    static const QSet<QString> names = [] {
        const char* const list[] = {
            // both databases
            "abs", "avg", "coalesce", "count", "lower", "upper", "length", "max", "min", "nullif", "replace",
            "round", "substr", "substring", "sum", "trim", "ltrim", "rtrim", "qfold", "row_number", "rank",
            "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value", "last_value",
            "nth_value", "sign", "floor", "ceil", "ceiling", "mod", "power", "sqrt", "exists", "cast",
            // SQLite
            "ifnull", "iif", "instr", "strftime", "date", "time", "datetime", "julianday", "unixepoch", "printf",
            "format", "group_concat", "total", "typeof", "hex", "quote", "char", "unicode", "like", "glob",
            "likely", "unlikely", "random", "json", "json_extract", "json_array", "json_object", "json_type",
            "json_valid", "json_array_length", "->", "->>",
            // PostgreSQL functions
            "char_length", "character_length", "octet_length", "position", "strpos", "btrim", "lpad", "rpad",
            "concat", "concat_ws", "left", "right", "trunc", "to_char", "to_date", "to_number", "to_timestamp",
            "date_trunc", "date_part", "extract", "age", "make_date", "make_time", "make_timestamp", "now",
            "string_agg", "array_agg", "bool_and", "bool_or", "every", "split_part", "initcap", "reverse",
            "greatest", "least", "translate", "regexp_replace", "starts_with", "div",
            // PostgreSQL keywords and type names followed by parentheses
            "in", "any", "some", "all", "values", "array", "row", "select", "from", "where", "and", "or", "not",
            "on", "join", "using", "as", "by", "over", "filter", "within", "group", "having", "union", "intersect",
            "except", "then", "else", "when", "case", "is", "between", "lateral", "with", "overlay", "numeric",
            "decimal", "varchar", "character", "varying", "float", "timestamp", "interval", "bit", "limit",
            "offset", "order", "partition", "distinct", "return", "end",
        };
        QSet<QString> set;
        for (const char* name : list)
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

bool isNameStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() >= 0x80; }
bool isNamePart(QChar c) { return isNameStart(c) || c.isDigit() || c == u'$'; }

struct Token
{
    enum Kind { Name, QuotedName, Symbol } kind;
    QString text; // names in lower case
};

// Splits a text into names and symbols as PostgreSQL's lexer does; strings
// and comments leave nothing behind.
class Lexer
{
public:
    explicit Lexer(const QString& sql) : m_sql(sql) {}

    std::vector<Token> tokens()
    {
        std::vector<Token> tokens;
        while (skipSpaceAndComments()) {
            const QChar c = m_sql[m_i];
            if (c == u'\'') {
                skipString(false);
            } else if (c == u'"') {
                tokens.push_back({Token::QuotedName, quotedName()});
            } else if (c == u'$' && dollarTagLength() > 0) {
                skipDollarString();
            } else if ((c == u'E' || c == u'e') && next(1) == u'\'') {
                ++m_i;
                skipString(true);
            } else if ((c == u'U' || c == u'u') && next(1) == u'&' && (next(2) == u'\'' || next(2) == u'"')) {
                m_i += 2;
                if (m_sql[m_i] == u'"')
                    tokens.push_back({Token::QuotedName, quotedName()});
                else
                    skipString(false);
            } else if (isNameStart(c)) {
                const qsizetype start = m_i;
                while (m_i < m_sql.size() && isNamePart(m_sql[m_i]))
                    ++m_i;
                // B'', X'' and N'' strings are a letter before a quote.
                if (m_i - start == 1 && m_i < m_sql.size() && m_sql[m_i] == u'\'') {
                    skipString(false);
                    continue;
                }
                tokens.push_back({Token::Name, m_sql.mid(start, m_i - start).toLower()});
            } else {
                tokens.push_back({Token::Symbol, QString(c)});
                ++m_i;
            }
        }
        return tokens;
    }

private:
    QChar next(qsizetype offset) const
    {
        return m_i + offset < m_sql.size() ? m_sql[m_i + offset] : QChar();
    }

    // False at the end of the text.
    bool skipSpaceAndComments()
    {
        while (m_i < m_sql.size()) {
            if (m_sql[m_i].isSpace()) {
                ++m_i;
            } else if (m_sql[m_i] == u'-' && next(1) == u'-') {
                while (m_i < m_sql.size() && m_sql[m_i] != u'\n')
                    ++m_i;
            } else if (m_sql[m_i] == u'/' && next(1) == u'*') {
                // PostgreSQL's block comments nest.
                int depth = 0;
                do {
                    if (m_sql[m_i] == u'/' && next(1) == u'*') {
                        ++depth;
                        m_i += 2;
                    } else if (m_sql[m_i] == u'*' && next(1) == u'/') {
                        --depth;
                        m_i += 2;
                    } else {
                        ++m_i;
                    }
                } while (depth > 0 && m_i < m_sql.size());
            } else {
                return true;
            }
        }
        return false;
    }

    // From the opening quote; a doubled quote stands for itself, and in an
    // E'' string a backslash escapes the next character.
    void skipString(bool backslashEscapes)
    {
        for (++m_i; m_i < m_sql.size(); ++m_i) {
            if (backslashEscapes && m_sql[m_i] == u'\\') {
                ++m_i;
            } else if (m_sql[m_i] == u'\'') {
                if (next(1) != u'\'')
                    break;
                ++m_i;
            }
        }
        ++m_i;
    }

    // Taken as written but in lower case: "SET_CONFIG" is no set_config, and
    // matching it in lower case can only refuse more.
    QString quotedName()
    {
        QString name;
        for (++m_i; m_i < m_sql.size(); ++m_i) {
            if (m_sql[m_i] == u'"') {
                if (next(1) != u'"')
                    break;
                ++m_i;
            }
            name.append(m_sql[m_i]);
        }
        ++m_i;
        return name.toLower();
    }

    // The length of a "$tag$" opening at m_i, 0 when there is none ("$1" is
    // a parameter; a "$" inside a name never gets here).
    qsizetype dollarTagLength() const
    {
        qsizetype j = m_i + 1;
        if (j < m_sql.size() && m_sql[j] == u'$')
            return 2;
        if (j >= m_sql.size() || !isNameStart(m_sql[j]))
            return 0;
        while (j < m_sql.size() && (isNameStart(m_sql[j]) || m_sql[j].isDigit()))
            ++j;
        return j < m_sql.size() && m_sql[j] == u'$' ? j - m_i + 1 : 0;
    }

    void skipDollarString()
    {
        const qsizetype length = dollarTagLength();
        const QString tag = m_sql.mid(m_i, length);
        const qsizetype end = m_sql.indexOf(tag, m_i + length);
        m_i = end < 0 ? m_sql.size() : end + length;
    }

    const QString& m_sql;
    qsizetype m_i = 0;
};

bool isSymbol(const std::vector<Token>& tokens, size_t i, QChar symbol)
{
    return i < tokens.size() && tokens[i].kind == Token::Symbol && tokens[i].text == symbol;
}

bool isWord(const std::vector<Token>& tokens, size_t i, const char* word)
{
    return i < tokens.size() && tokens[i].kind == Token::Name && tokens[i].text == QLatin1String(word);
}

// The index of the parenthesis that closes the one at open.
size_t closingParenthesis(const std::vector<Token>& tokens, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (isSymbol(tokens, i, u'('))
            ++depth;
        else if (isSymbol(tokens, i, u')') && --depth == 0)
            return i;
    }
    return tokens.size();
}

} // namespace StoredSqlFunctionsUnit

bool IsAllowedStoredSqlFunction(QStringView name)
{
    return StoredSqlFunctionsUnit::allowed().contains(name.toString().toLower());
}

PostgresStatementWords ScanPostgresStatement(const QString& sql)
{
    using namespace StoredSqlFunctionsUnit;
    const std::vector<Token> tokens = Lexer(sql).tokens();
    PostgresStatementWords words;
    if (!tokens.empty())
        words.firstWord = tokens.front().text.toUpper();
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Symbol || !isSymbol(tokens, i + 1, u'('))
            continue;
        // Column names of an alias ("AS t(a, b)") and of a common table
        // expression ("c(x) AS (...)") are no calls.
        if (i > 0 && isWord(tokens, i - 1, "as"))
            continue;
        const size_t close = closingParenthesis(tokens, i + 1);
        if (isWord(tokens, close + 1, "as")
            && (isSymbol(tokens, close + 2, u'(') || isWord(tokens, close + 2, "materialized")
                || isWord(tokens, close + 2, "not")))
            continue;
        words.calls.append(tokens[i].text);
    }
    return words;
}
