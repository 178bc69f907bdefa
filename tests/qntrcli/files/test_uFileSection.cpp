/*
 * Covers the rules for reading one section of a payment file: cutting values out of a line,
 * turning text into an amount, matching masks, filtering file names and loading a section's
 * configuration from a dataset. A section is either delimited, with positions that count tokens,
 * or fixed, with positions that are "start,end" columns. The helpers are tested first on plain
 * strings, and LoadFileSection is then given records built by SectionRow. DecimalSeparator changes
 * a setting shared by the whole session and restores it on leaving scope.
 */
#include "qntrcli/files/uFileSection.h"

#include "common/CliError.h"
#include "common/FormatSettings.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace FileSectionTest {

// Puts the session's decimal separator in place for one test.
class DecimalSeparator
{
public:
    // The old separator is saved in the initializer list, before the body overwrites it. The
    // destructor puts it back even when an assertion ends the test early.
    explicit DecimalSeparator(QChar separator)
        : m_saved(formatSettings().decimalSeparator)
    {
        formatSettings().decimalSeparator = separator;
    }
    ~DecimalSeparator() { formatSettings().decimalSeparator = m_saved; }

private:
    QChar m_saved;
};

TEST(FileSection, DelimitedValuesFollowTheTokenRules)
{
    struct Case
    {
        const char* pos;
        const char* value;
    };
    // Tokens count from 1. A position past the end, such as 7 of 3, gives the last token, and one
    // that is zero, negative, empty or not a number gives the first.
    const Case cases[] = {{"1", "A"}, {"3", "C"}, {"7", "C"}, {"0", "A"}, {"x", "A"}, {"", "A"}, {"-3", "A"}};
    for (const Case& c : cases)
        EXPECT_EQ(CutDelimitedValue(u"A;B;C"_qs, u";"_qs, QString::fromUtf8(c.pos)), QString::fromUtf8(c.value))
            << c.pos;
    // An empty token keeps its place, so position 2 of "A;;C" is empty and not "C".
    EXPECT_EQ(CutDelimitedValue(u"A;;C"_qs, u";"_qs, u"2"_qs), QString());
    EXPECT_EQ(CutDelimitedValue(u"A\tB"_qs, DelimitadorToChar(u"&"_qs), u"2"_qs), u"B"_qs);
    // Without a delimiter there is nothing to split, so the whole line comes back whatever the
    // position.
    EXPECT_EQ(CutDelimitedValue(u"A;B"_qs, QString(), u"2"_qs), u"A;B"_qs);
}

TEST(FileSection, CopyFieldRangeCutsWhatExists)
{
    // Columns count from 1 and both ends are included: 3 to 4 of "ABCDEF" is "CD". A range that
    // runs past the end is cut short, and one that is reversed or starts beyond the text is empty.
    EXPECT_EQ(CopyFieldRange(u"ABCDEF"_qs, 3, 4), u"CD"_qs);
    EXPECT_EQ(CopyFieldRange(u"ABCDEF"_qs, 5, 20), u"EF"_qs);
    EXPECT_EQ(CopyFieldRange(u"ABCDEF"_qs, 4, 3), QString());
    EXPECT_EQ(CopyFieldRange(u"ABCDEF"_qs, 10, 12), QString());
    EXPECT_EQ(CopyFieldRange(u"ABCDEF"_qs, 1, 1), u"A"_qs);
}

