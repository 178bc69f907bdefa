/*
 * Turns the expressions of a report template into indexed entries and evaluates them while the
 * report is laid out. CompileText and CompileExpression hand the text to compile, which picks a
 * kind of entry and returns its index in m_compiled, the handle that Evaluate, FieldOf and LinkOf
 * take. Aggregates keep their running values in a second list, m_aggregates, and are read by slot.
 * Order matters: SetTemplate precedes compiling aggregates, EvaluateVariables precedes building
 * the scripts, and ResolveFields follows compiling, with the datasets open, before fields are
 * read.
 */
#include "report/ReportExpressions.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/FieldText.h"
#include "report/PreparedReport.h"
#include "report/ReportDataLink.h"
#include "report/ReportErrors.h"
#include "report/ReportValueText.h"
#include "script/ScriptEngine.h"
#include "script/ScriptObject.h"

#include <QRegularExpression>

namespace ReportExpressions {

// An expression may loop; a clerk waiting for a voucher must get an error, not a hang.
constexpr qint64 ExpressionSteps = 200'000;
// The memory limit handed to each formula's engine: 16 MiB, or 16,777,216 bytes.
constexpr qint64 ExpressionMemory = 16 * 1024 * 1024;

// A link as formulas see it: dbCbte.IMPORTE and dbCbte['IMPORTE'] read the
// current row; nothing else.
class ReportLinkObject : public ScriptObject
{
public:
    explicit ReportLinkObject(const TReportDataLink& link) : m_link(link) {}

    QString className() const override { return QStringLiteral("TReportDataLink"); }
    Variant property(const QString& name) const override { return field(name).Value(); }
    // Formulas read data but do not change it: an assignment to a link's field ends in an error
    // naming both.
    void setProperty(const QString& name, const Variant&) override
    {
        throw EReportError(QStringLiteral("Las expresiones de un reporte no pueden modificar el campo «%1» del enlace «%2».")
                               .arg(name, m_link.UserName));
    }
    // Takes exactly one index, the field name, so dbCbte['IMPORTE'] ends in the same lookup as
    // dbCbte.IMPORTE.
    Variant indexedValue(const VariantArray& indexes) const override
    {
        if (indexes.size() != 1)
            unknownMember(QStringLiteral("[]"));
        return field(indexes[0].toString()).Value();
    }

private:
    // Looks the field up by name at each read, so a formula sees the current row without holding a
    // field pointer.
    TField& field(const QString& name) const
    {
        // A link without a dataset leaves found null, and the next test then stops before it
        // touches DataSet.
        TField* found = m_link.DataSet ? m_link.DataSet->FindField(name) : nullptr;
        if (!found || !m_link.DataSet->Active())
            throw EReportError(QStringLiteral("El enlace «%1» no tiene el campo «%2».").arg(m_link.UserName, name));
        return *found;
    }

    // Held by reference: the link must outlive the engine this object is registered in.
    const TReportDataLink& m_link;
};

const QRegularExpression& fieldPattern()
{
    // Anchored at both ends: dbCbte.IMPORTE matches and becomes a direct field read, while
    // dbCbte.IMPORTE * 2 does not and becomes a script.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*\.\s*([A-Za-z_]\w*)\s*$)"));
    return pattern;
}

const QRegularExpression& identifierPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*$)"));
    return pattern;
}

