/*
 * Evaluates parsed filter and aggregate expressions against rows. An expression holds a shared,
 * read-only tree; matches() walks it as a condition and evaluate() as a value, both through an
 * Evaluator that gets field values from the caller's reader. Aggregates take two phases: an
 * Accumulator folds rows into one slot per aggregate, then result() evaluates the tree with those
 * slots standing in for the aggregates. Rows can also be taken out again, but when remove()
 * returns false some slots may already have changed, so the accumulator must be reset and filled
 * anew.
 */
#include "midas/DataExpression.h"

#include "common/Conversions.h"
#include "midas/DataExpressionParser.h"
#include "common/Exceptions.h"
#include "common/QntrAssert.h"
#include "midas/TextCollation.h"

#include <algorithm>
#include <limits>

namespace DataExpressionUnit {

using namespace DataExpressionSyntax;

[[noreturn]] void evaluationError(const QString& detail)
{
    throw EDatabaseError(QStringLiteral("Error al evaluar la expresión: %1").arg(detail));
}

// Types of one family can be compared and combined with each other, so an Integer meets a Currency
// without a conversion by the caller.
enum class Family { Empty, Boolean, Number, Date, Text, Other };

Family familyOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::Unassigned:
    case VarType::Null: return Family::Empty;
    case VarType::Boolean: return Family::Boolean;
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency: return Family::Number;
    case VarType::DateTime: return Family::Date;
    case VarType::String: return Family::Text;
    default: return Family::Other;
    }
}

[[noreturn]] void incompatible(const Variant& a, const Variant& b)
{
    evaluationError(QStringLiteral("tipos incompatibles (%1 y %2)")
                        .arg(Variant::typeName(a.type()), Variant::typeName(b.type())));
}

// A text literal meets a typed field: the text takes the field's kind.
Variant textAs(const Variant& text, Family family)
{
    const QString value = text.toString();
    switch (family) {
    case Family::Date:
        return Variant(StrToDateTime(value));
    // The text is first read as a number literal, and StrToFloat is the fallback for text that is
    // not one.
    case Family::Number: {
        const Variant number = ParseNumberLiteral(value.trimmed());
        if (!number.isUnassigned())
            return number;
        return Variant(double(StrToFloat(value)));
    }
    case Family::Boolean:
        return Variant(text.toBool());
    // Families without a case of their own get the text back unchanged.
    default:
        return text;
    }
}

// Returns a negative, zero or positive number. Callers drop empty operands first, because an empty
// value and a number belong to different families and would raise.
int compareOperands(Variant a, Variant b, bool caseInsensitive)
{
    Family fa = familyOf(a);
    Family fb = familyOf(b);
    // The assignment inside the call updates the family together with the value, so the check
    // below sees the converted kind. Text against text is left alone.
    if (fa == Family::Text && fb != Family::Text)
        a = textAs(a, fa = fb);
    else if (fb == Family::Text && fa != Family::Text)
        b = textAs(b, fb = fa);
    // Dates and numbers may be compared with each other; any other mixed pair raises.
    const bool dateAndNumber = (fa == Family::Date && fb == Family::Number) || (fa == Family::Number && fb == Family::Date);
    if (fa != fb && !dateAndNumber)
        incompatible(a, b);
    return CompareValues(a, b, caseInsensitive);
}

bool isIntegerKind(const Variant& v) { return v.type() == VarType::Integer || v.type() == VarType::Int64; }

// Two Integers give an Integer while the result fits: 2000000000 + 2000000000 is 4000000000 and
// becomes Int64. If either operand was Int64, the result stays Int64 however small.
Variant integerResult(qint64 value, const Variant& a, const Variant& b)
{
    if (a.type() == VarType::Integer && b.type() == VarType::Integer && value >= std::numeric_limits<int>::min()
        && value <= std::numeric_limits<int>::max())
        return Variant(int(value));
    return Variant(value);
}

