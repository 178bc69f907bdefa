/*
 * Checks the e-mail helpers: single addresses, address lists, the configuration packed for the
 * server, and templates whose tags name dataset fields. Most tests run a table of inputs, with
 * RecordingMessageBoxes capturing the messages so that both the verdict and the warning can be
 * compared. The template tests share Row, a one-record dataset. Validation answers with a verdict
 * and at most one box, whereas filling raises an exception on an unknown tag.
 */
#include "qntrcli/files/uEmail.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace EmailTest {

TEST(Email, IsValidEmailFollowsItsChecks)
{
    struct Case
    {
        const char* address;
        bool valid;
    };
    const Case cases[] = {
        {"juan@mail.com", true},
        {"juan.perez_1@mi-mail.com.ar", true},
        {"@mail.com", true}, // an empty local part is not checked
        {"juan@mail.c", false},    // top-level part of one letter
        {"juan@.mail.com", false}, // domain starts with a dot
        {"juan@mail.com.", false},
        {"juan..perez@mail.com", false},
        {"juan@m.c", false}, // domain shorter than four
        {"juan@mailcom", false},
        {"juan perez@mail.com", false},
        {"a@b@mail.com", false},
        {"juanmail.com", false},
        {"", false},
        {"juan@maíl.com", false},
    };
    // The text is decoded as UTF-8 so that the í in "maíl" reaches the check as one letter and not
    // as two stray characters.
    for (const Case& c : cases)
        EXPECT_EQ(IsValidEmail(QString::fromUtf8(c.address)), c.valid) << c.address;
}

TEST(Email, AddressListsSplitAsDelimitedText)
{
    struct Case
    {
        const char* list;
        QStringList entries;
        bool valid;
    };
    // Spaces separate entries just as commas do, and a comma followed by a space counts once. Two
    // commas in a row, or one at either end, leave an empty entry that makes the list invalid,
    // while a blank list has no entries and is valid. Quotes hold an entry together and a doubled
    // quote inside them stands for one, but a name with an address in angle brackets still fails
    // as an address.
    const Case cases[] = {
        {"a@mail.com, b@mail.com", {u"a@mail.com"_qs, u"b@mail.com"_qs}, true},
        {"", {}, true},
        {"   ", {}, true},
        {"a@mail.com,,b@mail.com", {u"a@mail.com"_qs, QString(), u"b@mail.com"_qs}, false},
        {"a@mail.com,", {u"a@mail.com"_qs, QString()}, false},
        {",a@mail.com", {QString(), u"a@mail.com"_qs}, false},
        {"a@mail.com b@mail.com", {u"a@mail.com"_qs, u"b@mail.com"_qs}, true},
        {"\"x@mail.com\",b@mail.com", {u"x@mail.com"_qs, u"b@mail.com"_qs}, true},
        {"\"Juan \"\"P\"\" <j@mail.com>\"", {u"Juan \"P\" <j@mail.com>"_qs}, false},
        {"a@b@mail.com", {u"a@b@mail.com"_qs}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const QString list = QString::fromUtf8(c.list);
        EXPECT_EQ(TEmail::SplitAddressList(list, u','), c.entries);
        // A fresh recorder for each case, so a box from one cannot be blamed on another. The last
        // argument of the validation is false, which must keep it silent even when the list fails.
        RecordingMessageBoxes boxes;
        EXPECT_EQ(TEmail::ValidateAddressList(list, u',', false), c.valid);
        EXPECT_TRUE(boxes.boxes.isEmpty());
    }
}

TEST(Email, AFailingListShowsOneErrorNamingTheEntry)
{
    RecordingMessageBoxes boxes;
    EXPECT_FALSE(TEmail::ValidateAddressList(u"ok@mail.com, a@b@mail.com, x@y"_qs, u',', true));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"E-mail inválido:\r\n - a@b@mail.com"_qs);
    EXPECT_EQ(boxes.boxes[0].caption, u"Error"_qs);
}

TEST(Email, AddressListToVariantKeepsNonBlankEntries)
{
    // A blank list gives an unassigned value, not an empty array, so a caller can tell that there
    // are no addresses.
    EXPECT_TRUE(TEmail::AddressListToVariant(u"  "_qs, u',').isUnassigned());
    const Variant v = TEmail::AddressListToVariant(u"a@mail.com, b@mail.com"_qs, u',');
    EXPECT_EQ(v, Variant::arrayOf({Variant(u"a@mail.com"_qs), Variant(u"b@mail.com"_qs)}));
}

TEST(Email, ConfigPacksTheServerCallArgument)
{
    TEmailConfig config;
    config.HOST = u"smtp"_qs;
    config.PORT = 587;
    config.MAIL = u"m@x.com"_qs;
    config.PASSWORD = u"pw"_qs;
    config.NAME = u"Mutual"_qs;
    config.REPLYMAIL = u"r@x.com"_qs;
    config.CONNECTTIMEOUT = 10;
    config.READTIMEOUT = 20;
    Variant v;
    EmailConfigToVariant(config, v);
    // The values travel by position and without names, so their order is part of the call. Each
    // field was given a different value, which makes a swapped pair show up here.
    EXPECT_EQ(v, Variant::arrayOf({Variant(u"smtp"_qs), Variant(587), Variant(u"m@x.com"_qs), Variant(u"pw"_qs),
                                   Variant(u"Mutual"_qs), Variant(u"r@x.com"_qs), Variant(10), Variant(20)}));
    ClearEmailConfig(config);
    EXPECT_TRUE(config.HOST.isEmpty());
    EXPECT_EQ(config.PORT, 0);
}