const QRegularExpression& aggregatePattern()
{
    // The dot also matches line breaks, so an argument may be written over several lines.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(SUM|COUNT|MIN|MAX|AVG)\s*\((.*)\)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// SUM(, COUNT(, MIN(, MAX(, AVG( as a call of their own, not a member (x.Sum().
const QRegularExpression& innerAggregatePattern()
{
    // The lookbehind also refuses the tail of a longer name, so CHECKSUM( gives no match. A match
    // ends on its "(", which compileInnerAggregates relies on to find the opening position.
    static const QRegularExpression pattern(QStringLiteral(R"((?<![\w.])(SUM|COUNT|MIN|MAX|AVG)\s*\()"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The position of the ")" that closes the "(" at open, skipping quoted texts; -1 when none.
qsizetype closingParenthesis(const QString& text, qsizetype open)
{
    int depth = 0;
    // A doubled quote inside a text flips this twice, so 'it''s )' is still skipped as one quoted
    // text.
    bool quoted = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return i;
    }
    return -1;
}

// Whether a comma stands outside parentheses and quotes: Max(a, b) is the
// formula's own function, Max(x) and Max(x, 'group') are aggregates.
bool hasTopLevelComma(const QString& text)
{
    int depth = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0)
            return true;
    }
    return false;
}

const QRegularExpression& scopeSuffixPattern()
{
    // Matches the scope at the end of an argument, with or without quotes. In "dbX.A, 'page'" the
    // match starts at the comma, so cutting there leaves "dbX.A".
    static const QRegularExpression pattern(QStringLiteral(R"(,\s*'?(band|group|page|report)'?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// What a condition's value means: a Boolean as it is, a number when not zero,
// a text "S" or "True".
bool isTrue(const Variant& value)
{
    // Empty and null are settled first, so the conversions below work on a real value.
    if (value.isEmptyOrNull())
        return false;
    if (value.type() == VarType::Boolean)
        return value.toBool();
    if (value.isNumeric())
        return value.toDouble() != 0;
    // Spaces around the text and its case do not matter: " s " holds, "Si" does not.
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1StringView("S"), Qt::CaseInsensitive) == 0
           || text.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0;
}

const QRegularExpression& dottedNamesPattern()
{
    // Not anchored, unlike fieldPattern: it finds the pairs inside a longer formula, so "dbA.X +
    // dbB.Y" gives two matches.
    static const QRegularExpression pattern(QStringLiteral(R"(\b([A-Za-z_]\w*)\s*\.\s*([A-Za-z_]\w*))"));
    return pattern;
}

// Numbers and dates compare by value, texts by their text.
int compareValues(const Variant& a, const Variant& b)
{
    // As numbers 9 comes before 10; as texts "10" would come before "9".
    if (a.isNumeric() && b.isNumeric()) {
        const long double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.type() == VarType::DateTime && b.type() == VarType::DateTime) {
        const double x = a.toDateTime().value(), y = b.toDateTime().value();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed types, such as a number against a text, also end here and compare as texts.
    return a.toString().compare(b.toString());
}

} // namespace ReportExpressions

using namespace ReportExpressions;

// Clears the running values but keeps the function, scope, argument and bands set at compile time,
// so the same slot can start again for the next group or page.
void TReportAggregate::Reset()
{
    m_count = 0;
    m_currencySum = Currency();
    m_floatSum = 0;
    m_floating = false;
    // Unassigned marks that no value has been seen yet; Add and Result both test for it.
    m_min = Variant();
    m_max = Variant();
}

void TReportAggregate::Add(const Variant& value)
{
    // Count is settled before the null test below because COUNT without an argument counts rows
    // whatever the value is. With an argument it counts the values that are not null.
    if (function == TReportAggregateFunction::Count) {
        if (argument < 0 || !value.isEmptyOrNull())
            ++m_count;
        return;
    }
    // Nulls do not take part: the average of 10, null and 20 is 30 / 2 = 15, not 30 / 3.
    if (value.isEmptyOrNull())
        return;
    ++m_count;
    switch (function) {
    case TReportAggregateFunction::Sum:
    case TReportAggregateFunction::Avg:
        // Amounts add up exactly; a float anywhere makes the sum a float.
        if (value.type() == VarType::Double) {
            // The two sums are kept apart and joined in Result, so the amounts still add up
            // exactly among themselves even when floats appear between them.
            m_floating = true;
            m_floatSum += value.toDouble();
        } else {
            m_currencySum = m_currencySum + value.toCurrency();
        }
        break;
    case TReportAggregateFunction::Min:
        // The first value is taken without comparing. On a tie the earlier value stays.
        if (m_min.isUnassigned() || compareValues(value, m_min) < 0)
            m_min = value;
        break;
    case TReportAggregateFunction::Max:
        if (m_max.isUnassigned() || compareValues(value, m_max) > 0)
            m_max = value;
        break;
    // Add has already returned for Count; the case completes the enumeration.
    case TReportAggregateFunction::Count:
        break;
    }
}

// Changes nothing, so a total can be read more than once and while rows are still being added.
// With no values SUM gives its starting amount and COUNT zero, while AVG, MIN and MAX give null.
Variant TReportAggregate::Result() const
{
    switch (function) {
    case TReportAggregateFunction::Count:
        return Variant(m_count);
    case TReportAggregateFunction::Sum:
        // raw() counts ten-thousandths: an amount of 1.50 is 15000 raw, and with a float sum of
        // 0.25 the result is 1.75.
        if (m_floating)
            return Variant(double(m_floatSum + static_cast<long double>(m_currencySum.raw()) / 10000));
        return Variant(m_currencySum);
    case TReportAggregateFunction::Avg:
        // Guards the divisions below: a group whose values are all null has a count of zero.
        if (m_count == 0)
            return Variant::null();
        if (m_floating)
            return Variant(double((m_floatSum + static_cast<long double>(m_currencySum.raw()) / 10000) / m_count));
        return Variant(m_currencySum / m_count);
    case TReportAggregateFunction::Min:
        return m_min.isUnassigned() ? Variant::null() : m_min;
    case TReportAggregateFunction::Max:
        return m_max.isUnassigned() ? Variant::null() : m_max;
    }
    return Variant::null();
}

// One compiled expression. The kind decides which of the other members are in use; Evaluate
// switches on it.
struct TReportEvaluator::Compiled
{
    enum Kind { Field, Variable, PageNumber, PageCount, LineNumber, Aggregate, Script };
    Kind kind = Script;
    // What the interpreter runs. For a script the aggregate calls in it are already rewritten,
    // which is why source is kept apart for messages.
    QString text;
    QString source; // as the template wrote it, for messages
    QString where;
    const TReportDataLink* link = nullptr; // Field: its link; Script: the first one named
    QString fieldName;
    // Null until ResolveFields finds it; until then Evaluate gives null for this entry.
    TField* field = nullptr;
    int index = -1; // Variable: its position; Aggregate: its slot
    // The link and field pairs written as link.FIELD in the formula: ResolveFields checks that
    // they exist and UsedLinks reports their links.
    QList<std::pair<const TReportDataLink*, QString>> namedFields; // Script
    // Built by compileScript at the first need and then reused for each evaluation.
    std::unique_ptr<ScriptEngine> engine;
};

// The links are kept by reference and must outlive the evaluator; the variables are copied.
TReportEvaluator::TReportEvaluator(const TReportDataLinks& links, const QList<TReportVariable>& variables)
    : m_links(links), m_variables(variables)
{
}

// Defined here because destroying the list of Compiled needs the complete type, which the header
// only declares.
TReportEvaluator::~TReportEvaluator() = default;

bool ReportConditionHolds(const Variant& value)
{
    return isTrue(value);
}

// Accepts one literal and nothing around it but spaces. 'A' + 'B' also starts and ends with a
// quote, but the quote after A is not doubled, so it is refused and is left to be run as a
// formula. On failure value is not touched.
bool ParseStringLiteral(const QString& text, QString& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('\'')) || !trimmed.endsWith(QLatin1Char('\'')))
        return false;
    QString result;
    for (qsizetype i = 1; i < trimmed.size() - 1; ++i) {
        if (trimmed[i] == QLatin1Char('\'')) {
            // A quote must be followed by another one before the closing quote. In 'O''Brien' the
            // first of the pair is skipped and the second is kept.
            if (i + 1 >= trimmed.size() - 1 || trimmed[i + 1] != QLatin1Char('\''))
                return false;
            ++i;
        }
        result += trimmed[i];
    }
    value = result;
    return true;
}

QString QuotedStringLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Appends exactly one value per variable, so both lists share their indexes. A formula can read
// the variables before it in the list, since compileScript registers those that already have a
// value.
void TReportEvaluator::EvaluateVariables()
{
    m_variableValues.clear();
    for (const TReportVariable& variable : m_variables) {
        QString literal;
        if (variable.value.trimmed().isEmpty()) {
            // A blank value is an empty text, not null and not an empty formula.
            m_variableValues.append(Variant(QString()));
            continue;
        }
        if (ParseStringLiteral(variable.value, literal)) {
            m_variableValues.append(Variant(literal));
            continue;
        }
        // Anything else is a formula over the links (a number, a sum).
        auto compiled = std::make_unique<Compiled>();
        compiled->text = variable.value;
        compiled->source = variable.value;
        compiled->where = QStringLiteral("la variable «%1»").arg(variable.name);
        // The entry is local and never joins m_compiled: its engine goes away once the value is
        // stored.
        m_variableValues.append(runScript(*compiled));
    }
}

QString TReportEvaluator::describe(const TReportBand& band, const TReportObject* object) const
{
    return object ? DescribeObject(band, *object) : DescribeBand(band);
}

// Cuts the text into parts in printing order. "Hoja [Page #] de [Pages #]" gives the literal "Hoja
// ", an expression, the literal " de " and another expression. A "]" outside an expression stays
// literal text.
TReportTextPlan TReportEvaluator::CompileText(const QString& text, const TReportBand& band, const TReportObject* object)
{
    TReportTextPlan plan;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), position);
        if (open < 0)
            break;
        // Brackets nest: [SUM(dbX['IMPORTE'])] is one expression.
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = open; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('['))
                ++depth;
            else if (text[i] == QLatin1Char(']') && --depth == 0) {
                close = i;
                break;
            }
        }
        // Without a closing bracket the end of the expression is unknown, so the report stops here
        // instead of printing the raw text.
        if (close < 0)
            throw EReportError(QStringLiteral("En %1 falta el «]» que cierra una expresión.").arg(describe(band, object)));
        if (open > position)
            plan.parts.append({text.mid(position, open - position), -1});
        plan.parts.append({QString(), compile(text.mid(open + 1, close - open - 1), band, object)});
        position = close + 1;
    }
    // The rest after the last expression, or the whole text when it holds none. An empty text
    // gives a plan without parts.
    if (position < text.size())
        plan.parts.append({text.mid(position), -1});
    return plan;
}

