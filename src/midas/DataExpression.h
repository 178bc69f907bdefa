#pragma once

#include "common/Variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct DataExpressionTree;

// A parsed filter text or aggregate expression of a client dataset. Fields are
// read through a callback, so the same expression serves rows of a store, the
// record being edited and calculated fields alike.
//
// Grammar, loosest first: OR, AND, NOT, comparisons (= <> < > <= >=, IS [NOT]
// NULL, [NOT] IN (...), [NOT] LIKE), + -, * /, unary minus, then numbers,
// 'quoted strings' ('' for a quote), TRUE, FALSE, NULL, field names (letters,
// digits and _, or any text in [brackets]) and parentheses. Keywords are
// case-insensitive. Aggregates: SUM, MIN, MAX, AVG, COUNT (also COUNT(*)) over
// an expression of the row, combinable by arithmetic: "SUM(CANT * PRECIO)".
class DataExpression
{
public:
    using FieldReader = std::function<Variant(const QString& fieldName)>;

    // The empty expression: matches every row, evaluates to Null.
    DataExpression();

    // Raise EDatabaseError with a Spanish message naming the position for a
    // malformed text. Blank text gives the empty expression.
    static DataExpression parseFilter(const QString& text);
    static DataExpression parseAggregate(const QString& text);

    bool isEmpty() const;
    const QString& text() const;
    // Every field the expression reads, once each, in order of appearance.
    QStringList fieldNames() const;

    // True or False. A comparison with a Null operand is False (IS NULL tests
    // for it). A text compared with a date field is read as a date, with a
    // number field as a number. caseInsensitive compares texts without regard
    // to case; with partialCompare a text literal ending in "*" matches the
    // values that start with the rest of it, through = and <>.
    bool matches(const FieldReader& read, bool caseInsensitive = false, bool partialCompare = true) const;

    // The value of a non-aggregate expression; a condition gives a Boolean.
    // Arithmetic with a Null operand gives Null.
    Variant evaluate(const FieldReader& read) const;

    // Folds an aggregate expression over rows. Null values are skipped; over no
    // rows each function gives Null, except COUNT, which gives 0. SUM of
    // currency stays Currency (exact); MIN and MAX keep the value's kind; AVG
    // of integers is a Double.
    class Accumulator
    {
    public:
        void add(const FieldReader& row);
        // Takes a row added before back out. False when the result cannot be
        // told without folding the rows again (a minimum or maximum gone, a
        // sum that is not exact); the accumulator is then spoilt.
        bool remove(const FieldReader& row);
        Variant result() const;
        // Back to no rows.
        void reset();

    private:
        friend class DataExpression;
        explicit Accumulator(std::shared_ptr<const DataExpressionTree> tree);

        std::shared_ptr<const DataExpressionTree> m_tree;
        // Per aggregate call: the running sum, minimum or maximum, and how many
        // values were taken.
        std::vector<Variant> m_values;
        std::vector<qint64> m_counts;
    };
    Accumulator newAccumulator() const;

private:
    explicit DataExpression(std::shared_ptr<const DataExpressionTree> tree);

    std::shared_ptr<const DataExpressionTree> m_tree;
};