// One row: RZ_SOC "Pérez <SA>", NRO 12, NOTA Null.
struct Row
{
    TClientDataSet DataSet;
    Row()
    {
        DataSet.AddField(u"RZ_SOC"_qs, ftString, 50);
        DataSet.AddField(u"NRO"_qs, ftInteger);
        DataSet.AddField(u"NOTA"_qs, ftString, 50);
        DataSet.AddField(u"IMPORTE"_qs, ftCurrency);
        DataSet.CreateDataSet();
        DataSet.Append();
        // The name deliberately contains "<SA>", which looks like a tag although no such field
        // exists.
        DataSet.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Pérez <SA>"_qs);
        DataSet.FieldByName(u"NRO"_qs)->SetAsInteger(12);
        DataSet.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(u"457436"_qs));
        DataSet.Post();
    }
};

TEST(Email, TemplateTagsAreCheckedWithOneWarningAtMost)
{
    struct Case
    {
        const char* text;
        bool valid;
        const char* warning; // null: none
    };
    // "<rz_soc>" passes because field names match in any case. A stray ">", an empty "<>" and an
    // unclosed "<" all give the malformed warning. With two unknown tags, CUIT and OTRO, only the
    // first is named.
    const Case cases[] = {
        {"Factura <NRO> de <rz_soc>", true, nullptr},
        {"Sin etiquetas", true, nullptr},
        {"a > b <NRO>", false, "mal"},
        {"vacía <> aquí", false, "mal"},
        {"sin cierre <NRO", false, "mal"},
        {"<NRO> y <CUIT> y <OTRO>", false, "desconocida: CUIT"},
        {"   ", false, "vacío"},
    };
    Row row;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingMessageBoxes boxes;
        EXPECT_EQ(TEmail::ValidateTemplateTags(QString::fromUtf8(c.text), row.DataSet, u"mal"_qs,
                                               u"desconocida: "_qs, u"vacío"_qs),
                  c.valid);
        if (!c.warning) {
            EXPECT_TRUE(boxes.boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.warning));
            EXPECT_EQ(boxes.boxes[0].caption, u"Advertencia"_qs);
        }
    }
    RecordingMessageBoxes boxes;
    // The tag is malformed, so the verdict is still false, but the warning text for that case is a
    // single space and no box appears.
    EXPECT_FALSE(TEmail::ValidateTemplateTags(u"<> "_qs, row.DataSet, u" "_qs, QString(), QString()));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST(Email, FillTemplateReplacesTagsInAnyCase)
{
    Row row;
    // NOTA is Null and is filled with five spaces, although the field is declared 50 wide.
    EXPECT_EQ(TEmail::FillTemplate(u"<NRO>/<nro> [<NOTA>]"_qs, row.DataSet), u"12/12 [     ]"_qs);
    EXPECT_EQ(TEmail::FillTemplate(u"sin etiquetas"_qs, row.DataSet), u"sin etiquetas"_qs);
    // A tag with no matching field raises an exception, so a template has to be validated
    // beforehand if the user is to get a warning instead.
    EXPECT_THROW(TEmail::FillTemplate(u"<CUIT>"_qs, row.DataSet), Exception);
    // Amounts read as money, with thousands and cents.
    EXPECT_EQ(TEmail::FillTemplate(u"por $ <IMPORTE>"_qs, row.DataSet), u"por $ 457.436,00"_qs);
}

TEST(Email, FillTemplateKeepsAValueHoldingATagMarkAsItIs)
{
    Row row;
    // The inserted "<SA>" must not be read as a tag. If the filled text were scanned again from
    // its start, the unknown field would raise an exception and <NRO> would never be reached.
    EXPECT_EQ(TEmail::FillTemplate(u"Sr. <RZ_SOC>, factura <NRO>"_qs, row.DataSet),
              u"Sr. Pérez <SA>, factura 12"_qs);
}

TEST(Email, TagHelpers)
{
    // The first tag is returned. When a closing mark comes before any opening one, or there is no
    // opening mark, the result is empty.
    EXPECT_EQ(ExtractTagName(u"<"_qs, u">"_qs, u"x <A> <B>"_qs), u"A"_qs);
    EXPECT_EQ(ExtractTagName(u"<"_qs, u">"_qs, u"x > <A>"_qs), QString());
    EXPECT_EQ(ExtractTagName(u"<"_qs, u">"_qs, u"x A>"_qs), QString());
    // Both exact matches have their marks turned into "!", so a search for "<" no longer finds
    // them. The lower-case tag is left alone, since the comparison is case-sensitive.
    EXPECT_EQ(MaskTemplateTag(u"<A> <a> <A>"_qs, u"A"_qs, u"<"_qs, u">"_qs), u"!A! <a> !A!"_qs);
}

} // namespace EmailTest