// An empty operand makes the result Null. Otherwise the operand types choose the arithmetic: text
// joins, dates count in days, a Double makes the result Double, integers stay exact, and what
// remains is Currency.
Variant arithmetic(ExpressionOperator op, const Variant& a, const Variant& b)
{
    if (a.isEmptyOrNull() || b.isEmptyOrNull())
        return Variant::null();
    const Family fa = familyOf(a);
    const Family fb = familyOf(b);
    if (fa == Family::Text && fb == Family::Text && op == ExpressionOperator::Add)
        return Variant(a.toString() + b.toString());
    // A date moves by days; two dates differ by days.
    if (fa == Family::Date || fb == Family::Date) {
        // Exactly one side may be a date and the other must be a number, in either order; adding
        // two dates raises.
        if (op == ExpressionOperator::Add && ((fa == Family::Date) != (fb == Family::Date))
            && (fa == Family::Number || fb == Family::Number))
            return Variant(TDateTime(a.toDouble() + b.toDouble()));
        if (op == ExpressionOperator::Subtract && fa == Family::Date && fb == Family::Number)
            return Variant(TDateTime(a.toDouble() - b.toDouble()));
        if (op == ExpressionOperator::Subtract && fa == Family::Date && fb == Family::Date)
            return Variant(a.toDouble() - b.toDouble());
        incompatible(a, b);
    }
    if (fa != Family::Number || fb != Family::Number)
        incompatible(a, b);

    const bool anyDouble = a.type() == VarType::Double || b.type() == VarType::Double;
    const bool bothIntegers = isIntegerKind(a) && isIntegerKind(b);
    if (op == ExpressionOperator::Divide) {
        // Tested before the types are told apart, so integers, doubles and currency all raise the
        // same error on zero.
        if (b.toDouble() == 0)
            throw EZeroDivide(QStringLiteral("División por cero"));
        // Two integers divide as doubles, so 7 / 2 gives 3.5 and not 3. A Currency with an integer
        // or another Currency stays Currency.
        if (anyDouble || bothIntegers)
            return Variant(a.toDouble() / b.toDouble());
        return Variant(a.toCurrency() / b.toCurrency());
    }
    if (anyDouble) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        switch (op) {
        case ExpressionOperator::Add: return Variant(x + y);
        case ExpressionOperator::Subtract: return Variant(x - y);
        // Division has already returned above, so multiplication is the only operator left here.
        default: return Variant(x * y);
        }
    }
    if (bothIntegers) {
        const qint64 x = a.toInt64();
        const qint64 y = b.toInt64();
        qint64 result = 0;
        bool overflow = false;
        switch (op) {
        // Signed overflow is undefined behaviour in C++, so the builtins do the operation and
        // report it instead of a test on the result.
        case ExpressionOperator::Add: overflow = __builtin_add_overflow(x, y, &result); break;
        case ExpressionOperator::Subtract: overflow = __builtin_sub_overflow(x, y, &result); break;
        default: overflow = __builtin_mul_overflow(x, y, &result); break;
        }
        if (overflow)
            throw EOverflow(QStringLiteral("Desbordamiento en una operación con enteros"));
        return integerResult(result, a, b);
    }
    const Currency x = a.toCurrency();
    const Currency y = b.toCurrency();
    switch (op) {
    case ExpressionOperator::Add: return Variant(x + y);
    case ExpressionOperator::Subtract: return Variant(x - y);
    default: return Variant(x * y);
    }
}

Variant negate(const Variant& v)
{
    switch (v.type()) {
    case VarType::Unassigned:
    case VarType::Null: return Variant::null();
    case VarType::Integer:
        // The smallest Integer has no positive counterpart in its type, so -2147483648 becomes the
        // Int64 2147483648.
        return v.toInt() == std::numeric_limits<int>::min() ? Variant(-v.toInt64()) : Variant(-v.toInt());
    case VarType::Int64:
        // Here there is no wider integer type to move to, so the smallest Int64 raises.
        if (v.toInt64() == std::numeric_limits<qint64>::min())
            throw EOverflow(QStringLiteral("Desbordamiento en una operación con enteros"));
        return Variant(-v.toInt64());
    case VarType::Double: return Variant(-v.toDouble());
    case VarType::Currency: return Variant(-v.toCurrency());
    default:
        evaluationError(QStringLiteral("no se puede cambiar el signo de un valor %1").arg(Variant::typeName(v.type())));
    }
}

