/*
 * Turns a filter or aggregate text into a tree whose nodes refer to their children by index. The
 * text is first cut completely into tokens ending in an End token; a recursive-descent parser then
 * walks them, each precedence level calling the next tighter one and returning the index of the
 * node it built. A child is therefore stored before its parent. The same grammar serves both kinds
 * of text, with one flag deciding whether aggregate functions are refused or fields must stand
 * inside them. A malformed text leaves by exception, so no partial tree is returned.
 */
#include "midas/DataExpressionParser.h"

#include "common/Exceptions.h"

#include <algorithm>
#include <limits>

Variant ParseNumberLiteral(const QString& digits)
{
    bool ok = false;
    if (!digits.contains(u'.') && !digits.contains(u'e', Qt::CaseInsensitive)) {
        const qint64 whole = digits.toLongLong(&ok);
        if (ok)
            return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()
                ? Variant(int(whole))
                : Variant(whole);
    }
    // Without a point this is -1, so the decimals computed below come out as the full length. A
    // whole number too large for qint64 has at least 19 digits, fails the limit of 4 and goes on
    // to Double.
    const qsizetype point = digits.indexOf(u'.');
    Currency exact;
    if (!digits.contains(u'e', Qt::CaseInsensitive) && digits.size() - point - 1 <= 4
        && Currency::tryParse(digits, exact))
        return Variant(exact);
    const double real = digits.toDouble(&ok);
    return ok ? Variant(real) : Variant();
}

