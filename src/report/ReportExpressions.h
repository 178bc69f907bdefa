#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "report/ReportTemplate.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class ScriptEngine;
class TField;
class TReportDataLink;
class TReportDataLinks;

enum class TReportAggregateFunction { Sum, Count, Min, Max, Avg };
enum class TReportAggregateScope { Band, Group, Page, Report };

// One SUM, COUNT, MIN, MAX or AVG of a template: it adds a value for every
// row of its data band and starts again where its scope starts.
struct TReportAggregate
{
    TReportAggregateFunction function = TReportAggregateFunction::Sum;
    TReportAggregateScope scope = TReportAggregateScope::Report;
    int argument = -1; // expression; -1: COUNT of rows
    const TReportBand* dataBand = nullptr;
    const TReportBand* group = nullptr; // the group header of a group scope
    // In a group header: the group's total, known before its rows print, so
    // the preparation adds the group's rows when the group opens.
    bool lookAhead = false;

    void Reset();
    void Add(const Variant& value);
    Variant Result() const;

private:
    qint64 m_count = 0;
    Currency m_currencySum;
    long double m_floatSum = 0;
    bool m_floating = false;
    Variant m_min;
    Variant m_max;
};

// A template text cut into literal parts and [expressions].
struct TReportTextPlan
{
    struct Part
    {
        QString literal;
        int expression = -1;
    };
    QList<Part> parts;
};

// Compiles and evaluates the expressions of one preparation: [link.FIELD],
// [VARIABLE], [Page #], [Pages #], [Line #], aggregates and, for anything
// else, a formula run by the script interpreter with its step budget, the
// links and the variables as its only objects (no file, process, network or
// SQL access). Failures raise EReportError naming the template element.
class TReportEvaluator
{
public:
    TReportEvaluator(const TReportDataLinks& links, const QList<TReportVariable>& variables);
    ~TReportEvaluator();
    TReportEvaluator(const TReportEvaluator&) = delete;
    TReportEvaluator& operator=(const TReportEvaluator&) = delete;

    // The report's variables: evaluated once, before anything else.
    void EvaluateVariables();
    // After the variables: every formula compiles now, so a bad one stops the
    // report before its first page, even in a band that would not print.
    void CompileScripts();

    TReportTextPlan CompileText(const QString& text, const TReportBand& band, const TReportObject* object);
    // An expression without brackets (a group condition, an image field).
    int CompileExpression(const QString& expression, const TReportBand& band, const TReportObject* object);
    // Every link named by a compiled expression.
    QList<const TReportDataLink*> UsedLinks() const;
    // After the datasets are open: the fields named must exist.
    void ResolveFields();

    Variant Evaluate(int expression);
    // The printed text; a page marker for [Page #] and [Pages #].
    QString Text(const TReportTextPlan& plan, const QString& format, bool html = false);
    // The field behind an expression that is exactly [link.FIELD], else null.
    TField* FieldOf(int expression) const;
    // The first link an expression reads, or null.
    const TReportDataLink* LinkOf(int expression) const;

    std::vector<TReportAggregate>& Aggregates() { return m_aggregates; }
    // [Line #]: the row number within the data band being laid out.
    void SetLineNumber(int line) { m_lineNumber = line; }

private:
    struct Compiled;
    int compile(QString expression, const TReportBand& band, const TReportObject* object);
    int compileAggregate(const QString& function, QString inner, const TReportBand& band,
                         const TReportObject* object);
    // SUM(...) and its kin inside a formula become calls of the host function
    // that reads the aggregate's slot.
    QString compileInnerAggregates(const QString& expression, const TReportBand& band, const TReportObject* object);
    const TReportBand* defaultDataBand(const TReportBand& band) const;
    QString describe(const TReportBand& band, const TReportObject* object) const;
    void compileScript(Compiled& compiled);
    Variant runScript(Compiled& compiled);

    const TReportDataLinks& m_links;
    QList<TReportVariable> m_variables;
    QList<Variant> m_variableValues;
    std::vector<std::unique_ptr<Compiled>> m_compiled;
    std::vector<TReportAggregate> m_aggregates;
    const TReportTemplate* m_template = nullptr;
    int m_lineNumber = 0;

public:
    // The template whose bands aggregates refer to (their data bands).
    void SetTemplate(const TReportTemplate* report) { m_template = report; }
};

// Whether a condition holds: a Boolean as it is, a number when not zero, a
// text "S" or "True"; null never.
bool ReportConditionHolds(const Variant& value);

// 'O''Brien' -> O'Brien: the literal a text variable holds; False when the
// value is not one plain string literal.
bool ParseStringLiteral(const QString& text, QString& value);
// O'Brien -> 'O''Brien'.
QString QuotedStringLiteral(const QString& text);
