/*
 * Tests TVariables, an ordered list of name and value pairs, and its item type TVariable. Items
 * are reached by index or by name; setting a value under an unknown name appends an item, while a
 * known name has its value replaced.
 */
#include "common/Exceptions.h"
#include "common/Variables.h"

#include <gtest/gtest.h>

namespace VariablesTest {

TEST(TVariables, NewItemsAreNullAndKeepTheirOrder)
{
    TVariables variables;
    TVariable& first = variables.Add();
    EXPECT_TRUE(first.Name.isEmpty());
    EXPECT_TRUE(first.Value.isNull());

    // The nameless item keeps index 0, so these two land at 1 and 2.
    variables.SetValue(QStringLiteral("FEC_DESDE"), 1);
    variables.SetValue(QStringLiteral("FEC_HASTA"), 2);
    ASSERT_EQ(variables.Count(), 3);
    EXPECT_EQ(variables.GetItem(1).Name, QStringLiteral("FEC_DESDE"));
    EXPECT_EQ(variables.GetItem(2).Name, QStringLiteral("FEC_HASTA"));
    // Items stay where they are while others are added.
    EXPECT_EQ(&variables.GetItem(0), &first);
}

TEST(TVariables, NamesMatchWithoutRegardToCase)
{
    TVariables variables;
    variables.SetValue(QStringLiteral("Cliente"), 1);
    variables.SetValue(QStringLiteral("Año"), 2);
    // These differ from the stored names in case alone, so they overwrite the values and leave the
    // first spelling in place. The Ñ checks that matching goes beyond ASCII letters.
    variables.SetValue(QStringLiteral("CLIENTE"), 10);
    variables.SetValue(QStringLiteral("AÑO"), 20);

    ASSERT_EQ(variables.Count(), 2);
    EXPECT_EQ(variables.GetItem(0).Name, QStringLiteral("Cliente"));
    EXPECT_EQ(variables.GetItem(1).Name, QStringLiteral("Año"));
    EXPECT_EQ(variables.IndexOf(QStringLiteral("cliente")), 0);
    EXPECT_EQ(variables.IndexOf(QStringLiteral("año")), 1);
    EXPECT_EQ(variables.GetValue(QStringLiteral("cLiEnTe")), Variant(10));
    EXPECT_EQ(variables.GetValue(QStringLiteral("año")), Variant(20));
}

TEST(TVariables, AbsentNamesGiveNullAndMinusOne)
{
    TVariables variables;
    variables.SetValue(QStringLiteral("A"), 1);
    EXPECT_EQ(variables.IndexOf(QStringLiteral("B")), -1);
    EXPECT_TRUE(variables.GetValue(QStringLiteral("B")).isNull());
    // Reading an absent name must not create it.
    EXPECT_EQ(variables.Count(), 1);
}

TEST(TVariables, ClearAndBadIndexes)
{
    TVariables variables;
    variables.SetValue(QStringLiteral("A"), 1);
    // With one item, index 1 is already past the end.
    EXPECT_THROW(variables.GetItem(1), EAssertionFailed);
    EXPECT_THROW(variables.GetItem(-1), EAssertionFailed);
    variables.Clear();
    EXPECT_EQ(variables.Count(), 0);
    EXPECT_EQ(variables.IndexOf(QStringLiteral("A")), -1);
}

TEST(TVariable, AssignCopiesNameAndValue)
{
    TVariable source;
    source.Name = QStringLiteral("CLIENTES");
    source.Value = Variant::arrayOf({1, 2});
    TVariable target;
    target.Assign(source);
    // Both fields are compared by content, the array value included.
    EXPECT_EQ(target.Name, source.Name);
    EXPECT_EQ(target.Value, source.Value);
}

} // namespace VariablesTest