int TReportEvaluator::CompileExpression(const QString& expression, const TReportBand& band, const TReportObject* object)
{
    // The outer brackets are optional. dbX['A'] ends in a bracket but does not start with one, so
    // it is kept whole.
    QString text = expression.trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2);
    return compile(text, band, object);
}

// Tries the most specific forms first and leaves the rest to the interpreter. The index returned
// stays valid because entries are appended and not removed.
int TReportEvaluator::compile(QString expression, const TReportBand& band, const TReportObject* object)
{
    expression = expression.trimmed();
    const QString where = describe(band, object);
    auto compiled = std::make_unique<Compiled>();
    compiled->text = expression;
    compiled->source = expression;
    compiled->where = where;
    if (expression.isEmpty())
        throw EReportError(QStringLiteral("En %1 hay una expresión vacía «[]».").arg(where));

    // Case and repeated spaces do not matter: "PAGE   #" is read as "page #".
    const QString lower = expression.toLower().simplified();
    if (lower == QLatin1StringView("page #")) {
        compiled->kind = Compiled::PageNumber;
    } else if (lower == QLatin1StringView("pages #")) {
        compiled->kind = Compiled::PageCount;
    } else if (lower == QLatin1StringView("line #")) {
        compiled->kind = Compiled::LineNumber;
    } else if (const auto aggregate = aggregatePattern().match(expression); aggregate.hasMatch()) {
        // compileAggregate appends an entry of its own, so the one prepared above is dropped.
        return compileAggregate(aggregate.captured(1).toUpper(), aggregate.captured(2), band, object);
    } else if (const auto field = fieldPattern().match(expression); field.hasMatch()) {
        compiled->kind = Compiled::Field;
        // The link must exist now, while its field is looked up later by ResolveFields, once the
        // dataset is open.
        compiled->link = m_links.Find(field.captured(1));
        compiled->fieldName = field.captured(2);
        if (!compiled->link)
            throw EReportError(QStringLiteral("%1 nombra el enlace de datos «%2», que no existe.")
                                   .arg(where.left(1).toUpper() + where.mid(1), field.captured(1)));
    } else {
        const auto identifier = identifierPattern().match(expression);
        // Names compare without case; if two variables share a name, the last one in the list is
        // taken.
        int variable = -1;
        if (identifier.hasMatch())
            for (int i = 0; i < m_variables.size(); ++i)
                if (m_variables[i].name.compare(identifier.captured(1), Qt::CaseInsensitive) == 0)
                    variable = i;
        if (variable >= 0) {
            compiled->kind = Compiled::Variable;
            compiled->index = variable;
        } else {
            compiled->kind = Compiled::Script;
            // Aggregates are taken out before the names are collected. In "SUM(dbX.A) / dbY.B"
            // this entry records dbY.B, while dbX.A belongs to the entry compiled for the
            // argument.
            expression = compileInnerAggregates(expression, band, object);
            compiled->text = expression;
            auto names = dottedNamesPattern().globalMatch(expression);
            while (names.hasNext()) {
                const auto name = names.next();
                // A pair whose first name is no link is passed over here and left to the
                // interpreter.
                if (const TReportDataLink* link = m_links.Find(name.captured(1))) {
                    compiled->namedFields.append({link, name.captured(2)});
                    if (!compiled->link)
                        compiled->link = link;
                }
            }
        }
    }
    // Nested expressions have been appended by now, so the index must be taken after this push and
    // not before.
    m_compiled.push_back(std::move(compiled));
    return int(m_compiled.size()) - 1;
}