bool sameCharacter(QChar a, QChar b, bool caseInsensitive)
{
    // Works on one UTF-16 unit at a time, so a folding that changes the length of the text is not
    // seen.
    return caseInsensitive ? a.toCaseFolded() == b.toCaseFolded() : a == b;
}

// LIKE: % any run of characters, _ any one character. Greedy with one
// backtrack point, so a pattern costs linear time per row in practice.
bool likeMatches(QStringView value, QStringView pattern, bool caseInsensitive)
{
    // For "ABAC" and "%AC", A matches at 0 but C fails against B. The value restarts at 1, fails,
    // restarts at 2 and matches to the end.
    qsizetype v = 0, p = 0;
    qsizetype starPattern = -1, starValue = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starPattern = p++;
            starValue = v;
        } else if (p < pattern.size() && (pattern[p] == u'_' || sameCharacter(pattern[p], value[v], caseInsensitive))) {
            ++p;
            ++v;
        } else if (starPattern >= 0) {
            // On a mismatch the last % takes one more character and matching resumes right after
            // it. Earlier % signs need no second look, since the latest one can absorb whatever
            // they could.
            p = starPattern + 1;
            v = ++starValue;
        } else {
            return false;
        }
    }
    // The value is used up, so only % signs, which may match nothing, can remain in the pattern.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

// Works in two modes: with a reader for the values of a row, or with aggregateResults once the
// rows are folded. A node that needs the one not supplied fails its assertion.
struct Evaluator
{
    const DataExpressionTree& tree;
    const DataExpression::FieldReader* read = nullptr;
    bool caseInsensitive = false;
    bool partialCompare = false;
    const std::vector<Variant>* aggregateResults = nullptr;

    const ExpressionNode& node(int index) const { return tree.nodes[size_t(index)]; }

    // Gives the value of a node, leaving comparisons and logic to condition(), whose answer comes
    // back as a Boolean. Children are evaluated recursively by index into the tree.
    Variant value(int index) const
    {
        const ExpressionNode& n = node(index);
        switch (n.kind) {
        case ExpressionNodeKind::Literal: return n.value;
        case ExpressionNodeKind::Field:
            QNTR_ASSERT(read != nullptr, QStringLiteral("Expresión sin lector de campos"));
            return (*read)(n.name);
        case ExpressionNodeKind::Negate: return negate(value(n.children[0]));
        case ExpressionNodeKind::Aggregate:
            QNTR_ASSERT(aggregateResults != nullptr, QStringLiteral("Agregado evaluado fuera de su acumulador"));
            return (*aggregateResults)[size_t(n.aggregateSlot)];
        case ExpressionNodeKind::Binary:
            // Relies on the order of the enum: the arithmetic operators must be declared from Add
            // onwards, after the logical and comparison ones.
            if (n.op >= ExpressionOperator::Add)
                return arithmetic(n.op, value(n.children[0]), value(n.children[1]));
            return Variant(condition(index));
        default: return Variant(condition(index));
        }
    }

    // The literal text of a partial comparison ("ROD*"), when the node is one.
    bool partialPattern(int index, QString& prefix) const
    {
        // Only a literal can be a pattern; a field whose value ends in an asterisk is compared as
        // it stands. "ROD*" yields the prefix ROD, and a lone asterisk an empty prefix that fits
        // any text.
        const ExpressionNode& n = node(index);
        if (!partialCompare || n.kind != ExpressionNodeKind::Literal || !n.value.isString())
            return false;
        const QString text = n.value.toString();
        if (!text.endsWith(u'*'))
            return false;
        prefix = text.chopped(1);
        return true;
    }

