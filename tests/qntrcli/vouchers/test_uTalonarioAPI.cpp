/*
 * Checks how TTalonario picks a voucher book among the candidates the server offers and where its
 * next number comes from. The first four cases run on a fake server: its Answer function returns
 * the candidate ids or the period number, and the prTalonario packet supplies the rows.
 * Constructing a book does the asking and the choosing, so candidates must be set beforehand. The
 * last case runs on the real server, where the issue date decides which period's count continues.
 */
#include "VoucherEngineFixture.h"
#include "qntrcli/datamodules/uMDCTestFixture.h"

#include "midas/ClientDataSet.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"

#include <gtest/gtest.h>

namespace TalonarioAPITest {

// A packet of rows: the fields as "NAME:type" (i integer, s text).
Variant packetOf(const QStringList& fields, const QList<VariantArray>& rows)
{
    TClientDataSet rowsSet;
    // Anything but i after the colon makes a text field. Values are later matched to fields by
    // position, so each row must follow the order of this list.
    for (const QString& field : fields)
        rowsSet.AddField(field.section(u':', 0, 0), field.section(u':', 1) == u"i" ? ftInteger : ftString, 50);
    rowsSet.CreateDataSet();
    for (const VariantArray& row : rows) {
        rowsSet.Append();
        for (int i = 0; i < row.size(); ++i)
            rowsSet.Fields(i)->SetValue(row[i]);
        rowsSet.Post();
    }
    return rowsSet.Data();
}

// Three candidate books, 12 the preferred one; the server numbers the period
// books with NextInPeriod.
class TalonarioFixture : public MDCFixture
{
protected:
    // Differs from the 125, 300 and 40 stored in the books, so a test can tell which source gave
    // the number.
    static constexpr int NextInPeriod = 7;

    void SetUp() override
    {
        MDCFixture::SetUp();
        fake.packets.insert(
            u"prTalonario"_qs,
            packetOf({u"PC_USR_TAL_ID:i"_qs, u"TAL_ID:i"_qs, u"PTO_VTA:i"_qs, u"DEFECTO:s"_qs, u"LETRA_CBTE:s"_qs,
                      u"NRO_CBTE:i"_qs, u"RESET_NRO_BY:i"_qs, u"DESCRIPCION:s"_qs},
                     {{11, 11, 1, u"N"_qs, u"A"_qs, 125, 0, u"Uno"_qs},
                      {12, 12, 2, u"S"_qs, u"A"_qs, 300, 1, u"Dos"_qs},
                      {13, 13, 3, u"N"_qs, u"A"_qs, 40, 2, u"Tres"_qs}}));
        mdc->tbTalonario->SetRemoteServer(&fake);
        fake.Answer = [this](int dispId, VariantArray& args) -> Variant {
            // Other calls are taken as requests for candidates, with the letter as the last
            // argument. The list is read at each call, so a test may replace candidates before it
            // builds a book.
            if (dispId == mcGetTalonarioProxNro)
                return NextInPeriod;
            askedLetters.append(args.last().toString());
            return candidates;
        };
    }