// Creates two things: a slot in m_aggregates that holds the running values, and an entry in
// m_compiled that points to it. Needs SetTemplate first, since without a template no data band is
// found and the call fails.
int TReportEvaluator::compileAggregate(const QString& function, QString inner, const TReportBand& band,
                                       const TReportObject* object)
{
    TReportAggregate aggregate;
    aggregate.function = function == QLatin1StringView("SUM")     ? TReportAggregateFunction::Sum
                         : function == QLatin1StringView("COUNT") ? TReportAggregateFunction::Count
                         : function == QLatin1StringView("MIN")   ? TReportAggregateFunction::Min
                         : function == QLatin1StringView("MAX")   ? TReportAggregateFunction::Max
                                                                  : TReportAggregateFunction::Avg;
    // Where an aggregate sits says what it spans, unless it names its scope.
    switch (band.kind) {
    case TReportBandKind::GroupHeader:
    case TReportBandKind::GroupFooter:
        aggregate.scope = TReportAggregateScope::Group;
        break;
    case TReportBandKind::PageHeader:
    case TReportBandKind::PageFooter:
        aggregate.scope = TReportAggregateScope::Page;
        break;
    case TReportBandKind::MasterData:
    case TReportBandKind::DetailData:
    case TReportBandKind::DataFooter:
        aggregate.scope = TReportAggregateScope::Band;
        break;
    default:
        aggregate.scope = TReportAggregateScope::Report;
    }
    // A written scope wins over the band's and is cut off: "dbX.A, 'page'" leaves "dbX.A" to
    // compile and sets the Page scope.
    if (const auto scope = scopeSuffixPattern().match(inner); scope.hasMatch()) {
        const QString name = scope.captured(1).toLower();
        aggregate.scope = name == QLatin1StringView("band")    ? TReportAggregateScope::Band
                          : name == QLatin1StringView("group") ? TReportAggregateScope::Group
                          : name == QLatin1StringView("page")  ? TReportAggregateScope::Page
                                                               : TReportAggregateScope::Report;
        inner = inner.left(scope.capturedStart());
    }
    // The argument is a full expression with an entry of its own, which may be a field, a variable
    // or a script. COUNT alone may go without one and then counts rows.
    if (!inner.trimmed().isEmpty())
        aggregate.argument = compile(inner, band, object);
    else if (aggregate.function != TReportAggregateFunction::Count)
        throw EReportError(QStringLiteral("En %1, %2 necesita un valor que sumar.").arg(describe(band, object), function));

    // The data band whose rows it runs over: the one that reads its link,
    // else the one the band belongs to.
    const TReportDataLink* link = aggregate.argument >= 0 ? LinkOf(aggregate.argument) : nullptr;
    if (link && m_template)
        for (const TReportBand& candidate : m_template->bands)
            if ((candidate.kind == TReportBandKind::MasterData || candidate.kind == TReportBandKind::DetailData) &&
                candidate.link.compare(link->UserName, Qt::CaseInsensitive) == 0) {
                // Points into the template's band list, so the template must stay alive and
                // unchanged while the aggregate is in use. The first band that reads the link is
                // taken.
                aggregate.dataBand = &candidate;
                break;
            }
    // Reached by COUNT without an argument, by an argument that names no link, and by a link that
    // no data band reads.
    if (!aggregate.dataBand)
        aggregate.dataBand = defaultDataBand(band);
    if (!aggregate.dataBand)
        throw EReportError(QStringLiteral("En %1, %2 no tiene filas sobre las que calcularse.").arg(describe(band, object), function));
    if (aggregate.scope == TReportAggregateScope::Group && m_template) {
        if (band.kind == TReportBandKind::GroupHeader) {
            // A header prints before its rows, so its total has to be gathered ahead of them; a
            // footer prints after them and needs no look-ahead.
            aggregate.group = &band;
            aggregate.lookAhead = true;
        }
        else if (band.kind == TReportBandKind::GroupFooter)
            aggregate.group = m_template->findBand(band.group);
        // A group scope written outside a group header or footer, or a footer whose header is not
        // found, spans the whole report instead.
        if (!aggregate.group)
            aggregate.scope = TReportAggregateScope::Report;
    }
    m_aggregates.push_back(aggregate);

    auto compiled = std::make_unique<Compiled>();
    compiled->kind = Compiled::Aggregate;
    compiled->text = function;
    compiled->where = describe(band, object);
    // The slot in m_aggregates, not the index returned below; the two lists grow at different
    // rates.
    compiled->index = int(m_aggregates.size()) - 1;
    m_compiled.push_back(std::move(compiled));
    return int(m_compiled.size()) - 1;
}

