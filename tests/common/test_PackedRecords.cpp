/*
 * Checks the conversion between positional Variant arrays and plain records. Two readers fill a
 * caller's record from a reply by position, turn nulls into zero or empty values and raise
 * EVariantError when the array is too short. In the other direction, calculation parameters are
 * cleared by InitCuotaCalcParams and then appended to an array in a fixed order with fixed types.
 * Position is the only link between element and field, so a change in the order breaks both ends.
 */
#include "common/Exceptions.h"
#include "common/PackedRecords.h"

#include <gtest/gtest.h>

using namespace PackedRecords;

namespace PackedRecordsTest {

TEST(PackedRecords, CbteDefFromAReply)
{
    TCbteDef record;
    // The elements mix an int, text and a qint64 on purpose: integer fields accept a number in any
    // of these forms, so "3" is read as 3.
    VarArrayToCbteDef(Variant::arrayOf({12, QStringLiteral("3"), 7, 0, qint64(981), QStringLiteral("A"),
                                        Variant::null(), QStringLiteral("FC")}),
                      record);
    EXPECT_EQ(record.CBTEDEF_ID, 12);
    EXPECT_EQ(record.BZO_ID, 3);
    EXPECT_EQ(record.CBTETIPO_ID, 7);
    EXPECT_EQ(record.CBTE_ID, 981);
    EXPECT_EQ(record.ExtraText1, QStringLiteral("A"));
    EXPECT_EQ(record.ExtraText2, QString());
    EXPECT_EQ(record.ExtraText3, QStringLiteral("FC"));

    // Null or unreadable integers read as 0.
    VarArrayToCbteDef(Variant::arrayOf({Variant::null(), Variant(), QStringLiteral("x"), 1, Variant::null(),
                                        Variant::null(), Variant::null(), Variant::null()}),
                      record);
    EXPECT_EQ(record.CBTEDEF_ID, 0);
    EXPECT_EQ(record.BZO_ID, 0);
    EXPECT_EQ(record.CBTETIPO_ID, 0);
    EXPECT_EQ(record.CBTE_ID, 0);
    // The same record is filled twice; the earlier "A" has to be gone, so a null overwrites the
    // field instead of leaving it alone.
    EXPECT_EQ(record.ExtraText1, QString());
}

TEST(PackedRecords, SimulEstimFromAReply)
{
    const TDateTime lastVoucher = TDateTime::encodeDate(2024, 3, 31);
    const Variant packet(QByteArray("packet"));
    TSimulEstim record;
    // Nine elements are read; the tenth shows that a longer reply is accepted and its surplus
    // ignored.
    VarArrayToSimulEstim(Variant::arrayOf({lastVoucher, Currency::parse(u"100.5"), Currency::parse(u"12.25"),
                                           Currency::parse(u"-3.1"), 20, 11, 31, Currency::parse(u"9.15"),
                                           packet, QStringLiteral("ignored")}),
                         record);
    EXPECT_EQ(record.FecUltCbte, lastVoucher);
    EXPECT_EQ(record.SaldoAnterior, Currency::parse(u"100.5"));
    EXPECT_EQ(record.TotSaldosPosit, Currency::parse(u"12.25"));
    EXPECT_EQ(record.TotSaldosNegat, Currency::parse(u"-3.1"));
    EXPECT_EQ(record.TotDiasPosit, 20);
    EXPECT_EQ(record.TotDiasNegat, 11);
    EXPECT_EQ(record.Extra, 31);
    EXPECT_EQ(record.Importe, Currency::parse(u"9.15"));
    EXPECT_EQ(record.Datos, packet);

    // Nine nulls are just enough to avoid the error. Dates, amounts and counts fall back to their
    // defaults, while Datos keeps the null itself.
    VarArrayToSimulEstim(Variant::arrayOf({Variant::null(), Variant::null(), Variant::null(), Variant::null(),
                                           Variant::null(), Variant::null(), Variant::null(), Variant::null(),
                                           Variant::null()}),
                         record);
    EXPECT_EQ(record.FecUltCbte, TDateTime());
    EXPECT_EQ(record.SaldoAnterior, Currency());
    EXPECT_EQ(record.TotDiasPosit, 0);
    EXPECT_EQ(record.Importe, Currency());
    EXPECT_TRUE(record.Datos.isNull());
}

// The arrays here are one short of the minimum, seven elements where eight are needed and eight
// where nine are, and a null in place of an array is refused in the same way.
TEST(PackedRecords, ShortRepliesRaise)
{
    TCbteDef cbteDef;
    TSimulEstim simulation;
    EXPECT_THROW(VarArrayToCbteDef(Variant::arrayOf({1, 2, 3, 4, 5, 6, 7}), cbteDef), EVariantError);
    EXPECT_THROW(VarArrayToCbteDef(Variant::null(), cbteDef), EVariantError);
    EXPECT_THROW(VarArrayToSimulEstim(Variant::arrayOf({1, 2, 3, 4, 5, 6, 7, 8}), simulation), EVariantError);
}

TEST(PackedRecords, CuotaCalcParamsAppendInOrderWithTheirTypes)
{
    TCuotaCalcParams params;
    // Leftover values are set first, so that the zeros found below prove that InitCuotaCalcParams
    // clears the record.
    params.CapSistCalcID = 99;
    params.PorcTasa = 5;
    InitCuotaCalcParams(params);

    // An empty Variant is a valid target: the call turns it into an array before appending.
    Variant packed;
    CuotaCalcParamsToVarArray(params, packed);
    // Stops the test on a wrong count, since the loop below indexes up to 13.
    ASSERT_EQ(packed.count(), 14);
    // The receiver sees bare positions, so the type of an element matters as much as its value: a
    // zero date has to stay a DateTime and a zero amount a Currency, not a plain number.
    const VarType types[14] = {VarType::Integer,  VarType::DateTime, VarType::DateTime, VarType::Currency,
                               VarType::Currency, VarType::Currency, VarType::Double,   VarType::Double,
                               VarType::Double,   VarType::Integer,  VarType::Integer,  VarType::Integer,
                               VarType::Integer,  VarType::Boolean};
    for (int index = 0; index < 14; ++index) {
        EXPECT_EQ(packed[index].type(), types[index]) << index;
        // Element 8 is the one number that starts at 1 instead of 0 after the initialisation.
        if (index == 8)
            EXPECT_EQ(packed[index].toDouble(), 1.0);
        else if (index == 13)
            EXPECT_FALSE(packed[index].toBool());
        else
            EXPECT_EQ(packed[index].toDouble(), 0.0) << index;
    }

    // Appends after what the caller already put in.
    params.Cuotas = 12;
    params.CuotasIguales = true;
    params.FecEmision = TDateTime::encodeDate(2024, 5, 2);
    // With one element already present, each parameter lands one place later than in the first
    // half: FecEmision at 2 instead of 1, Cuotas at 10 instead of 9 and CuotasIguales at 14
    // instead of 13.
    Variant arguments = Variant::arrayOf({QStringLiteral("session")});
    CuotaCalcParamsToVarArray(params, arguments);
    ASSERT_EQ(arguments.count(), 15);
    EXPECT_EQ(arguments[0], Variant(QStringLiteral("session")));
    EXPECT_EQ(arguments[2], Variant(TDateTime::encodeDate(2024, 5, 2)));
    EXPECT_EQ(arguments[10], Variant(12));
    EXPECT_EQ(arguments[14], Variant(true));
}

} // namespace PackedRecordsTest
