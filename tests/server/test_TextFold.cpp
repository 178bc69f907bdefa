/*
 * Holds the C++ text folding and the SQL function qfold to one table of expected results, so that
 * text folded in the program matches text folded in the database. The C++ tests need no database;
 * the last one runs on each backend. Sorting by folded text is checked as well.
 */
#include "ServerTestDatabase.h"
#include "server/TextFold.h"

#include <QSqlQuery>

#include <algorithm>

namespace TextFoldTests {

struct FoldCase
{
    const char16_t* text;
    const char16_t* folded;
};

// ñ becomes n followed by {, the character right after z in code order. Characters such as ß and Œ
// pass through unchanged.
const FoldCase FoldCases[] = {
    {u"ÁBACO", u"abaco"},
    {u"Ábaco", u"abaco"},
    {u"àâäãå", u"aaaaa"},
    {u"ÉÈÊË éèêë", u"eeee eeee"},
    {u"ÍÌÎÏíìîï", u"iiiiiiii"},
    {u"ÓÒÔÖÕóòôöõ", u"oooooooooo"},
    {u"ÚÙÛÜúùûü", u"uuuuuuuu"},
    {u"Çç Ýý", u"cc yy"},
    {u"Ñandú", u"n{andu"},
    {u"MUÑOZ", u"mun{oz"},
    {u"50% _x_", u"50% _x_"},
    {u"€ ß Œ 日本", u"€ ß Œ 日本"},
    {u"", u""},
};

} // namespace TextFoldTests

using namespace TextFoldTests;

TEST(TextFold, FoldsCaseAndAccentsAndMarksEnye)
{
    for (const FoldCase& c : FoldCases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(qfold(text), QString::fromUtf16(c.folded)) << text.toStdString();
        EXPECT_EQ(QString::fromStdString(qfoldUtf8(text.toStdString())), QString::fromUtf16(c.folded))
            << text.toStdString();
    }
}

TEST(TextFold, EnyeSortsAfterEveryNWordAndBeforeO)
{
    QStringList words{u"oso"_qs, u"ñandú"_qs, u"nzeta"_qs, u"Nube"_qs, u"ÑOQUI"_qs, u"nada"_qs};
    // The folded keys run nzeta, n{andu, n{oqui, oso, so plain code order puts ñ after every n
    // word and before o.
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return qfold(a) < qfold(b); });
    EXPECT_EQ(words, (QStringList{u"nada"_qs, u"Nube"_qs, u"nzeta"_qs, u"ñandú"_qs, u"ÑOQUI"_qs, u"oso"_qs}));
}

class TextFoldInDatabase : public StorageTest
{
};

TEST_P(TextFoldInDatabase, DatabaseFunctionAgreesWithCpp)
{
    for (const FoldCase& c : FoldCases) {
        const QString text = QString::fromUtf16(c.text);
        // The cast gives the bare parameter a definite type.
        EXPECT_EQ(db().scalar(u"SELECT qfold(CAST(? AS TEXT))"_qs, {text}).toString(), qfold(text))
            << text.toStdString();
    }
    // Null stays null and does not turn into an empty text.
    EXPECT_TRUE(db().scalar(u"SELECT qfold(CAST(? AS TEXT))"_qs, {QVariant()}).isNull());
}

INSTANTIATE_TEST_SUITE_P(Backends, TextFoldInDatabase, testing::ValuesIn(TestBackends()), BackendName);
