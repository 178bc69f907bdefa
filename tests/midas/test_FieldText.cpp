/*
 * Checks how dataset fields turn values into text and back: the text displayed, the text offered
 * for editing, what is accepted when typed and the message given on refusal. The cases run through
 * small in-memory datasets that are created and then given an appended row before a value is set.
 * The free functions for amounts and dates are then tried without a field in between. Expected
 * texts assume a decimal comma, a thousands point and day/month/year dates.
 */
#include "midas/FieldText.h"

#include "midas/ClientDataSet.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

TEST(FieldText, EachTypeShowsItsValueAsTheClerkReadsIt)
{
    struct Case
    {
        TFieldType type;
        Variant value;
        const char* displayFormat;
        const char* displayText;
        const char* editText;
    };
    // Raw currency counts ten-thousandths, so 12345000 is 1234,50. With no format set, a currency
    // displays the $ sign and thousands points but edits without them, while a given format serves
    // both texts. A memo displays a marker, (MEMO) with content and (Memo) when null; its edit
    // text is the content itself.
    const QList<Case> cases{
        {ftInteger, 1234567, "", "1234567", "1234567"},
        {ftInteger, 1234567, "#,##0", "1.234.567", "1.234.567"},
        {ftFloat, 0.125, "", "0,125", "0,125"},
        {ftCurrency, Currency::fromRaw(12345000), "", "$ 1.234,50", "1234,50"},
        {ftCurrency, Currency::fromRaw(-12345000), "#,##0.00;-#,##0.00", "-1.234,50", "-1.234,50"},
        {ftBCD, Currency::fromRaw(12345), "", "1,2345", "1,2345"},
        {ftDate, TDateTime::encodeDate(2026, 3, 5), "", "05/03/2026", "05/03/2026"},
        {ftDate, TDateTime::encodeDate(2026, 3, 5), "mmm yyyy", "mar 2026", "mar 2026"},
        {ftTime, TDateTime::encodeTime(9, 5, 7), "", "09:05:07", "09:05:07"},
        {ftBoolean, true, "", "True", "True"},
        {ftMemo, "texto largo", "", "(MEMO)", "texto largo"},
        {ftMemo, Variant::null(), "", "(Memo)", ""},
        {ftBlob, QByteArray("ab"), "", "(BLOB)", "ab"},
        {ftString, Variant::null(), "", "", ""},
    };
    for (const Case& c : cases) {
        TClientDataSet ds;
        ds.FieldDefs().Add("VALOR", c.type, c.type == ftBCD ? 4 : 20);
        ds.CreateDataSet();
        TField* field = ds.FieldByName("VALOR");
        field->SetDisplayFormat(c.displayFormat);
        ds.Append();
        field->SetValue(c.value);
        ds.Post();
        EXPECT_EQ(field->DisplayText().toStdString(), c.displayText) << FieldTypeName(c.type).toStdString();
        EXPECT_EQ(field->Text().toStdString(), c.editText) << FieldTypeName(c.type).toStdString();
    }
}

