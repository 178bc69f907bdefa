/*
 * Covers how debit results become text and how that text reaches a file. Three members are loaded,
 * DebitResultLines turns them into bytes, and those same bytes go to WriteDebitResultFile, so the
 * file half relies on the text half having produced something.
 */
#include "qntrcli/services/LiqDebitResults.h"

#include "common/DateTime.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

#include <QFile>

namespace LiqDebitResultsTests {

// Members with a debit date write a line each, the amount with a point and
// two decimals and the state in capitals; the file is the owner's alone and
// goes with its object.
TEST(LiqDebitResults, OneLinePerDebitedMember)
{
    TClientDataSet members;
    members.AddField(u"COD_EXT"_qs, ftString, 30);
    members.AddField(u"IMPORTE"_qs, ftCurrency);
    members.AddField(u"FEC_DEBITO"_qs, ftDate);
    members.AddField(u"EST_DEBITO"_qs, ftString, 50);
    members.CreateDataSet();
    const auto add = [&](const char* key, const char* amount, bool debited, const char* state) {
        members.Append();
        members.FieldByName(u"COD_EXT"_qs)->SetAsString(QString::fromLatin1(key));
        // Amounts are parsed from text, so "1500" and "1500.5" show the padding to 1500.00 and
        // 1500.50.
        members.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(amount)));
        // The third member's FEC_DEBITO stays null, and that alone must keep it out of the lines
        // although it has an amount.
        if (debited)
            members.FieldByName(u"FEC_DEBITO"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 8, 15));
        members.FieldByName(u"EST_DEBITO"_qs)->SetAsString(QString::fromLatin1(state));
        members.Post();
    };
    add("0110599520000012345678", "1500", true, "Cobrado");
    add("0110599520000012345679", "1500.5", true, "rechazado");
    add("0110599520000012345670", "99", false, "");
    const QByteArray lines = DebitResultLines(members);
    EXPECT_EQ(lines, QByteArray("0110599520000012345678\t1500.00\tCOBRADO\r\n"
                                "0110599520000012345679\t1500.50\tRECHAZADO\r\n"));

    QString path;
    {
        const auto file = WriteDebitResultFile(lines);
        ASSERT_TRUE(file);
        // The path is copied out because the file object ends with this block, and the check after
        // it needs the name.
        path = file->fileName();
        EXPECT_TRUE(path.endsWith(u".txt"_qs));
        EXPECT_FALSE(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), lines);
    }
    EXPECT_FALSE(QFile::exists(path));
    // Empty content gives no file object at all.
    EXPECT_FALSE(WriteDebitResultFile(QByteArray()));
}

} // namespace LiqDebitResultsTests
