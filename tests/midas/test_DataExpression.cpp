/*
 * Checks the expression language used for filters and aggregates, apart from any dataset. A text
 * is parsed once, and field values are then asked for by name through a reader function, which Row
 * supplies from a map. Filters are tested with matches for a yes or no and with evaluate for the
 * bare value. Aggregates go through an accumulator that takes rows in, may take them back out, and
 * gives a result at any point. Tables of cases compare the value, its kind or the error raised.
 */
#include "midas/DataExpression.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <QMap>

namespace DataExpressionTests {

// One row of named values; names are looked up without regard to case, as a
// dataset does, and an unknown name raises as it would.
struct Row
{
    QMap<QString, Variant> values;

    // The returned function keeps a pointer to this row, so the row must outlive it.
    DataExpression::FieldReader reader() const
    {
        return [this](const QString& name) {
            // The map's own lookup is case sensitive, hence the walk over its keys.
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return it.value();
            }
            throw EDatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(name));
        };
    }
};

// One value of each kind the filters compare. Raw currency counts ten-thousandths, so 105000 is
// 10.5. The name "b c" has a space and can be written in an expression only within brackets.
Row voucherRow()
{
    Row row;
    row.values = {
        {u"VIGENTE"_qs, Variant(u"S")},
        {u"CBTEDEF_ID"_qs, Variant(3)},
        {u"IMPORTE"_qs, Variant(Currency::fromRaw(105000))},
        {u"PRECIO"_qs, Variant(0.1)},
        {u"FECHA"_qs, Variant(TDateTime::encodeDate(2024, 3, 15))},
        {u"NOMBRE"_qs, Variant(u"Rodríguez")},
        {u"NULO"_qs, Variant::null()},
        {u"ACTIVO"_qs, Variant(true)},
        {u"b c"_qs, Variant(7)},
    };
    return row;
}

TEST(DataExpression, FiltersMatchAsTheDatasetExpects)
{
    // The defaults are those of most cases: case matters, and a trailing asterisk in a text stands
    // for any ending.
    struct Case { const char* text; bool expected; bool caseInsensitive = false; bool partial = true; };
    // AND binds tighter than OR: "CBTEDEF_ID = 3 OR NULO = 1 AND VIGENTE = 'N'" is true by its
    // first part, and brackets around the OR make it false. Comparing with null gives false for
    // both = and <>, yet NOT over such a comparison is true, so only IS NULL finds nulls. Ignoring
    // case does not ignore accents: 'rodriguez' still differs from Rodríguez. In LIKE, % stands
    // for any run of characters, even an empty one, and _ for exactly one, so 'Rodríguez_' fails
    // for want of a tenth letter.
    const Case cases[] = {
        {"Vigente = 'S' AND CBTEDEF_ID = 3", true},
        {"vigente = 's' and cbtedef_id = 3", false},
        {"vigente = 's' and cbtedef_id = 3", true, true},
        {"VIGENTE = 'N' OR CBTEDEF_ID = 3", true},
        {"CBTEDEF_ID = 3 OR NULO = 1 AND VIGENTE = 'N'", true},
        {"(CBTEDEF_ID = 3 OR NULO = 1) AND VIGENTE = 'N'", false},
        {"NOT VIGENTE = 'S'", false},
        {"CBTEDEF_ID <> 3", false},
        {"CBTEDEF_ID >= 3 AND CBTEDEF_ID <= 3 AND CBTEDEF_ID > 2 AND CBTEDEF_ID < 4", true},
        {"IMPORTE = 10.5 AND IMPORTE > 10.4999", true},
        {"PRECIO = 0.1", true},
        {"PRECIO * 3 > 0.3", true},
        {"NULO = 1", false},
        {"NULO <> 1", false},
        {"NOT (NULO = 1)", true},
        {"NULO IS NULL AND NOMBRE IS NOT NULL", true},
        {"NULO IS NOT NULL", false},
        {"NULO = NULL", false},
        {"FECHA = '15/03/2024' AND FECHA > '14/03/2024 23:59'", true},
        {"NOMBRE = 'Rod*'", true},
        {"NOMBRE = 'Rod*'", false, false, false},
        {"NOMBRE <> 'Rod*'", false},
        {"NOMBRE = 'ROD*'", true, true},
        {"NOMBRE = 'rodríguez'", false},
        {"NOMBRE = 'rodríguez'", true, true},
        {"NOMBRE = 'rodriguez'", false, true},
        {"NOMBRE < 'Ñandú' OR NOMBRE > 'Sapo'", false}, // collated: N < Ñ < R < S
        {"NOMBRE > 'Ñandú' AND 'Nube' < 'Ñandú'", true},
        {"CBTEDEF_ID IN (1, 2, 3)", true},
        {"CBTEDEF_ID NOT IN (1, 2, 3)", false},
        {"NULO IN (1, NULL)", false},
        {"NOMBRE LIKE 'Rod%z' AND NOMBRE NOT LIKE 'R_d'", true},
        {"NOMBRE LIKE 'rod%'", true, true},
        {"NOMBRE LIKE '%guez' AND NOMBRE LIKE 'R%d%z' AND NOMBRE LIKE '%' AND NOMBRE LIKE '_odr%'", true},
        {"NOMBRE LIKE 'Rodríguez_' OR NOMBRE LIKE '%gu' OR NOMBRE LIKE 'rod%'", false},
        {"ACTIVO", true},
        {"ACTIVO = TRUE AND NOT ACTIVO = FALSE", true},
        {"CBTEDEF_ID = '3'", true},
        {"IMPORTE * 2 = 21 AND -CBTEDEF_ID = -3 AND (CBTEDEF_ID + 1) * 2 = 8", true},
        {"[CBTEDEF_ID] = 3 AND [b c] = 7", true},
        {"'It''s' = 'It' + '''s'", true},
        {"FECHA + 1 = '16/03/2024'", true},
    };
    // Held in a variable for the whole loop because the readers point into it.
    const Row row = voucherRow();
    for (const Case& c : cases) {
        // The texts hold accented letters in UTF-8, which a Latin-1 conversion would garble.
        const DataExpression filter = DataExpression::parseFilter(QString::fromUtf8(c.text));
        EXPECT_EQ(filter.matches(row.reader(), c.caseInsensitive, c.partial), c.expected)
            << c.text << " ci " << c.caseInsensitive << " partial " << c.partial;
    }
}

