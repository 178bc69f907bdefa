/*
 * Checks how name and value rows become a typed parameter structure, and how some of those
 * parameters then reach the program-wide formats. The reading tests build a small dataset of
 * parameters, pass it by reference to the reader, and compare the resulting fields or the error
 * raised. They separate lenient fields, which fall back to a default, from strict ones, which
 * raise on text they cannot convert. The format tests change global state, so their fixture saves
 * it and puts it back.
 */
#include "qntrcli/core/uParamSys.h"

#include "qntrcli/core/BrowserDefaults.h"
#include "midas/ClientDataSet.h"
#include "common/Exceptions.h"
#include "common/FormatSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace ParamSysTest {

// The rows call 3 sends; a Null value is written as std::nullopt.
std::unique_ptr<TClientDataSet> paramRows(const QList<std::pair<QString, std::optional<QString>>>& rows)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->AddField(u"PARAM"_qs, ftString, 50);
    dataSet->AddField(u"VALOR"_qs, ftString, 255);
    dataSet->CreateDataSet();
    for (const auto& [param, value] : rows) {
        dataSet->Append();
        dataSet->FieldByName(u"PARAM"_qs)->SetAsString(param);
        // Stores a real Null for std::nullopt, which the tests need to tell apart from an empty
        // text: the two are separate cases for the strict fields.
        dataSet->FieldByName(u"VALOR"_qs)->SetValue(value ? Variant(*value) : Variant::null());
        dataSet->Post();
    }
    return dataSet;
}

TEST(ParamSys, MissingParametersGiveTheirDefaults)
{
    auto rows = paramRows({});
    const TParamSys params = ReadParamSys(*rows);
    EXPECT_EQ(params.AppVersion, u""_qs);
    EXPECT_EQ(params.PacketRecords, 0);
    EXPECT_EQ(params.DecimalSeparator, u""_qs);
    EXPECT_EQ(params.MonedaBase, 0);
    EXPECT_FALSE(params.CblEnabled);
    EXPECT_EQ(params.AlertRefreshInterval, 0);
    // The IDs checked here default to -1 instead of 0 when their row is absent, unlike the plain
    // numbers above.
    EXPECT_EQ(params.CbtesMailSvrID, -1);
    EXPECT_EQ(params.CliPlanSyncID, -1);
    EXPECT_EQ(params.CtasTipoSyncID, -1);
    EXPECT_EQ(params.AfiShowGrpFliar, 0);
    EXPECT_EQ(params.CredUpdCuotaNroIni, 0);
}

TEST(ParamSys, EachKindConvertsItsText)
{
    auto rows = paramRows({
        {u"PacketRecords"_qs, u"50"_qs},
        {u"DecimalSeparator"_qs, u",x"_qs},
        {u"ThousandSeparator"_qs, u"."_qs},
        {u"CurrencyString"_qs, u"u$s"_qs},
        {u"CblEnabled"_qs, u"s"_qs},
        {u"IIBB_PercepEnabled"_qs, u"S"_qs},
        {u"SyncEnabled"_qs, u"SI"_qs},
        {u"CbtesMailSvrID"_qs, u"abc"_qs},
        {u"ImptoNoGravID"_qs, u"7"_qs},
        {u"ApiPagoDigitalID"_qs, std::nullopt},
        {u"AlertRefreshInterval"_qs, u"x"_qs},
        {u"StyleGridBackground"_qs, std::nullopt},
        {u"StyleGridContent"_qs, u"clWindow"_qs},
        {u"AfiPlanTalID"_qs, u"3"_qs},
        {u"AfiPlanID"_qs, u"4"_qs},
    });
    // Shows the lenient conversions: a separator keeps only its first character (",x" gives ","),
    // a flag is true for exactly "S" ("s" and "SI" are false), and unreadable or Null IDs give -1.
    // Unreadable AlertRefreshInterval text gives 0, and a Null StyleGridBackground gives an empty
    // text.
    const TParamSys params = ReadParamSys(*rows);
    EXPECT_EQ(params.PacketRecords, 50);
    EXPECT_EQ(params.DecimalSeparator, u","_qs);
    EXPECT_EQ(params.ThousandSeparator, u"."_qs);
    EXPECT_EQ(params.CurrencyString, u"u$s"_qs);
    EXPECT_FALSE(params.CblEnabled) << "sólo \"S\" en mayúscula es verdadero";
    EXPECT_TRUE(params.IIBB_PercepEnabled);
    EXPECT_FALSE(params.SyncEnabled);
    EXPECT_EQ(params.CbtesMailSvrID, -1);
    EXPECT_EQ(params.ImptoNoGravID, 7);
    EXPECT_EQ(params.ApiPagoDigitalID, -1);
    EXPECT_EQ(params.AlertRefreshInterval, 0);
    EXPECT_EQ(params.StyleGridBackground, u""_qs);
    EXPECT_EQ(params.StyleGridContent, u"clWindow"_qs);
    EXPECT_EQ(params.AfiPlanTalID, 3);
    EXPECT_EQ(params.AfiPlanID, 4);
}