TEST(FieldText, TextParsesForTheFieldsTypeAndSaysPlainlyWhatToTypeWhenItCannot)
{
    TClientDataSet ds;
    ds.FieldDefs().Add("CANT", ftInteger);
    ds.FieldDefs().Add("MONTO", ftCurrency);
    ds.FieldDefs().Add("FECHA", ftDate);
    ds.FieldDefs().Add("OK", ftBoolean);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("MONTO")->SetText("1234,56");
    ds.FieldByName("FECHA")->SetAsString("31/12/2025");
    ds.FieldByName("OK")->SetAsString("false");
    // A blank text clears a number to null; it is neither refused nor read as 0.
    ds.FieldByName("CANT")->SetAsString(" ");
    EXPECT_EQ(ds.FieldByName("MONTO")->AsCurrency(), Currency::fromRaw(12345600));
    EXPECT_EQ(ds.FieldByName("FECHA")->AsDateTime(), TDateTime::encodeDate(2025, 12, 31));
    EXPECT_FALSE(ds.FieldByName("OK")->AsBoolean());
    EXPECT_FALSE(ds.FieldByName("OK")->IsNull());
    EXPECT_TRUE(ds.FieldByName("CANT")->IsNull());
    // From here the refusal names the field by this label; the other three have none set and are
    // named by their field names.
    ds.FieldByName("MONTO")->SetDisplayLabel("Importe");
    const struct
    {
        const char* name;
        const char* message;
    } refusals[] = {
        {"CANT", "CANT: ingrese un número entero."},
        {"MONTO", "Importe: ingrese un número."},
        {"FECHA", "FECHA: ingrese una fecha (dd/mm/aaaa)."},
        {"OK", "OK: ingrese Sí o No."},
    };
    for (const auto& refusal : refusals) {
        try {
            ds.FieldByName(refusal.name)->SetAsString("no");
            // Reached only when nothing was thrown. The failure is non-fatal, so the remaining
            // fields are still tried.
            ADD_FAILURE() << refusal.name;
        } catch (const EFieldValueError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(refusal.message));
        }
    }
    // With a handler in place SetText hands the text over instead of parsing it: cuatro is no
    // integer, but the handler stores its length, 6.
    ds.FieldByName("CANT")->OnSetText = [](TField& f, const QString& text) { f.SetAsInteger(text.size()); };
    ds.FieldByName("CANT")->SetText("cuatro");
    EXPECT_EQ(ds.FieldByName("CANT")->AsInteger(), 6);
}

// An aggregate is declared here without a type, so its text follows the value it yields: an amount
// for the sum of a currency, an integer for the highest ID.
TEST(FieldText, AggregatesFormatTheirValuesKind)
{
    TClientDataSet ds;
    ds.AddField("ID", ftInteger);
    ds.AddField("IMPORTE", ftCurrency);
    TField* total = ds.AddAggregate("Total", "SUM(IMPORTE)");
    total->SetDisplayFormat("#,##0.00");
    TField* highest = ds.AddAggregate("Mayor", "MAX(ID)");
    ds.CreateDataSet();
    // With no rows the sum shows as empty text, not as 0,00.
    EXPECT_EQ(total->DisplayText(), "");
    for (int i = 1; i <= 2; ++i) {
        ds.Append();
        ds.FieldByName("ID")->SetAsInteger(i * 1000);
        // Raw 6172500 is 617,25, so the rows hold 617,25 and 1234,50 and the sum shows 1.851,75.
        ds.FieldByName("IMPORTE")->SetAsCurrency(Currency::fromRaw(6172500 * i));
        ds.Post();
    }
    EXPECT_EQ(total->DisplayText(), "1.851,75");
    EXPECT_EQ(highest->DisplayText(), "2000");
}

// A box shows a number with its display format while the clerk edits it;
// what it shows must read back, and a slip must not turn into another figure.
TEST(FieldText, ANumberReadsBackAsItsDisplayFormatShowsIt)
{
    struct Case
    {
        TFieldType type;
        const char* displayFormat;
        const char* text;
        const char* value; // empty when refused
    };
    // A point is accepted only where it separates groups of three digits: 1.500 reads as 1500,
    // while 1.5 and 1234.5 are refused rather than taken for 15 or 12345. The $ and % signs are
    // skipped in numbers, and a minus may stand on either side of the $. An integer also refuses
    // decimals, as in 1.234,5.
    const QList<Case> cases{
        {ftCurrency, "$ #,##0.0000", "$ 1.500,0000", "1500"},
        {ftCurrency, "", "$ 1.234,50", "1234,5"},
        {ftCurrency, "", "-$ 1.234,50", "-1234,5"},
        {ftCurrency, "", "$ -1.234.567,5", "-1234567,5"},
        {ftCurrency, "", "1.500", "1500"},
        {ftBCD, "#,##0.00", "12.345,67", "12345,67"},
        {ftFloat, "#,##0.0000 %", "-14,5000 %", "-14,5"},
        {ftInteger, "#,##0", "1.234.567", "1234567"},
        {ftCurrency, "", "1.5", ""},
        {ftCurrency, "", "1.50,00", ""},
        {ftCurrency, "", "1234.5", ""},
        {ftCurrency, "", "$ 12,3,4", ""},
        {ftCurrency, "", "$", ""},
        {ftInteger, "#,##0", "1.234,5", ""},
        {ftDate, "", "$ 1.500", ""},
    };
    for (const Case& c : cases) {
        TClientDataSet ds;
        ds.FieldDefs().Add("VALOR", c.type, c.type == ftBCD ? 4 : 0);
        ds.CreateDataSet();
        TField* field = ds.FieldByName("VALOR");
        field->SetDisplayFormat(c.displayFormat);
        ds.Append();
        const std::string what = std::string(c.text) + " " + FieldTypeName(c.type).toStdString();
        // An empty expected value marks a refusal, which must leave the field of the fresh row
        // null instead of half set.
        if (*c.value == 0) {
            EXPECT_THROW(field->SetText(c.text), EFieldValueError) << what;
            EXPECT_TRUE(field->IsNull()) << what;
            continue;
        }
        field->SetText(c.text);
        EXPECT_EQ(field->AsString().toStdString(), c.value) << what;
    }
}