namespace DataExpressionParserUnit {

using namespace DataExpressionSyntax;

enum class TokenType { End, Number, String, Identifier, Symbol };

// A String token carries its content only in value and leaves text empty; a Number fills both, and
// names and symbols only text.
struct Token
{
    TokenType type = TokenType::End;
    QString text;
    Variant value;
    int position = 0;        // from 1, as the message shows it
    bool bracketed = false;  // [NAME]: always a field, never a keyword
};

[[noreturn]] void syntaxError(const QString& text, int position, const QString& detail)
{
    throw EDatabaseError(QStringLiteral("Error en la expresión \"%1\", posición %2: %3").arg(text).arg(position).arg(detail));
}

// Unicode letters count, so a name such as AÑO needs no brackets.
bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Since the whole text is cut before parsing starts, a bad character near the end is reported
// ahead of a grammar error near the beginning. The closing End token lets the parser look at the
// current token without testing for the end of the list.
std::vector<Token> tokenize(const QString& text)
{
    std::vector<Token> tokens;
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (true) {
        while (i < length && text[i].isSpace())
            ++i;
        Token token;
        token.position = int(i) + 1;
        if (i >= length) {
            tokens.push_back(token);
            return tokens;
        }
        const QChar c = text[i];
        if (c == u'\'') {
            QString value;
            ++i;
            while (true) {
                if (i >= length)
                    syntaxError(text, token.position, QStringLiteral("falta la comilla que cierra el texto"));
                if (text[i] == u'\'') {
                    // A doubled quote stands for one quote and does not close the text: 'a''b'
                    // gives a'b. The jump by two keeps the second quote from being taken as the
                    // closing one.
                    if (i + 1 < length && text[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            token.type = TokenType::String;
            token.value = Variant(value);
        } else if (c.isDigit() || (c == u'.' && i + 1 < length && text[i + 1].isDigit())) {
            // Points are gathered without counting them, so 1.2.3 is one token and
            // ParseNumberLiteral decides on it as a whole.
            const qsizetype start = i;
            while (i < length && (text[i].isDigit() || text[i] == u'.'))
                ++i;
            if (i < length && (text[i] == u'e' || text[i] == u'E')) {
                // The exponent is scouted with j, and i moves only once a digit is found. 2e+5 is
                // taken whole, while in 2e the number ends before the letter and the check below
                // rejects it.
                qsizetype j = i + 1;
                if (j < length && (text[j] == u'+' || text[j] == u'-'))
                    ++j;
                if (j < length && text[j].isDigit()) {
                    i = j;
                    while (i < length && text[i].isDigit())
                        ++i;
                }
            }
            token.type = TokenType::Number;
            token.text = text.mid(start, i - start);
            token.value = ParseNumberLiteral(token.text);
            // A letter or _ touching the number is an error; otherwise 12ABC would be split into
            // the number 12 and a field ABC.
            if (token.value.isUnassigned() || (i < length && isIdentifierChar(text[i])))
                syntaxError(text, token.position, QStringLiteral("número no válido"));
        } else if (c == u'[') {
            // The name runs to the first closing bracket, so it cannot contain one. Outer spaces
            // are dropped and inner ones kept.
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0)
                syntaxError(text, token.position, QStringLiteral("falta el corchete que cierra el nombre"));
            token.type = TokenType::Identifier;
            token.text = text.mid(i + 1, close - i - 1).trimmed();
            token.bracketed = true;
            if (token.text.isEmpty())
                syntaxError(text, token.position, QStringLiteral("nombre de campo vacío"));
            i = close + 1;
        } else if (isIdentifierChar(c)) {
            const qsizetype start = i;
            while (i < length && isIdentifierChar(text[i]))
                ++i;
            token.type = TokenType::Identifier;
            token.text = text.mid(start, i - start);
        } else {
            static const QStringList twoCharSymbols{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            const QString pair = text.mid(i, 2);
            token.type = TokenType::Symbol;
            // Pairs are tried before single characters, or <= would become < followed by = and the
            // comparison would find no right operand.
            if (twoCharSymbols.contains(pair)) {
                token.text = pair;
                i += 2;
            } else if (QStringLiteral("=<>+-*/(),").contains(c)) {
                token.text = c;
                ++i;
            } else {
                syntaxError(text, token.position, QStringLiteral("carácter no válido '%1'").arg(c));
            }
        }
        tokens.push_back(token);
    }
}

// Recursive-descent parser for one text, good for a single parse() call: m_index only moves
// forward, and the tree it fills is the very one handed out.
class Parser
{
public:
    Parser(const QString& text, bool aggregate)
        : m_tree(std::make_shared<DataExpressionTree>())
        , m_tokens(tokenize(text))
        , m_aggregate(aggregate)
    {
        m_tree->text = text;
    }

    std::shared_ptr<const DataExpressionTree> parse()
    {
        // Blank text does not give an empty tree here: its lone End token makes parsePrimary fail,
        // so a caller that accepts blank text has to test for it first.
        m_tree->root = parseOr();
        // Comparisons do not chain, so in A = 1 = 2 the parse stops at the second = and it is
        // reported here as excess.
        if (current().type != TokenType::End)
            fail(QStringLiteral("texto de más: '%1'").arg(tokenText(current())));
        return m_tree;
    }

private:
    const Token& current() const { return m_tokens[m_index]; }
    // Clamped to the End token, as advance() is, so looking ahead at the end of the text stays
    // inside the list.
    const Token& next() const { return m_tokens[std::min(m_index + 1, m_tokens.size() - 1)]; }
    void advance() { if (current().type != TokenType::End) ++m_index; }
    [[noreturn]] void fail(const QString& detail) const { syntaxError(m_tree->text, current().position, detail); }

    static QString tokenText(const Token& token)
    {
        return token.type == TokenType::String ? token.value.toString() : token.text;
    }
    bool isKeyword(const Token& token, const char* keyword) const
    {
        // Quoted texts and bracketed names never match, which is what lets [AND] name a field.
        return token.type == TokenType::Identifier && !token.bracketed
            && token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char* keyword)
    {
        if (!isKeyword(current(), keyword))
            return false;
        advance();
        return true;
    }
    bool isSymbol(const char* symbol) const
    {
        return current().type == TokenType::Symbol && current().text == QLatin1String(symbol);
    }
    bool acceptSymbol(const char* symbol)
    {
        if (!isSymbol(symbol))
            return false;
        advance();
        return true;
    }
    void expectSymbol(const char* symbol)
    {
        if (!acceptSymbol(symbol))
            fail(QStringLiteral("se esperaba '%1'").arg(QLatin1String(symbol)));
    }

    // Evaluation recurses through the tree, so its depth is bounded here.
    int add(ExpressionNode node)
    {
        // Each child already has its entry in m_depths, which grows in step with the nodes and
        // shares their indexes. A leaf has depth 1 and A + 1 has depth 2. Indexes are returned
        // rather than pointers because the vector may move its nodes as it grows.
        int depth = 1;
        for (int child : node.children)
            depth = std::max(depth, m_depths[size_t(child)] + 1);
        if (depth > MaxDepth)
            fail(QStringLiteral("la expresión es demasiado compleja"));
        m_depths.push_back(depth);
        m_tree->nodes.push_back(std::move(node));
        return int(m_tree->nodes.size()) - 1;
    }
    int binary(ExpressionOperator op, int left, int right)
    {
        ExpressionNode node;
        node.kind = ExpressionNodeKind::Binary;
        node.op = op;
        node.children = {left, right};
        return add(std::move(node));
    }

    // AND and OR take all the terms of a chain as children: long generated
    // chains ("ID = 1 OR ID = 2 OR ...") stay shallow.
    int parseChain(const char* keyword, ExpressionOperator op, int (Parser::*parseTerm)())
    {
        // A lone term is returned as it is, without a wrapping node. A OR B OR C gives one Or node
        // with three children, so code reading a Binary node of And or Or must go through the
        // whole list, not just two operands.
        const int first = (this->*parseTerm)();
        if (!isKeyword(current(), keyword))
            return first;
        ExpressionNode node;
        node.kind = ExpressionNodeKind::Binary;
        node.op = op;
        node.children = {first};
        while (acceptKeyword(keyword))
            node.children.push_back((this->*parseTerm)());
        return add(std::move(node));
    }
    int parseOr() { return parseChain("OR", ExpressionOperator::Or, &Parser::parseAnd); }
    int parseAnd() { return parseChain("AND", ExpressionOperator::And, &Parser::parseNot); }
    // Every nesting (parentheses, NOT, signs) passes here, so a hostile text
    // cannot exhaust the stack.
    struct NestingGuard
    {
        explicit NestingGuard(Parser& parser) : m_parser(parser)
        {
            if (++m_parser.m_depth > MaxNesting)
                m_parser.fail(QStringLiteral("la expresión tiene demasiados niveles de anidamiento"));
        }
        ~NestingGuard() { --m_parser.m_depth; }
        Parser& m_parser;
    };
    // Counts open guards, not parentheses. Each parenthesis passes both parseNot and parseUnary
    // and costs two levels on top of the outermost two, so 199 nested parentheses reach exactly
    // 400 and one more fails.
    static constexpr int MaxNesting = 400;
    // Needed besides MaxNesting because + - * / chains are built in a loop, which opens no lasting
    // guard but deepens the tree by one per operator: a sum of 1000 plain terms fits, one of 1001
    // does not.
    static constexpr int MaxDepth = 1000;

    int parseNot()
    {
        const NestingGuard guard(*this);
        // NOT takes in the whole comparison after it but stops before AND: NOT A = 1 AND B groups
        // as (NOT (A = 1)) AND B.
        if (!acceptKeyword("NOT"))
            return parseComparison();
        ExpressionNode node;
        node.kind = ExpressionNodeKind::Not;
        node.children = {parseNot()};
        return add(std::move(node));
    }
    int parseComparison()
    {
        const int left = parseAdditive();
        static const struct { const char* symbol; ExpressionOperator op; } comparisons[] = {
            {"=", ExpressionOperator::Equal},      {"<>", ExpressionOperator::NotEqual},
            {"<", ExpressionOperator::Less},       {">", ExpressionOperator::Greater},
            {"<=", ExpressionOperator::LessEqual}, {">=", ExpressionOperator::GreaterEqual},
        };
        // The order of the table does not matter, since <= and <> arrive as single tokens and <
        // cannot match their beginning.
        for (const auto& comparison : comparisons) {
            if (acceptSymbol(comparison.symbol))
                return binary(comparison.op, left, parseAdditive());
        }
        ExpressionNode node;
        // The tested operand is always child 0 for IS NULL, IN and LIKE; the list or pattern
        // follows it, so A IN (1, 2) has the children A, 1, 2.
        node.children = {left};
        if (acceptKeyword("IS")) {
            node.kind = ExpressionNodeKind::IsNull;
            node.negated = acceptKeyword("NOT");
            if (!acceptKeyword("NULL"))
                fail(QStringLiteral("se esperaba NULL"));
            return add(std::move(node));
        }
        // NOT is consumed only when IN or LIKE follows. Otherwise it stays unread, and A NOT B is
        // reported at the NOT as excess text.
        if (isKeyword(current(), "NOT") && (isKeyword(next(), "IN") || isKeyword(next(), "LIKE"))) {
            advance();
            node.negated = true;
        }
        if (acceptKeyword("IN")) {
            node.kind = ExpressionNodeKind::In;
            expectSymbol("(");
            // At least one value is required: with IN () parsePrimary meets the closing
            // parenthesis and fails, as it does after a trailing comma.
            do {
                node.children.push_back(parseAdditive());
            } while (acceptSymbol(","));
            expectSymbol(")");
            return add(std::move(node));
        }
        if (acceptKeyword("LIKE")) {
            node.kind = ExpressionNodeKind::Like;
            node.children.push_back(parseAdditive());
            return add(std::move(node));
        }
        return left;
    }
    int parseAdditive()
    {
        // The loop makes the result so far the left operand, so 10 - 4 - 3 groups as (10 - 4) - 3,
        // giving 3; recursion on the right would give 9.
        int left = parseMultiplicative();
        while (true) {
            if (acceptSymbol("+"))
                left = binary(ExpressionOperator::Add, left, parseMultiplicative());
            else if (acceptSymbol("-"))
                left = binary(ExpressionOperator::Subtract, left, parseMultiplicative());
            else
                return left;
        }
    }
    int parseMultiplicative()
    {
        // Groups to the left as well: 8 / 4 / 2 is (8 / 4) / 2. Operands come from parseUnary, so
        // a sign binds tighter than the operator and A * -B needs no parentheses.
        int left = parseUnary();
        while (true) {
            if (acceptSymbol("*"))
                left = binary(ExpressionOperator::Multiply, left, parseUnary());
            else if (acceptSymbol("/"))
                left = binary(ExpressionOperator::Divide, left, parseUnary());
            else
                return left;
        }
    }
    int parseUnary()
    {
        const NestingGuard guard(*this);
        // A plus sign leaves no node, yet each one holds a guard, so a long run of them is still
        // bounded.
        if (acceptSymbol("+"))
            return parseUnary();
        if (!acceptSymbol("-"))
            return parsePrimary();
        // The sign is not folded into the literal: -5 is a Negate node over 5. For -2147483648 the
        // literal is therefore 2147483648, one above the int range, and is held as qint64.
        ExpressionNode node;
        node.kind = ExpressionNodeKind::Negate;
        node.children = {parseUnary()};
        return add(std::move(node));
    }
    int literal(Variant value)
    {
        // The kind is not set, so literals rely on the default kind of ExpressionNode.
        ExpressionNode node;
        node.value = std::move(value);
        advance();
        return add(std::move(node));
    }
    int parsePrimary()
    {
        // The reference stays valid after advance(), because the token list does not change once
        // the parser is built.
        const Token& token = current();
        switch (token.type) {
        case TokenType::Number:
        case TokenType::String:
            return literal(token.value);
        case TokenType::End:
            fail(QStringLiteral("falta un valor al final"));
        case TokenType::Symbol:
            // Parentheses leave no node, only the index of what they enclose. Starting again at
            // parseOr allows a whole condition inside them.
            if (acceptSymbol("(")) {
                const int inner = parseOr();
                expectSymbol(")");
                return inner;
            }
            fail(QStringLiteral("se esperaba un valor y se encontró '%1'").arg(token.text));
        case TokenType::Identifier:
            break;
        }
        if (isKeyword(token, "TRUE"))
            return literal(Variant(true));
        if (isKeyword(token, "FALSE"))
            return literal(Variant(false));
        if (isKeyword(token, "NULL"))
            return literal(Variant::null());
        static const char* reserved[] = {"AND", "OR", "NOT", "IS", "IN", "LIKE"};
        // Without this check A = AND would read a field called AND. A field with such a name has
        // to be written in brackets.
        for (const char* keyword : reserved) {
            if (isKeyword(token, keyword))
                fail(QStringLiteral("se esperaba un valor y se encontró '%1'").arg(token.text));
        }
        // Function names are not reserved: SUM is a function only with a parenthesis after it, and
        // otherwise an ordinary field. A bracketed name is never a function.
        if (!token.bracketed && next().type == TokenType::Symbol && next().text == u'(')
            return parseFunction();
        // Outside a function an aggregate text may hold literals but no fields: SUM(A) * 2 is
        // accepted, SUM(A) * B is not.
        if (m_aggregate && !m_insideAggregate)
            fail(QStringLiteral("el campo '%1' debe estar dentro de una función de agregado").arg(token.text));
        ExpressionNode node;
        node.kind = ExpressionNodeKind::Field;
        node.name = token.text;
        // The list keeps the first spelling and each node its own: for Precio + PRECIO it holds
        // only Precio, while the second node is named PRECIO.
        if (!m_tree->fieldNames.contains(node.name, Qt::CaseInsensitive))
            m_tree->fieldNames << node.name;
        advance();
        return add(std::move(node));
    }
    int parseFunction()
    {
        static const struct { const char* name; AggregateFunction function; } functions[] = {
            {"SUM", AggregateFunction::Sum}, {"MIN", AggregateFunction::Min}, {"MAX", AggregateFunction::Max},
            {"COUNT", AggregateFunction::Count}, {"AVG", AggregateFunction::Avg},
        };
        const Token& token = current();
        ExpressionNode node;
        node.kind = ExpressionNodeKind::Aggregate;
        bool known = false;
        for (const auto& function : functions) {
            if (isKeyword(token, function.name)) {
                node.function = function.function;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("función desconocida '%1'").arg(token.text));
        if (!m_aggregate)
            fail(QStringLiteral("una función de agregado no puede usarse aquí"));
        if (m_insideAggregate)
            fail(QStringLiteral("una función de agregado no puede contener otra"));
        advance();
        expectSymbol("(");
        // The star is tried for COUNT alone and leaves the node without children. SUM(*) goes on
        // to parseOr and fails there.
        if (node.function == AggregateFunction::Count && acceptSymbol("*")) {
            node.countAll = true;
        } else {
            // A plain flag is enough because nested aggregates were refused above, so it is known
            // to be false before and after the argument.
            m_insideAggregate = true;
            node.children = {parseOr()};
            m_insideAggregate = false;
        }
        expectSymbol(")");
        // Each call takes its own consecutive slot, even when repeated: SUM(A) + SUM(A) uses two.
        // This matches the one entry per call that Accumulator keeps.
        node.aggregateSlot = m_tree->aggregateCount++;
        return add(std::move(node));
    }

    // Writable only while parsing; parse() hands it out as const.
    std::shared_ptr<DataExpressionTree> m_tree;
    std::vector<Token> m_tokens;
    size_t m_index = 0;
    bool m_aggregate = false;
    bool m_insideAggregate = false;
    // Guards open at the moment, unlike m_depths, which holds the height of finished subtrees.
    int m_depth = 0;
    std::vector<int> m_depths; // of each node
};
} // namespace DataExpressionParserUnit

// The parser is a temporary, and the tree outlives it through the shared pointer. EDatabaseError
// can come from its constructor, which cuts the tokens, as well as from parse().
std::shared_ptr<const DataExpressionTree> ParseDataExpression(const QString& text, bool aggregate)
{
    return DataExpressionParserUnit::Parser(text, aggregate).parse();
}