// A blank text is a filter that lets every row through, though evaluating it gives null and not
// true.
TEST(DataExpression, BlankFilterMatchesEveryRow)
{
    const DataExpression filter = DataExpression::parseFilter(u"  "_qs);
    EXPECT_TRUE(filter.isEmpty());
    // The reader raises if it is called, so this also proves that no field is read.
    EXPECT_TRUE(filter.matches([](const QString&) -> Variant { throw EDatabaseError(u"no"_qs); }));
    EXPECT_TRUE(filter.evaluate({}).isNull());
}

// Errors tell where the text went wrong, so that a user can find the spot in a long filter.
TEST(DataExpression, MalformedTextsNameThePosition)
{
    struct Case { const char* text; int position; const char* detail; };
    // Positions count from 1. A missing piece is placed one past the end: "VIGENTE = " has 10
    // characters and reports 11. An unclosed quote or bracket is placed where it opens, and a bad
    // number where it starts. A NOT after a value must lead into IN or LIKE; otherwise it counts
    // as text left over. Aggregates are refused in a filter, at the function's name.
    const Case cases[] = {
        {"VIGENTE = ", 11, "falta un valor"},
        {"VIGENTE = 'S", 11, "comilla"},
        {"(A = 1", 7, "')'"},
        {"A = 1 B", 7, "texto de más"},
        {"A # 1", 3, "carácter no válido"},
        {"SUM(A) > 1", 1, "agregado"},
        {"A IS 1", 6, "NULL"},
        {"FOO(A) = 1", 1, "función desconocida"},
        {"[A = 1", 1, "corchete"},
        {"A = 1..2", 5, "número"},
        {"A NOT 1", 3, "texto de más"},
        {"A = AND", 5, "AND"},
        {"A IN ()", 7, "valor"},
    };
    for (const Case& c : cases) {
        try {
            DataExpression::parseFilter(QString::fromUtf8(c.text));
            // Reached only when parsing did not raise, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const EDatabaseError& e) {
            // The colon closes the number, so that an expected 1 does not match a reported 11.
            EXPECT_TRUE(e.message().contains(QStringLiteral("posición %1:").arg(c.position))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.detail))) << e.what();
        }
    }
}