// Replaces each aggregate call by a read of its slot: with slot 0 free, "SUM(dbX.A) * 2" becomes
// "ReportAggregate__(0) * 2". An expression without aggregates comes back unchanged.
QString TReportEvaluator::compileInnerAggregates(const QString& expression, const TReportBand& band,
                                                const TReportObject* object)
{
    QString rewritten;
    qsizetype position = 0;
    auto calls = innerAggregatePattern().globalMatch(expression);
    while (calls.hasNext()) {
        const auto call = calls.next();
        if (call.capturedStart() < position)
            continue; // inside an aggregate already taken
        // The match ends just after the "(", so this is the position of that parenthesis.
        const qsizetype open = call.capturedEnd() - 1;
        const qsizetype close = closingParenthesis(expression, open);
        if (close < 0)
            break; // the interpreter names the missing parenthesis
        const QString function = call.captured(1).toUpper();
        QString inner = expression.mid(open + 1, close - open - 1);
        const bool minOrMax = function == QLatin1StringView("MIN") || function == QLatin1StringView("MAX");
        // The scope suffix is removed before looking for a comma, as Max(x, 'group') is an
        // aggregate. For Max(a, b) position does not move, so aggregates among its arguments are
        // still found by the following matches.
        if (minOrMax && hasTopLevelComma(QString(inner).remove(scopeSuffixPattern())))
            continue;
        const int compiled = compileAggregate(function, inner, band, object);
        rewritten += expression.mid(position, call.capturedStart() - position);
        rewritten += QStringLiteral("ReportAggregate__(%1)").arg(m_compiled[size_t(compiled)]->index);
        position = close + 1;
    }
    // Copies what follows the last replaced call, including a call left as it was written.
    rewritten += expression.mid(position);
    return rewritten;
}