TEST(FileSection, ParseImporte)
{
    struct Case
    {
        // The session's separator, varied between cases to show that the result depends on the
        // section's own separator and not on this one.
        QChar system;
        const char* text;
        const char* decSep; // "" none: implied decimals
        int decimals;
        // The expected amount in hundredths. Refused text gives -100, that is -1.00, and not an
        // exception.
        qint64 cents;
    };
    // With implied decimals the last digits are the fraction: "12345" is 123.45 with two and
    // 12345.00 with none. "-5" with three is -0.005, which rounds away from zero to -0.01 and so
    // gives -1, not the -100 of a refusal. With a separator, it must stand exactly where the
    // number of decimals puts it, as in "123,45" with two.
    const Case cases[] = {
        {u'.', "12345", "", 2, 12345},
        {u',', "12345", "", 2, 12345},
        {u'.', "12345", "", 0, 1234500},
        {u'.', "5", "", 2, 5}, // shorter than its decimals: the missing ones are zeros
        {u'.', "-5", "", 3, -1},
        {u'.', "45", "", 2, 45},
        {u'.', "123,45", ",", 2, 12345},
        {u',', "123,45", ",", 2, 12345},
        {u',', "123.45", ".", 2, 12345},
        {u'.', "12.3456", ".", 4, 1235},
        {u'.', "12.3450", ".", 4, 1235},  // half away from zero
        {u'.', "-12.3450", ".", 4, -1235},
        {u'.', "123x45", ",", 2, -100}, // only the configured separator stands there
        {u'.', "1500.25", ",", 2, -100},
        {u'.', "150025", ",", 2, -100}, // a digit is never taken for the separator
        {u'.', "1500,25", ",", 2, 150025},
        {u'.', "000150025", "", 2, 150025},
        {u'.', "12a", "", 2, -100},
        {u'.', "  00012345", "", 2, 12345},
        {u'.', "abc", "", 2, -100},
        {u'.', "", "", 2, -100},
        {u'.', "-", "", 2, -100},
        {u'.', "1.234,50", ",", 2, -100}, // digit-group point left in the text
        {u',', "1.234,50", ",", 2, -100},
        {u'.', "12 345", "", 2, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Lives for one pass of the loop, so each case starts from the session's own separator.
        DecimalSeparator separator(c.system);
        const Currency value = ParseImporte(QString::fromUtf8(c.text), QString::fromUtf8(c.decSep), c.decimals);
        // The raw value counts ten-thousandths, so hundredths are multiplied by 100: 123.45 is
        // 12345 here and 1234500 raw.
        EXPECT_EQ(value.raw(), c.cents * 100) << value.toString().toStdString();
    }
}

TEST(FileSection, MasksSearchAnywhere)
{
    // An empty mask sets no condition and accepts any text.
    EXPECT_TRUE(MatchesMask(QString(), u"lo que sea"_qs));
    EXPECT_TRUE(MatchesMask(u"[0-9]{8}"_qs, u"AB12345678CD"_qs));
    EXPECT_FALSE(MatchesMask(u"^[0-9]{8}$"_qs, u"AB12345678CD"_qs));
    EXPECT_TRUE(MatchesMask(u"^[0-9]{8}$"_qs, u"12345678"_qs));
    EXPECT_FALSE(MatchesMask(u"\\d{3}"_qs, u"12"_qs));
    // A broken mask must not pass for one that simply does not match. The error has to quote the
    // mask so that the user can find it in the configuration.
    try {
        MatchesMask(u"[0-9"_qs, u"1"_qs);
        FAIL() << "a mask that does not compile must raise";
    } catch (const ECliError& e) {
        EXPECT_TRUE(e.message().contains(u"\"[0-9\""_qs)) << e.message().toStdString();
    }
}

TEST(FileSection, FileNamesAndFilters)
{
    struct Case
    {
        const char* name;
        bool txt;
    };
    // Case matters: "txt", "TXT" and "csv" are accepted, while "Txt" and "CSV" are not. Only the
    // file name's own extension counts, so a folder called "a.txt" does not help.
    const Case cases[] = {{"pagos.txt", true}, {"pagos.csv", true},  {"PAGOS.TXT", true},
                          {"pagos.Txt", false}, {"pagos.CSV", false}, {"pagos.xls", false},
                          {"pagos", false},     {"/a.txt/pagos", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsTxtFileExt(QString::fromUtf8(c.name)), c.txt) << c.name;
    EXPECT_EQ(BuildFileFilter(u"txt"_qs, u"Texto"_qs), u"Texto|*.txt"_qs);
    // Each letter becomes a pair of both cases, so the filter also finds PAGOS.TXT on a file
    // system that tells capitals apart.
    EXPECT_EQ(OpenFileFilter(u"TXT"_qs, u"Texto"_qs), u"Texto (*.[tT][xX][tT])"_qs);
    EXPECT_EQ(DelimitadorToChar(u"*"_qs), QString());
    EXPECT_EQ(DelimitadorToChar(u"|"_qs), u"|"_qs);
}

// One section row with the given columns; the rest Null.
struct SectionRow
{
    TClientDataSet DataSet;
    explicit SectionRow(const QList<std::pair<QString, QString>>& Values)
    {
        for (const char* name : {"DELIMITADOR", "SEARCH_FIELD", "SEARCH_FIELD_POS", "SEARCH_FIELD_MASK",
                                 "SEARCH_FIELD_2", "SEARCH_FIELD_2_POS", "SEARCH_FIELD_2_MASK", "MONTO_IMPUT_POS",
                                 "MONTO_IMPUT_DEC_SEP", "MONTO_IMPUT_MASK", "COD_ACEPTADO", "COD_ACEPTADO_POS",
                                 "COD_ACEPTADO_MASK"})
            DataSet.AddField(QString::fromUtf8(name), ftString, 50);
        for (const char* name : {"ORDEN", "QRY_ID", "LINEA_INI_DATOS", "MONTO_IMPUT_DEC"})
            DataSet.AddField(QString::fromUtf8(name), ftSmallint);
        DataSet.CreateDataSet();
        DataSet.Append();
        // Pairs are applied in order, so a later one replaces an earlier one for the same column.
        // Numbers are given as text too and are converted by the field.
        for (const auto& [name, value] : Values)
            DataSet.FieldByName(name)->SetAsString(value);
        DataSet.Post();
    }
};

TEST(FileSection, LoadFixedLayout)
{
    // Fixed positions hold a start and an end. In "5,12,20" the third number is ignored, and in
    // "13,x" the unreadable end becomes -1 without an error. The second search field is not
    // configured, so its missing position is accepted and both of its ends are -1.
    SectionRow row({{u"DELIMITADOR"_qs, u"*"_qs},
                    {u"ORDEN"_qs, u"2"_qs},
                    {u"SEARCH_FIELD"_qs, u"NRO_DOC"_qs},
                    {u"SEARCH_FIELD_POS"_qs, u"5,12,20"_qs},
                    {u"MONTO_IMPUT_POS"_qs, u"13,x"_qs},
                    {u"MONTO_IMPUT_DEC"_qs, u"2"_qs},
                    {u"MONTO_IMPUT_DEC_SEP"_qs, u"*"_qs},
                    {u"COD_ACEPTADO_POS"_qs, u"30,31"_qs}});
    TFileSection section;
    LoadFileSection(section, row.DataSet);
    EXPECT_EQ(section.Orden, 2);
    EXPECT_EQ(section.DelimChar, QString());
    EXPECT_EQ(section.DecSepChar, QString());
    EXPECT_EQ(section.LineaIniDatos, 0);
    EXPECT_EQ(section.SearchField, u"NRO_DOC"_qs);
    EXPECT_EQ(std::pair(section.SearchFieldIni, section.SearchFieldFin), std::pair(5, 12));
    EXPECT_EQ(std::pair(section.MontoImputIni, section.MontoImputFin), std::pair(13, -1));
    EXPECT_EQ(std::pair(section.CodAceptadoIni, section.CodAceptadoFin), std::pair(30, 31));
    EXPECT_EQ(std::pair(section.SearchField2Ini, section.SearchField2Fin), std::pair(-1, -1));
    EXPECT_FALSE(section.HasSearchField2);
}

TEST(FileSection, LoadDelimitedLayoutKeepsPositionsAsTokens)
{
    // In a delimited section "3" is a token number. It is kept as text and not split into columns,
    // so the start stays at -1. The amount has no position here, and that is not refused as it is
    // in a fixed section.
    SectionRow row({{u"DELIMITADOR"_qs, u"&"_qs},
                    {u"SEARCH_FIELD_POS"_qs, u"3"_qs},
                    {u"SEARCH_FIELD_2"_qs, u"CLI_ID"_qs},
                    {u"MONTO_IMPUT_DEC_SEP"_qs, u","_qs}});
    TFileSection section;
    LoadFileSection(section, row.DataSet);
    EXPECT_EQ(section.DelimChar, u"\t"_qs);
    EXPECT_EQ(section.DecSepChar, u","_qs);
    EXPECT_EQ(section.SearchFieldPos, u"3"_qs);
    EXPECT_TRUE(section.HasSearchField2);
    EXPECT_EQ(section.SearchFieldIni, -1);
}

TEST(FileSection, FixedLayoutConfigurationErrors)
{
    struct Case
    {
        QList<std::pair<QString, QString>> values;
        const char* error;
    };
    // A complete fixed layout that loads without error. Each case adds one pair to it, so the
    // error that follows can only come from that change.
    const QList<std::pair<QString, QString>> good = {{u"DELIMITADOR"_qs, u"*"_qs},
                                                    {u"SEARCH_FIELD_POS"_qs, u"1,8"_qs},
                                                    {u"MONTO_IMPUT_POS"_qs, u"9,18"_qs},
                                                    {u"COD_ACEPTADO_POS"_qs, u"19,20"_qs}};
    auto with = [&](const QString& name, const QString& value) {
        auto values = good;
        values.append({name, value});
        return values;
    };
    // A single number, "5" or "20", has no end column. The second case names an alternative search
    // field without giving its position, which is required once the field is named.
    const Case cases[] = {
        {with(u"SEARCH_FIELD_POS"_qs, u"5"_qs), "Error en la configuración del campo de búsqueda."},
        {with(u"SEARCH_FIELD_2"_qs, u"CLI_ID"_qs), "Error en la configuración del campo alternativo de búsqueda."},
        {with(u"MONTO_IMPUT_POS"_qs, QString()), "Error en la configuración del campo Monto Imput."},
        {with(u"COD_ACEPTADO_POS"_qs, u"20"_qs), "Error en la configuración del campo Código Aceptado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        SectionRow row(c.values);
        TFileSection section;
        // A marker value: if loading wrote any part of the order before finding the error, 99
        // would be gone.
        section.Orden = 99;
        try {
            LoadFileSection(section, row.DataSet);
            FAIL() << "must refuse the section";
        } catch (const ECliError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
        EXPECT_EQ(section.Orden, 99); // nothing loaded
    }
    SectionRow row(good); // no second key: its empty position is not asked for
    TFileSection section;
    EXPECT_NO_THROW(LoadFileSection(section, row.DataSet));
}

} // namespace FileSectionTest