    bool comparison(const ExpressionNode& n) const
    {
        const Variant left = value(n.children[0]);
        const Variant right = value(n.children[1]);
        // An empty side makes every comparison false, including "not equal", so a row with Null in
        // A passes neither A = 1 nor A <> 1.
        if (left.isEmptyOrNull() || right.isEmptyOrNull())
            return false;
        const bool equality = n.op == ExpressionOperator::Equal || n.op == ExpressionOperator::NotEqual;
        QString prefix;
        // Patterns count only for equal and not equal; with less or greater the asterisk is an
        // ordinary character.
        if (equality) {
            const bool rightPattern = left.isString() && partialPattern(n.children[1], prefix);
            const bool leftPattern = !rightPattern && right.isString() && partialPattern(n.children[0], prefix);
            if (rightPattern || leftPattern) {
                const QString subject = (rightPattern ? left : right).toString();
                // Only as many characters as the prefix has are compared. "RODRIGUEZ" against
                // "ROD*" compares ROD with ROD, while "RO" stays short and differs.
                const bool equal = CompareText(QStringView(subject).left(prefix.size()), prefix, caseInsensitive) == 0;
                // For "not equal" the answer is turned round: a prefix that matches gives false.
                return equal == (n.op == ExpressionOperator::Equal);
            }
        }
        const int c = compareOperands(left, right, caseInsensitive);
        switch (n.op) {
        case ExpressionOperator::Equal: return c == 0;
        case ExpressionOperator::NotEqual: return c != 0;
        case ExpressionOperator::Less: return c < 0;
        case ExpressionOperator::Greater: return c > 0;
        case ExpressionOperator::LessEqual: return c <= 0;
        default: return c >= 0;
        }
    }

    bool condition(int index) const
    {
        const ExpressionNode& n = node(index);
        switch (n.kind) {
        // Logic has two values, not SQL's three: with A Null, A = 1 is false, so NOT (A = 1) is
        // true.
        case ExpressionNodeKind::Not: return !condition(n.children[0]);
        case ExpressionNodeKind::IsNull: return value(n.children[0]).isEmptyOrNull() != n.negated;
        case ExpressionNodeKind::In: {
            const Variant subject = value(n.children[0]);
            // An empty subject is false for both IN and NOT IN, so the test stands before the
            // negation is applied.
            if (subject.isEmptyOrNull())
                return false;
            bool found = false;
            for (size_t i = 1; i < n.children.size() && !found; ++i) {
                const Variant item = value(n.children[i]);
                // Empty items are passed over, so 5 NOT IN (1, Null) is true.
                found = !item.isEmptyOrNull() && compareOperands(subject, item, caseInsensitive) == 0;
            }
            return found != n.negated;
        }
        case ExpressionNodeKind::Like: {
            const Variant subject = value(n.children[0]);
            const Variant pattern = value(n.children[1]);
            // As with IN, an empty side gives false whether or not the LIKE is negated.
            if (subject.isEmptyOrNull() || pattern.isEmptyOrNull())
                return false;
            return likeMatches(subject.toString(), pattern.toString(), caseInsensitive) != n.negated;
        }
        case ExpressionNodeKind::Binary:
            switch (n.op) {
            case ExpressionOperator::Or:
                // A node may hold more than two children. They are tested in order and the first
                // true one decides, so fields further on are not read; AND stops likewise at the
                // first false one.
                return std::any_of(n.children.begin(), n.children.end(), [this](int c) { return condition(c); });
            case ExpressionOperator::And:
                return std::all_of(n.children.begin(), n.children.end(), [this](int c) { return condition(c); });
            case ExpressionOperator::Add:
            case ExpressionOperator::Subtract:
            case ExpressionOperator::Multiply:
            case ExpressionOperator::Divide: break;
            default: return comparison(n);
            }
            break;
        // What goes on from here is literals, fields, sign changes, aggregates and arithmetic.
        // value() computes these without calling condition() on the same node, so the two
        // functions cannot call each other forever.
        default: break;
        }
        // A value used as a condition: a Boolean field or literal; Null is False.
        const Variant result = value(index);
        if (result.isEmptyOrNull())
            return false;
        // Numbers and text are not taken as true or false; a filter made of just a numeric field
        // raises here.
        if (result.type() != VarType::Boolean)
            evaluationError(QStringLiteral("el valor %1 no es una condición").arg(result.debugText()));
        return result.toBool();
    }
};

} // namespace DataExpressionUnit