// The rows an aggregate runs over when its argument does not decide it. Returns null when no band
// fits, which compileAggregate turns into an error.
const TReportBand* TReportEvaluator::defaultDataBand(const TReportBand& band) const
{
    if (!m_template)
        return nullptr;
    switch (band.kind) {
    case TReportBandKind::MasterData:
    case TReportBandKind::DetailData:
        return &band;
    case TReportBandKind::GroupHeader:
    case TReportBandKind::DataFooter:
        return m_template->findBand(band.data);
    case TReportBandKind::GroupFooter:
        // A footer knows only its header, so the data band is reached through it.
        if (const TReportBand* header = m_template->findBand(band.group))
            return m_template->findBand(header->data);
        return nullptr;
    default:
        // Bands tied to no data, such as page headers, take the first master band of the template.
        for (const TReportBand& candidate : m_template->bands)
            if (candidate.kind == TReportBandKind::MasterData)
                return &candidate;
        return nullptr;
    }
}

// Lists each link once, in the order the entries were compiled. Links inside aggregates count too,
// because their arguments are entries themselves.
QList<const TReportDataLink*> TReportEvaluator::UsedLinks() const
{
    QList<const TReportDataLink*> links;
    for (const auto& compiled : m_compiled) {
        if (compiled->link && !links.contains(compiled->link))
            links.append(compiled->link);
        for (const auto& named : compiled->namedFields)
            if (!links.contains(named.first))
                links.append(named.first);
    }
    return links;
}