// Nesting has a limit, so a hostile or generated text ends in an error that can be caught and not
// in an exhausted stack.
TEST(DataExpression, DeepNestingIsRefusedNotOverflowed)
{
    const QString deep = QString(10000, u'(') + u"1"_qs + QString(10000, u')');
    EXPECT_THROW(DataExpression::parseFilter(deep), EDatabaseError);
    // Signs nest without any brackets, so they need the limit as well.
    EXPECT_THROW(DataExpression::parseFilter(QString(10000, u'-') + u"1 = 1"_qs), EDatabaseError);
    QStringList longSum;
    for (int i = 0; i < 5000; ++i)
        longSum << u"1"_qs;
    // A long run of additions counts against the limit too, unlike the AND and OR chains further
    // down.
    EXPECT_THROW(DataExpression::parseFilter(longSum.join(u'+') + u" = 1"_qs), EDatabaseError);

    // NOT applies to the whole comparison: -1 = -1 is true, so the result is false. Fifty levels
    // of brackets are well within the limit.
    const QString reasonable = QString(50, u'(') + u"NOT -1 = -1"_qs + QString(50, u')');
    // With no field in the text, an empty reader is enough, as it is not called.
    EXPECT_FALSE(DataExpression::parseFilter(reasonable).matches({}));
    // Generated chains longer than the depth limit stay usable.
    QStringList chain;
    // Only the first term, 0 = 0, is true. One true term is enough for the OR chain, and the
    // second term already makes the AND chain false.
    for (int i = 0; i < 5000; ++i)
        chain << QStringLiteral("%1 = 0").arg(i);
    EXPECT_TRUE(DataExpression::parseFilter(chain.join(u" OR "_qs)).matches({}));
    EXPECT_FALSE(DataExpression::parseFilter(chain.join(u" AND "_qs)).matches({}));
}

// These texts are well formed; what fails is working them out with the row's values. Division by
// zero and a text that is no date keep error types of their own, so callers can tell them apart.
TEST(DataExpression, EvaluationErrorsAreSpanishAndTyped)
{
    const Row row = voucherRow();
    EXPECT_THROW(DataExpression::parseFilter(u"NOMBRE + 1 = 2"_qs).matches(row.reader()), EDatabaseError);
    EXPECT_THROW(DataExpression::parseFilter(u"CBTEDEF_ID / 0 = 1"_qs).matches(row.reader()), EZeroDivide);
    // A filter must end in a boolean: the number 3 is not taken as true.
    EXPECT_THROW(DataExpression::parseFilter(u"CBTEDEF_ID"_qs).matches(row.reader()), EDatabaseError);
    EXPECT_THROW(DataExpression::parseFilter(u"FECHA = 'mañana'"_qs).matches(row.reader()), EConvertError);
    // Nor does a boolean compare with a number.
    EXPECT_THROW(DataExpression::parseFilter(u"ACTIVO = 3"_qs).matches(row.reader()), EDatabaseError);
    // The expression does not know which fields exist; the error for an unknown one comes from the
    // reader.
    EXPECT_THROW(DataExpression::parseFilter(u"DESCONOCIDO = 3"_qs).matches(row.reader()), EDatabaseError);
}

// Names come in order of first appearance and without brackets. A and a are one field, listed as
// first written, and COUNT(*) adds none.
TEST(DataExpression, ListsTheFieldsItReadsOnce)
{
    const DataExpression filter = DataExpression::parseFilter(u"A = 1 AND [b c] = 2 OR a = 3 AND NOT B IS NULL"_qs);
    EXPECT_EQ(filter.fieldNames(), (QStringList{u"A"_qs, u"b c"_qs, u"B"_qs}));
    EXPECT_EQ(DataExpression::parseAggregate(u"SUM(CANT * PRECIO) - COUNT(*)"_qs).fieldNames(),
              (QStringList{u"CANT"_qs, u"PRECIO"_qs}));
}