DataExpression::DataExpression() = default;

DataExpression::DataExpression(std::shared_ptr<const DataExpressionTree> tree)
    : m_tree(std::move(tree))
{
}

DataExpression DataExpression::parseFilter(const QString& text)
{
    // Blank text gives an expression without a tree, which matches() accepts for every row.
    if (text.trimmed().isEmpty())
        return DataExpression();
    return DataExpression(ParseDataExpression(text, false));
}

DataExpression DataExpression::parseAggregate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return DataExpression();
    return DataExpression(ParseDataExpression(text, true));
}

bool DataExpression::isEmpty() const { return !m_tree; }

const QString& DataExpression::text() const
{
    // The function returns a reference, so the empty text needs an object that outlives the call.
    static const QString none;
    return m_tree ? m_tree->text : none;
}

QStringList DataExpression::fieldNames() const { return m_tree ? m_tree->fieldNames : QStringList(); }

bool DataExpression::matches(const FieldReader& read, bool caseInsensitive, bool partialCompare) const
{
    if (!m_tree)
        return true;
    QNTR_ASSERT(m_tree->aggregateCount == 0, QStringLiteral("Un agregado no filtra filas"));
    return DataExpressionUnit::Evaluator{*m_tree, &read, caseInsensitive, partialCompare, nullptr}.condition(m_tree->root);
}

// Comparisons inside the expression respect case and treat a trailing asterisk as plain text,
// unlike matches(), where the caller chooses. An empty expression gives Null.
Variant DataExpression::evaluate(const FieldReader& read) const
{
    if (!m_tree)
        return Variant::null();
    QNTR_ASSERT(m_tree->aggregateCount == 0, QStringLiteral("Un agregado se evalúa con su acumulador"));
    return DataExpressionUnit::Evaluator{*m_tree, &read, false, false, nullptr}.value(m_tree->root);
}

// The accumulator shares the tree, so it stays usable after the expression itself is gone.
DataExpression::Accumulator DataExpression::newAccumulator() const { return Accumulator(m_tree); }

DataExpression::Accumulator::Accumulator(std::shared_ptr<const DataExpressionTree> tree)
    : m_tree(std::move(tree))
{
    reset();
}

void DataExpression::Accumulator::reset()
{
    // Each aggregate in the tree has its own slot with a value and a count. A count of 0 means
    // that the value is not yet meaningful.
    const size_t slotCount = m_tree ? size_t(m_tree->aggregateCount) : 0;
    m_values.assign(slotCount, Variant::null());
    m_counts.assign(slotCount, 0);
}