    Variant candidates = Variant::arrayOf({11, 12, 13});
    QStringList askedLetters;
};

TEST_F(TalonarioFixture, TheBookIsTheWantedOneThePreferredOneOrTheFirst)
{
    // Point of sale 3 is that of book 13, hence {0, 3} gives 13. With three candidates the high
    // bound is 2 each time, whichever book is taken.
    const struct
    {
        int talWanted;
        int pointOfSaleWanted;
        int book;
    } cases[] = {
        {0, 0, 12},  // none wanted: the preferred
        {0, 9, 12},  // a point of sale no candidate has: the preferred
        {0, 3, 13},
        {99, 0, 11}, // a book not among the candidates: the first, never the preferred
        {13, 0, 13},
        {99, 3, 11}, // the wanted book rules over the point of sale
    };
    for (const auto& c : cases) {
        TTalonario book(1, u"A"_qs, c.talWanted, c.pointOfSaleWanted);
        EXPECT_EQ(book.TalID, c.book) << c.talWanted << "/" << c.pointOfSaleWanted;
        EXPECT_EQ(book.PcUsrTalID, c.book);
        EXPECT_EQ(book.GetCandidatosHighBound(), 2);
        EXPECT_FALSE(mdc->tbTalonario->Active());
    }
}

TEST_F(TalonarioFixture, OneCandidateHidesTheChooserAndNoneLeavesNoBook)
{
    // The bound is that of a zero-based list, 0 for one candidate; it is also 0 for none, so
    // IsEmpty has to tell the two apart.
    candidates = Variant::arrayOf({12});
    EXPECT_EQ(TTalonario(1, u"A"_qs, 0, 0).GetCandidatosHighBound(), 0);
    candidates = Variant::null();
    TTalonario none(1, u"A"_qs, 0, 0);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetCandidatosHighBound(), 0);
    EXPECT_EQ(none.Letra, u"A"_qs);
}

TEST_F(TalonarioFixture, ANewLetterAsksForTheCandidatesAgain)
{
    TTalonario book(1, u"A"_qs, 0, 0);
    // The constructor has already asked with A; the same letter adds no request, and B adds the
    // second.
    book.SetLetra(u"A"_qs);
    EXPECT_EQ(askedLetters, QStringList{u"A"_qs});
    book.SetLetra(u"B"_qs);
    EXPECT_EQ(askedLetters, (QStringList{u"A"_qs, u"B"_qs}));
}

TEST_F(TalonarioFixture, PeriodBooksTakeTheServersNumberAndOthersTheirOwn)
{
    TTalonario plain(1, u"A"_qs, 11, 0);
    plain.FecEmision = TDateTime::encodeDate(2026, 1, 5);
    EXPECT_EQ(plain.GetNextNro(), 125);
    EXPECT_FALSE(fake.calls.contains(mcGetTalonarioProxNro));

    TTalonario yearly(1, u"A"_qs, 12, 0);
    yearly.FecEmision = TDateTime::encodeDate(2026, 1, 5);
    // Book 12 stores 300, but the server's 7 wins because the book is numbered by period.
    EXPECT_EQ(yearly.GetNextNro(), NextInPeriod);
    const VariantArray asked = fake.lastArguments.value(mcGetTalonarioProxNro);
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[1].toInt(), 12);
    EXPECT_EQ(asked[2].toInt(), 1);
    EXPECT_EQ(asked[3].toDateTime().value(), yearly.FecEmision.value());
}

// The demo's receipts book, numbered per year, on the real server.
class TalonarioServerTest : public VoucherEngineFixture
{
};

TEST_F(TalonarioServerTest, AYearBookStartsAgainInJanuary)
{
    // A year after the demo's receipts.
    exec(u"INSERT INTO TALONARIO_NROS (TAL_ID, PERIODO, ULT_NRO) SELECT TAL_ID, 2027, 57 FROM TALONARIOS "
         "WHERE DESCRIPCION = 'Recibos X - Punto de venta 3'"_qs);
    TTalonario book(4, u"X"_qs, 0, 0);
    ASSERT_FALSE(book.IsEmpty());
    EXPECT_EQ(book.ResetNroBy, 1);
    EXPECT_EQ(book.Descripcion, u"Recibos X - Punto de venta 3"_qs);
    // The date picks the count: 2027 has 57 used, so 58 follows, while 2 January 2028 falls in a
    // year given no count here and starts at 1.
    book.FecEmision = date(2027, 12, 30);
    EXPECT_EQ(book.GetNextNro(), 58);
    book.FecEmision = date(2028, 1, 2);
    EXPECT_EQ(book.GetNextNro(), 1);
}

} // namespace TalonarioAPITest