TEST(ParamSys, ValuesThatAStrictFieldCannotTakeRaise)
{
    const struct
    {
        QString param;
        std::optional<QString> value;
        QString messagePart;
    } cases[] = {
        {u"PacketRecords"_qs, u"veinte"_qs, u"veinte"_qs},
        {u"MonedaBase"_qs, u""_qs, u"''"_qs},
        {u"CredUpdCuotaNroIni"_qs, std::nullopt, u"Null"_qs},
        {u"CurrencyString"_qs, std::nullopt, u"(Null) al tipo (String)"_qs},
        {u"AppVersion"_qs, std::nullopt, u"(Null) al tipo (String)"_qs},
    };
    // A present but unusable value differs from a missing row: MonedaBase is 0 when absent yet
    // raises on an empty text, and AppVersion is empty when absent yet raises on Null. The message
    // must carry the offending value.
    for (const auto& c : cases) {
        auto rows = paramRows({{c.param, c.value}});
        try {
            ReadParamSys(*rows);
            // Non-fatal, so the remaining cases still run after one that does not raise.
            ADD_FAILURE() << c.param.toStdString() << " no falló";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(c.messagePart)) << error.message().toStdString();
        }
    }
}

TEST(ParamSys, AfiPlanIDIsReadBeforeAfiPlanTalID)
{
    // Both values are invalid and AfiPlanTalID comes first in the dataset. The error naming "plan"
    // therefore proves that the reading order is set by the reader and not by the rows.
    auto rows = paramRows({{u"AfiPlanTalID"_qs, u"tal"_qs}, {u"AfiPlanID"_qs, u"plan"_qs}});
    try {
        ReadParamSys(*rows);
        FAIL() << "no falló";
    } catch (const EConvertError& error) {
        EXPECT_TRUE(error.message().contains(u"plan"_qs)) << error.message().toStdString();
    }
}

TEST(ParamSys, ParameterNamesMatchExactly)
{
    auto rows = paramRows({{u"packetrecords"_qs, u"5"_qs}, {u"PacketRecord"_qs, u"6"_qs}});
    // Starts with a recognisable text so that a lookup without a match can be seen to leave the
    // variable untouched. The differing case of "packetrecords" and the shorter "PacketRecord"
    // must both fail to match.
    Variant value = u"sin cambio"_qs;
    GetSysParamValue(u"PacketRecords"_qs, value, *rows);
    EXPECT_EQ(value, Variant(u"sin cambio"_qs));
    GetSysParamValue(u"PacketRecord"_qs, value, *rows);
    EXPECT_EQ(value, Variant(u"6"_qs));
}

// The saved copies are taken by the member initialisers, before the test body runs, and TearDown
// writes them back even when an assertion fails. Without this, the formats set here would leak
// into later tests in the same process.
struct NumberFormats : ::testing::Test
{
    void TearDown() override
    {
        formatSettings() = saved;
        BrowserPacketRecords() = savedPacket;
    }
    FormatSettings saved = formatSettings();
    int savedPacket = BrowserPacketRecords();
};

TEST_F(NumberFormats, ParametersSetTheProgramWideFormats)
{
    TParamSys params;
    params.PacketRecords = 35;
    params.DecimalSeparator = u"."_qs;
    params.ThousandSeparator = u","_qs;
    params.CurrencyString = u"U$S"_qs;
    params.CurrencyDecimals = 3;
    ApplyNumberFormats(params);
    EXPECT_EQ(BrowserPacketRecords(), 35);
    EXPECT_EQ(formatSettings().decimalSeparator, u'.');
    EXPECT_EQ(formatSettings().thousandSeparator, u',');
    EXPECT_EQ(formatSettings().currencyString, u"U$S"_qs);
    EXPECT_EQ(formatSettings().currencyDecimals, 3);

    // Missing separators keep the ones in use.
    params.DecimalSeparator.clear();
    params.ThousandSeparator.clear();
    // The second call must keep '.' and ',' from the first one, since an empty text has no
    // character to use as a separator.
    ApplyNumberFormats(params);
    EXPECT_EQ(formatSettings().decimalSeparator, u'.');
    EXPECT_EQ(formatSettings().thousandSeparator, u',');
}

} // namespace ParamSysTest