// The kind of a result matters as much as its value, as it decides whether later sums stay exact.
TEST(DataExpression, EvaluatesArithmeticKeepingExactKinds)
{
    Row row;
    row.values = {{u"CANT"_qs, Variant(3)}, {u"PRECIO"_qs, Variant(Currency::fromRaw(3333))},
                  {u"N"_qs, Variant(7)}, {u"X"_qs, Variant::null()}, {u"BIG"_qs, Variant(2147483647)},
                  {u"F"_qs, Variant(TDateTime::encodeDate(2024, 2, 28))}};
    struct Case { const char* text; Variant expected; VarType kind; };
    // Currency times integer stays currency: 3 times 0.3333 is 0.9999. Dividing integers does not
    // truncate, so 7 / 2 is 3.5. An integer result too large for 32 bits widens to 64 instead of
    // wrapping round. Null passes through arithmetic. A literal with a decimal point is currency,
    // and one with an exponent is a double. Adding to a date counts days: 28 February 2024 plus 2
    // is 1 March, past the leap day.
    const Case cases[] = {
        {"CANT * PRECIO", Variant(Currency::fromRaw(9999)), VarType::Currency},
        {"N / 2", Variant(3.5), VarType::Double},
        {"N - 10", Variant(-3), VarType::Integer},
        {"BIG + 1", Variant(qint64(2147483648LL)), VarType::Int64},
        {"X + 1", Variant::null(), VarType::Null},
        {"-X", Variant::null(), VarType::Null},
        {"F + 2", Variant(TDateTime::encodeDate(2024, 3, 1)), VarType::DateTime},
        {"'a' + 'b'", Variant(u"ab"), VarType::String},
        {"N = 7", Variant(true), VarType::Boolean},
        {"1.5 * 2", Variant(Currency::fromInt(3)), VarType::Currency},
        {"1e3", Variant(1000.0), VarType::Double},
    };
    for (const Case& c : cases) {
        // evaluate accepts a result of any kind, where matches would insist on a boolean.
        const Variant result = DataExpression::parseFilter(QString::fromUtf8(c.text)).evaluate(row.reader());
        EXPECT_EQ(result, c.expected) << c.text;
        EXPECT_EQ(result.type(), c.kind) << c.text;
    }
}

// Three rows shared by the aggregate tests. IDs go 1 to 3 while dates go backwards from the 10th
// to the 8th, so the extremes of the two fall on different rows. CANT is 2, null and 4, which
// separates counting rows from counting values.
class DataExpressionAggregate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* names[] = {"Zeta", "ñandú", "ábaco"};
        for (int i = 0; i < 3; ++i) {
            Row row;
            row.values = {{u"ID"_qs, Variant(i + 1)},
                          {u"IMPORTE"_qs, Variant(Currency::fromRaw(1000))},
                          {u"CANT"_qs, i == 1 ? Variant::null() : Variant(i + 2)},
                          {u"PRECIO"_qs, Variant(Currency::fromRaw(12500))},
                          {u"FECHA"_qs, Variant(TDateTime::encodeDate(2024, 1, 10 - i))},
                          {u"NOMBRE"_qs, Variant(QString::fromUtf8(names[i]))},
                          {u"X"_qs, Variant(0.1)}};
            rows.push_back(row);
        }
    }
    // Folds the first count rows, which must not exceed the three there are, as the index is not
    // checked. Zero gives the result over no rows.
    Variant fold(const char* text, size_t count = 3)
    {
        DataExpression::Accumulator accumulator = DataExpression::parseAggregate(QString::fromUtf8(text)).newAccumulator();
        for (size_t i = 0; i < count; ++i)
            accumulator.add(rows[i].reader());
        return accumulator.result();
    }
    std::vector<Row> rows;
};

TEST_F(DataExpressionAggregate, FoldsRowsKeepingKinds)
{
    struct Case { const char* text; Variant expected; VarType kind; };
    // Nulls are left out and not taken as zero: AVG(CANT) is (2 + 4) / 2 = 3, and SUM(CANT *
    // PRECIO) is 2 × 1.25 + 4 × 1.25 = 7.5. An average of integers is a double, while one of
    // currency stays currency. Texts compare by Spanish order, so ábaco is the least.
    const Case cases[] = {
        {"SUM(IMPORTE)", Variant(Currency::fromRaw(3000)), VarType::Currency},
        {"sum(X)", Variant(0.1 + 0.1 + 0.1), VarType::Double},
        {"MAX(ID)", Variant(3), VarType::Integer},
        {"MIN(FECHA)", Variant(TDateTime::encodeDate(2024, 1, 8)), VarType::DateTime},
        {"MAX(NOMBRE)", Variant(u"Zeta"), VarType::String},
        {"MIN(NOMBRE)", Variant(u"ábaco"), VarType::String},
        {"COUNT(*)", Variant(3), VarType::Integer},
        {"COUNT(CANT)", Variant(2), VarType::Integer},
        {"AVG(CANT)", Variant(3.0), VarType::Double},
        {"AVG(IMPORTE)", Variant(Currency::fromRaw(1000)), VarType::Currency},
        {"SUM(CANT * PRECIO)", Variant(Currency::fromRaw(75000)), VarType::Currency},
        {"SUM(ID) - COUNT(*) * 2", Variant(0), VarType::Integer},
        {"MAX(ID) + 1", Variant(4), VarType::Integer},
    };
    for (const Case& c : cases) {
        const Variant result = fold(c.text);
        EXPECT_EQ(result, c.expected) << c.text;
        EXPECT_EQ(result.type(), c.kind) << c.text;
    }
}