// Folds one row into all slots. Empty values are neither folded nor counted, so Avg over 10, Null
// and 20 is 30 / 2 = 15.
void DataExpression::Accumulator::add(const FieldReader& row)
{
    using namespace DataExpressionUnit;
    if (!m_tree)
        return;
    const Evaluator evaluator{*m_tree, &row, false, false, nullptr};
    for (const ExpressionNode& node : m_tree->nodes) {
        if (node.kind != ExpressionNodeKind::Aggregate)
            continue;
        const size_t slot = size_t(node.aggregateSlot);
        // This form counts rows, whatever their fields hold, so it evaluates no operand.
        if (node.countAll) {
            ++m_counts[slot];
            continue;
        }
        const Variant value = evaluator.value(node.children[0]);
        if (value.isEmptyOrNull())
            continue;
        Variant& current = m_values[slot];
        switch (node.function) {
        case AggregateFunction::Sum:
        case AggregateFunction::Avg:
            // The first value is taken as it is, because adding it to the Null a slot starts with
            // would give Null. It also sets the type the sum begins with.
            current = m_counts[slot] == 0 ? value : arithmetic(ExpressionOperator::Add, current, value);
            break;
        case AggregateFunction::Min:
            if (m_counts[slot] == 0 || CompareValues(value, current, false) < 0)
                current = value;
            break;
        case AggregateFunction::Max:
            if (m_counts[slot] == 0 || CompareValues(value, current, false) > 0)
                current = value;
            break;
        case AggregateFunction::Count: break;
        }
        ++m_counts[slot];
    }
}

// Undoes add() for one row, which must read the same values as when it was added. False means that
// some aggregate cannot be undone from its slot alone.
bool DataExpression::Accumulator::remove(const FieldReader& row)
{
    using namespace DataExpressionUnit;
    if (!m_tree)
        return true;
    const Evaluator evaluator{*m_tree, &row, false, false, nullptr};
    for (const ExpressionNode& node : m_tree->nodes) {
        if (node.kind != ExpressionNodeKind::Aggregate)
            continue;
        const size_t slot = size_t(node.aggregateSlot);
        if (node.countAll) {
            --m_counts[slot];
            continue;
        }
        const Variant value = evaluator.value(node.children[0]);
        if (value.isEmptyOrNull())
            continue;
        Variant& current = m_values[slot];
        // Taking out the last counted value returns the slot to its starting state, which works
        // for every function and type.
        if (m_counts[slot] == 1) {
            current = Variant::null();
        } else {
            switch (node.function) {
            case AggregateFunction::Sum:
            case AggregateFunction::Avg:
                // Only currency sums come back exactly as folding again gives them.
                if (value.type() != VarType::Currency || current.type() != VarType::Currency)
                    return false;
                current = arithmetic(ExpressionOperator::Subtract, current, value);
                break;
            case AggregateFunction::Min:
            case AggregateFunction::Max:
                // A value equal to the extreme may have been the only one, and the next best is
                // not kept. With a Max over 3, 7 and 9, removing 7 leaves 9 in place, but removing
                // 9 returns false.
                if (CompareValues(value, current, false) == 0)
                    return false;
                break;
            case AggregateFunction::Count: break;
            }
        }
        --m_counts[slot];
    }
    return true;
}

// Turns the slots into final values and evaluates the whole expression over them, so a sum divided
// by a count works. The slots are not changed, so more rows can be added afterwards.
Variant DataExpression::Accumulator::result() const
{
    using namespace DataExpressionUnit;
    if (!m_tree)
        return Variant::null();
    std::vector<Variant> results(m_values.size());
    for (const ExpressionNode& node : m_tree->nodes) {
        if (node.kind != ExpressionNodeKind::Aggregate)
            continue;
        const size_t slot = size_t(node.aggregateSlot);
        const qint64 count = m_counts[slot];
        // Count is settled before the test for zero, so over no rows it gives 0 while the other
        // functions give Null. It becomes Int64 only beyond the Integer range.
        if (node.function == AggregateFunction::Count)
            results[slot] = count <= std::numeric_limits<int>::max() ? Variant(int(count)) : Variant(count);
        else if (count == 0)
            results[slot] = Variant::null();
        else if (node.function == AggregateFunction::Avg)
            results[slot] = arithmetic(ExpressionOperator::Divide, m_values[slot], Variant(count));
        else
            results[slot] = m_values[slot];
    }
    // No reader is passed, since no single row applies any more; a field outside an aggregate
    // would fail the assertion in value().
    return Evaluator{*m_tree, nullptr, false, false, &results}.value(m_tree->root);
}