void TReportEvaluator::ResolveFields()
{
    auto check = [](const Compiled& compiled, const TReportDataLink* link, const QString& fieldName) -> TField* {
        // A link without a dataset is reported in the same way as a missing field.
        TField* field = link->DataSet ? link->DataSet->FindField(fieldName) : nullptr;
        if (!field) {
            QString where = compiled.where;
            where[0] = where[0].toUpper();
            throw EReportError(QStringLiteral("%1 nombra el campo «%2» del enlace «%3», que no existe.")
                                   .arg(where, fieldName, link->UserName));
        }
        return field;
    };
    for (const auto& compiled : m_compiled) {
        // Only a plain field keeps its pointer for Evaluate and Text. The names in a script are
        // just checked, because ReportLinkObject looks them up again at each read.
        if (compiled->kind == Compiled::Field)
            compiled->field = check(*compiled, compiled->link, compiled->fieldName);
        for (const auto& named : compiled->namedFields)
            check(*compiled, named.first, named.second);
    }
}

void TReportEvaluator::compileScript(Compiled& compiled)
{
    // An engine is built once and reused, so a formula compiled before EvaluateVariables would
    // stay without those variables.
    if (compiled.engine)
        return;
    auto engine = std::make_unique<ScriptEngine>();
    ScriptLimits limits;
    limits.maxSteps = ExpressionSteps;
    limits.maxMemoryBytes = ExpressionMemory;
    engine->SetLimits(limits);
    for (int i = 0; i < m_links.Count(); ++i)
        engine->AddObject(m_links.Item(i).UserName, std::make_shared<ReportLinkObject>(m_links.Item(i)));
    // Both results arrive already evaluated, so IIF chooses between two values but does not keep
    // the unused formula from running.
    engine->AddFunction(QStringLiteral("function IIF(Condition: Variant; WhenTrue: Variant; WhenFalse: Variant): Variant"),
                        [](VariantArray& args) { return isTrue(args[0]) ? args[1] : args[2]; });
    // Reads the slot when the formula runs, so it gives the total at that moment. The function
    // holds this evaluator's address, which stays valid because the evaluator cannot be copied and
    // owns the engines.
    engine->AddFunction(QStringLiteral("function ReportAggregate__(Slot: Integer): Variant"),
                        [this](VariantArray& args) { return m_aggregates.at(size_t(args[0].toInt())).Result(); });
    // Variables whose names are no identifiers are read only as [NAME].
    for (int i = 0; i < m_variableValues.size() && i < m_variables.size(); ++i)
        if (identifierPattern().match(m_variables[i].name).hasMatch())
            engine->AddVariable(m_variables[i].name.trimmed(), QStringLiteral("Variant"), m_variableValues[i]);
    // The formula becomes the right side of an assignment in a small program, and runScript reads
    // ReportResult__ after running it.
    engine->SetLines(QStringLiteral("var ReportResult__: Variant;\nbegin\n  ReportResult__ := %1;\nend.").arg(compiled.text));
    if (!engine->Compile())
        throw EReportError(QStringLiteral("La expresión «%1» %2 no es válida: %3")
                               .arg(compiled.source, OfDescribed(compiled.where), engine->ErrorMsg()));
    compiled.engine = std::move(engine);
}

