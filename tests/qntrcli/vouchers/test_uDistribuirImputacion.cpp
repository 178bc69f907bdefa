/*
 * Feeds DistribuirImputacion an in-memory table of instalment payments and reads back how each
 * amount was split among surcharge, expenses, interest and capital. Each row starts with the parts
 * owed, and the call overwrites them with the parts paid. The call works from the current row to
 * the end, so where the cursor stands beforehand decides which rows change.
 */
#include "qntrcli/vouchers/uDistribuirImputacion.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

namespace {

// Instalment parts before the payment: surcharge 10, expenses 5, interest 20,
// capital 65, balance 100.
struct Payment
{
    const char* label;
    const char* paid;
    const char* discount;
    int diasMora;
    const char *rgo, *gasto, *interes, *capital;
};

// The order must match the values array in add(), which pairs the two by index.
const char* const Fields[] = {"MONTO_IMPUT", "SALDO", "IMP_DTO", "IMP_RGO", "IMP_GASTO", "IMP_INT", "IMP_CAP"};

Currency amountOf(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

void build(TFBClientDataSet& rows)
{
    rows.SetNegativeKeys(false);
    for (const char* name : Fields)
        rows.AddField(QString::fromLatin1(name), ftCurrency, 0);
    rows.AddField(u"DIAS_MORA"_qs, ftInteger, 0);
    rows.CreateDataSet();
}

void add(TFBClientDataSet& rows, const char* paid, const char* discount, int diasMora)
{
    // SALDO is 100, the sum of the four parts, so a payment plus its discount settles the row when
    // they reach 100, as 96 + 4 does.
    const char* values[] = {paid, "100", discount, "10", "5", "20", "65"};
    rows.Append();
    for (int i = 0; i < 7; ++i)
        rows.FieldByName(QString::fromLatin1(Fields[i]))->SetAsCurrency(amountOf(values[i]));
    rows.FieldByName(u"DIAS_MORA"_qs)->SetAsInteger(diasMora);
    rows.Post();
}

Currency partOf(TFBClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name))->AsCurrency(); }

} // namespace

TEST(DistribuirImputacion, APaymentIsToldApartIntoItsParts)
{
    // With 40 paid and a discount of 4, ten days early gives 10 + 5 + (20 - 4) and leaves 9 for
    // capital; forty days early drops the interest and leaves 25.
    const Payment cases[] = {
        {"settles, capital takes the difference", "100", "0", 5, "10", "5", "20", "65"},
        {"settles net of the discount", "96", "4", 5, "10", "5", "16", "65"},
        {"all surcharge", "5", "0", 5, "5", "0", "0", "0"},
        {"part of the expenses", "12", "0", 5, "10", "2", "0", "0"},
        {"part of the interest when overdue", "25", "0", 5, "10", "5", "10", "0"},
        {"10 days early: interest less the discount", "40", "4", -10, "10", "5", "16", "9"},
        {"40 days early: no interest", "40", "4", -40, "10", "5", "0", "25"},
    };
    TFBClientDataSet rows;
    build(rows);
    for (const Payment& c : cases)
        add(rows, c.paid, c.discount, c.diasMora);
    // Appending left the cursor on the last row, and starting there would skip the earlier cases.
    rows.First();
    DistribuirImputacion(rows);
    EXPECT_TRUE(rows.Eof());
    rows.First();
    for (const Payment& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(partOf(rows, "IMP_RGO"), amountOf(c.rgo));
        EXPECT_EQ(partOf(rows, "IMP_GASTO"), amountOf(c.gasto));
        EXPECT_EQ(partOf(rows, "IMP_INT"), amountOf(c.interes));
        EXPECT_EQ(partOf(rows, "IMP_CAP"), amountOf(c.capital));
        // Whatever the split, the parts must add up to the money paid, without the discount.
        EXPECT_EQ(partOf(rows, "IMP_RGO") + partOf(rows, "IMP_GASTO") + partOf(rows, "IMP_INT") + partOf(rows, "IMP_CAP"),
                  partOf(rows, "MONTO_IMPUT"));
        rows.Next();
    }
}

TEST(DistribuirImputacion, OnlyTheRowsFromTheCurrentOneChange)
{
    TFBClientDataSet rows;
    build(rows);
    add(rows, "5", "0", 5);
    add(rows, "5", "0", 5);
    rows.Last();
    DistribuirImputacion(rows);
    rows.First();
    // The untouched row still holds the capital owed, while in the last row the 5 paid goes
    // entirely to surcharge and capital falls to zero.
    EXPECT_EQ(partOf(rows, "IMP_CAP"), amountOf("65"));
    rows.Last();
    EXPECT_EQ(partOf(rows, "IMP_CAP"), Currency());
}