// A count over nothing is 0; the other functions have no value to give, and MAX(ID) + 1 is null
// because the null passes through the addition.
TEST_F(DataExpressionAggregate, NoRowsGiveNullExceptCount)
{
    for (const char* text : {"SUM(IMPORTE)", "MAX(ID)", "MIN(FECHA)", "AVG(CANT)", "MAX(ID) + 1"})
        EXPECT_TRUE(fold(text, 0).isNull()) << text;
    EXPECT_EQ(fold("COUNT(*)", 0), Variant(0));
    EXPECT_EQ(fold("COUNT(CANT)", 0), Variant(0));
    EXPECT_TRUE(DataExpression().newAccumulator().result().isNull());

    DataExpression::Accumulator accumulator = DataExpression::parseAggregate(u"SUM(ID)"_qs).newAccumulator();
    accumulator.add(rows[0].reader());
    // After a reset the accumulator is as if no row had been added, so the sum is null again and
    // not 1.
    accumulator.reset();
    EXPECT_TRUE(accumulator.result().isNull());
}

// Taking a row back is cheaper than folding the rest again, but it is not possible for every
// expression, and remove says when it was not.
TEST_F(DataExpressionAggregate, ARowTakenBackLeavesWhatFoldingTheOthersGives)
{
    // Row 0 is taken back out of the three; an inexact sum or a lost extreme says so.
    struct Case { const char* text; bool exact; };
    // Row 0 holds ID 1 and Zeta. Removing it leaves MAX(ID) at 3 and the least name at ábaco, but
    // takes away the values that MIN(ID) and MAX(NOMBRE) rest on, and the accumulator cannot name
    // the next ones. Sums of currency can be undone exactly; those of doubles and integers are
    // reported as not exact.
    const Case cases[] = {
        {"SUM(IMPORTE)", true},      {"SUM(CANT * PRECIO)", true}, {"AVG(IMPORTE)", true},
        {"COUNT(*)", true},          {"COUNT(CANT)", true},        {"MAX(ID)", true},
        {"MIN(NOMBRE) + ''", true},  {"SUM(X)", false},            {"SUM(ID)", false},
        {"MAX(NOMBRE)", false},      {"MIN(ID)", false},
    };
    for (const Case& c : cases) {
        DataExpression::Accumulator accumulator = DataExpression::parseAggregate(QString::fromUtf8(c.text)).newAccumulator();
        for (const Row& row : rows)
            accumulator.add(row.reader());
        // After a false the result must not be used, and the rows have to be folded again from the
        // start; the loop therefore skips the comparison.
        EXPECT_EQ(accumulator.remove(rows[0].reader()), c.exact) << c.text;
        if (!c.exact)
            continue;
        // The reference value: the two remaining rows folded by an accumulator that never saw row
        // 0.
        DataExpression::Accumulator others = DataExpression::parseAggregate(QString::fromUtf8(c.text)).newAccumulator();
        others.add(rows[1].reader());
        others.add(rows[2].reader());
        EXPECT_EQ(accumulator.result(), others.result()) << c.text;
        EXPECT_EQ(accumulator.result().type(), others.result().type()) << c.text;
    }

    // The last value out leaves no rows, and a row added again counts as new.
    DataExpression::Accumulator one = DataExpression::parseAggregate(u"SUM(IMPORTE) + MAX(ID) * 0"_qs).newAccumulator();
    one.add(rows[0].reader());
    // The row holds the maximum, yet it can be taken back because no other value is left to look
    // for.
    ASSERT_TRUE(one.remove(rows[0].reader()));
    EXPECT_TRUE(one.result().isNull());
    one.add(rows[2].reader());
    // Row 2 gives 0.1 + 3 × 0, so nothing of the removed row remains in either part.
    EXPECT_EQ(one.result(), Variant(Currency::fromRaw(1000)));
}

TEST(DataExpression, MalformedAggregatesAreRefused)
{
    // A field may appear only inside an aggregate, aggregates do not nest, and only COUNT takes an
    // asterisk.
    for (const char* text : {"SUM(X) + X", "SUM(SUM(X))", "COUNT(*", "SUM(*)", "X", "SUM(X) AND"}) {
        EXPECT_THROW(DataExpression::parseAggregate(QString::fromUtf8(text)), EDatabaseError) << text;
    }
    // An empty text is no error: it parses to an empty expression.
    EXPECT_TRUE(DataExpression::parseAggregate(QString()).isEmpty());
}

} // namespace DataExpressionTests