void TReportEvaluator::CompileScripts()
{
    for (const auto& compiled : m_compiled)
        if (compiled->kind == Compiled::Script)
            compileScript(*compiled);
}

// Runs the program again on each call, so the same engine gives the value for whichever rows are
// current.
Variant TReportEvaluator::runScript(Compiled& compiled)
{
    compileScript(compiled);
    try {
        compiled.engine->Execute();
        return compiled.engine->GetVariable(QStringLiteral("ReportResult__"));
    } catch (const EReportError&) {
        throw;
    } catch (const Exception& error) {
        throw EReportError(QStringLiteral("La expresión «%1» %2 falló: %3")
                               .arg(compiled.source, OfDescribed(compiled.where), error.message()));
    }
}

Variant TReportEvaluator::Evaluate(int expression)
{
    Compiled& compiled = *m_compiled[size_t(expression)];
    switch (compiled.kind) {
    case Compiled::Field:
        // Null when ResolveFields has not run yet.
        return compiled.field ? compiled.field->Value() : Variant::null();
    case Compiled::Variable:
        // Before EvaluateVariables there are no values, and a variable reads as an empty text.
        return compiled.index < m_variableValues.size() ? m_variableValues[compiled.index] : Variant(QString());
    case Compiled::PageNumber:
        // The evaluator holds no page number, so it gives a marker text in its place; the total of
        // pages works alike.
        return Variant(QString(PageNumberMarker));
    case Compiled::PageCount:
        return Variant(QString(PageCountMarker));
    case Compiled::LineNumber:
        // The number last given to SetLineNumber, so the caller must set it before each row is
        // evaluated.
        return Variant(m_lineNumber);
    case Compiled::Aggregate:
        return m_aggregates[size_t(compiled.index)].Result();
    case Compiled::Script:
        return runScript(compiled);
    }
    return Variant::null();
}

// Joins the parts in order: literals as written, expressions by their current value.
QString TReportEvaluator::Text(const TReportTextPlan& plan, const QString& format, bool html)
{
    QString text;
    for (const TReportTextPlan::Part& part : plan.parts) {
        if (part.expression < 0) {
            text += part.literal;
            continue;
        }
        const Compiled& compiled = *m_compiled[size_t(part.expression)];
        QString value;
        // A memo prints its text, not the grid's "(MEMO)".
        if (compiled.kind == Compiled::Field && format.isEmpty() && compiled.field
            && compiled.field->DataType() != ftMemo && compiled.field->DataType() != ftFmtMemo)
            value = FormatFieldText(*compiled.field, true);
        else
            value = ReportValueText(Evaluate(part.expression), format);
        // Only values are escaped. The literals are the template's own markup, while an ampersand
        // or angle bracket in the data must print as text.
        text += html ? value.toHtmlEscaped() : value;
    }
    return text;
}

// Null also for a plain field that ResolveFields has not looked up yet.
TField* TReportEvaluator::FieldOf(int expression) const
{
    const Compiled& compiled = *m_compiled[size_t(expression)];
    return compiled.kind == Compiled::Field ? compiled.field : nullptr;
}

// An aggregate has no link of its own, so the question passes to its argument. The recursion ends
// because an argument is always compiled before the aggregate that uses it.
const TReportDataLink* TReportEvaluator::LinkOf(int expression) const
{
    const Compiled& compiled = *m_compiled[size_t(expression)];
    if (compiled.kind == Compiled::Aggregate) {
        const int argument = m_aggregates[size_t(compiled.index)].argument;
        return argument >= 0 ? LinkOf(argument) : nullptr;
    }
    // For a script this is the first link named outside its aggregates, so "SUM(dbX.A) * 2" gives
    // null.
    return compiled.link;
}