// The dialogs' amount boxes read what the clerk typed or what the box shows.
TEST(FieldText, AnAmountBoxReadsTypedOrShownTextAndRefusesSlips)
{
    // The same grouping rule as for fields, but empty text is refused here, where a numeric field
    // given a blank becomes null.
    const struct
    {
        const char* text;
        const char* value; // empty when refused
    } cases[] = {
        {"1500,5", "1500,5"},      {" -12 ", "-12"},           {"1.500", "1500"},
        {"1.500.000,25", "1500000,25"}, {"$ 1.234,50", "1234,5"}, {"-14,5 %", "-14,5"},
        {"14,50%", "14,5"},        {"1.5", ""},                {"1.50,00", ""},
        {"1234.5", ""},            {"", ""},                   {"abc", ""},
    };
    for (const auto& c : cases) {
        Currency value;
        const bool read = TryTypedTextToCurr(QString::fromUtf8(c.text), value);
        EXPECT_EQ(read, *c.value != 0) << c.text;
        if (read) {
            EXPECT_EQ(value, StrToCurr(QString::fromUtf8(c.value))) << c.text;
        }
    }
}

// A date box reads what a clerk types: the short format, with or without its
// leading zeros and century, or the digits alone; a date field takes the same.
TEST(FieldText, ADateBoxReadsTheDigitsAloneAndRefusesWhatIsNoDate)
{
    // Eight digits are day, month and full year; six carry a two-digit year, so 010326 is 1 March
    // 2026. Four, seven or nine digits, dashes, a month 13 and 29 February outside a leap year are
    // refused.
    const struct
    {
        const char* text;
        int year, month, day; // year 0 when refused
    } cases[] = {
        {"01/03/2026", 2026, 3, 1}, {"1/3/2026", 2026, 3, 1}, {" 01032026 ", 2026, 3, 1},
        {"010326", 2026, 3, 1},     {"29022024", 2024, 2, 29}, {"29022025", 0, 0, 0},
        {"31132026", 0, 0, 0},      {"0103202", 0, 0, 0},      {"0103", 0, 0, 0},
        {"010320261", 0, 0, 0},     {"01-03-2026", 0, 0, 0},   {"", 0, 0, 0},
    };
    TClientDataSet ds;
    ds.FieldDefs().Add("FECHA", ftDate);
    ds.CreateDataSet();
    ds.Append();
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        TDateTime value;
        const bool read = TryTypedTextToDate(text, value);
        EXPECT_EQ(read, c.year != 0) << c.text;
        if (!read)
            continue;
        EXPECT_EQ(value, TDateTime::encodeDate(c.year, c.month, c.day)) << c.text;
        ds.FieldByName("FECHA")->SetText(text);
        EXPECT_EQ(ds.FieldByName("FECHA")->AsDateTime(), value) << c.text;
        // Text with slashes comes back as typed, while bare digits are spelled out, 010326
        // becoming 01/03/2026.
        EXPECT_EQ(TypedDateText(text), text.contains(u'/') ? text : DateToStr(value)) << c.text;
    }
    EXPECT_THROW(ds.FieldByName("FECHA")->SetText(QStringLiteral("29022025")), EFieldValueError);
    EXPECT_EQ(TypedDateText(QStringLiteral("29022025")), QStringLiteral("29022025"));
}
