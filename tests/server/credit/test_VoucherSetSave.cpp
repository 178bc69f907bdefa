#include "server/credit/VoucherSetSave.h"

#include "ClerkSessionTest.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/ProviderPacket.h"

#include <gmock/gmock.h>

#include <QSqlQuery>

namespace VoucherSetSaveTests {

using namespace AppServerTestSupport;

constexpr int InstalmentDefinition = 34;
constexpr int InstalmentRelation = 2;

// A loan of 10,000.00 on the demo's line 2, copied from its loan 136, whose
// set the tests send as the client builds it: one instalment with its lines.
class VoucherSetSaveTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        loan = db().insertReturning(
                       u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, CBTE_NRO, IMPORTE, "
                       "SALDO, CUOTAS, USR_ID, LN_CRED_ID, IMP_SOLICITADO, IMP_DOCUMENTADO) SELECT CBTEDEF_ID, 1, ID, "
                       "FEC_EMISION, FEC_VENC, 9001, 10000, 10000, CUOTAS, USR_ID, LN_CRED_ID, IMP_SOLICITADO, "
                       "IMP_DOCUMENTADO FROM CBTES WHERE CBTE_ID = 136"_qs,
                       {}, u"CBTE_ID"_qs)
                   .toInt();
    }

    // The first concept of line 2 stored with the class.
    int conceptOfClass(int articleClass)
    {
        return db().scalar(u"SELECT MIN(a.ART_ID) FROM LINEA_ART l JOIN ARTICULOS a ON a.ART_ID = l.ART_ID "
                           "WHERE l.LN_CRED_ID = 2 AND a.ART_CLASIF_ID = ?"_qs,
                           {articleClass})
            .toInt();
    }

    struct SentLine
    {
        int article;
        int sentClass;
        const char16_t* amount;
    };

    // Saves the set of one instalment of the loan's amount with the lines,
    // numbered as sent (no book numbers it).
    void save(std::initializer_list<SentLine> lines, int number = 1)
    {
        const ProviderDecl& shape = m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbteAux"_qs);
        ProviderDelta set(shape);
        set.packet.isDelta = false;
        const QVariant entity = db().scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {loan});
        const RecordStore::RowId header =
            set.add(0, rsUnmodified,
                    {{u"ENT_ID"_qs, entity.toInt()},
                     {u"CBTEDEF_ID"_qs, InstalmentDefinition},
                     {u"CBTEREL_CLASIF_ID"_qs, InstalmentRelation},
                     {u"CBTE_EST_ID"_qs, sentState},
                     {u"CBTE_NRO"_qs, number},
                     {u"FEC_EMISION"_qs, TDateTime::encodeDate(2025, 9, 1)},
                     {u"FEC_VENC"_qs, TDateTime::encodeDate(2025, 10, 1)},
                     {u"IMPORTE"_qs, Currency::fromInt(10000)}});
        const int linesLevel = levelNamed(set.packet, u"qrCbteAuxDet"_qs);
        for (const SentLine& line : lines) {
            const Currency amount = Currency::parse(QStringView(line.amount));
            set.add(linesLevel, rsUnmodified,
                    {{u"ART_ID"_qs, line.article},
                     {u"COD_ART"_qs, u"X"_qs},
                     {u"DESCRIPCION"_qs, u"Concepto"_qs},
                     {u"CANT"_qs, Currency::fromInt(1)},
                     {u"ART_CLASIF_ID"_qs, line.sentClass},
                     {u"PR_NETO"_qs, amount},
                     {u"PR_FINAL"_qs, amount},
                     {u"IMPORTE"_qs, amount}},
                    header);
        }
        for (PacketLevel& level : set.packet.levels)
            level.rowStates.clear();
        ApplyRequest request{m_session.require(QString()).userId, Variant(), u"PC-CAJA-1"_qs};
        ApplyResult outcome;
        TemporaryKeys keys;
        ApplyCompanions companions{db(), request, set.packet, outcome, keys};
        db().writeTransaction([&] { StoreVoucherSet(companions, loan, set.packet); });
    }

    static int levelNamed(const DataPacket& packet, const QString& field)
    {
        for (int i = 1; i < packet.levels.size(); ++i)
            if (packet.levels[packet.levels[i].parentLevel].store.field(packet.levels[i].parentField).name == field)
                return i;
        ADD_FAILURE() << "no nested " << field.toStdString();
        return 0;
    }

    // The stored class of each line of the loan's instalments, by article.
    QStringList storedClasses()
    {
        QStringList classes;
        db().select(u"SELECT d.ART_ID, d.ART_CLASIF_ID FROM CBTE_CBTE r JOIN CBTE_DET d ON d.CBTE_ID = r.CBTE_ID "
                    "WHERE r.CBTE_REL_ID = ? ORDER BY d.CBTEDET_ID"_qs,
                    {loan}, [&](const QSqlQuery& row) {
                        classes.append(u"%1:%2"_qs.arg(row.value(0).toInt()).arg(row.value(1).toInt()));
                    });
        return classes;
    }

    int loan = 0;
    Variant sentState = Variant::null();
};

// The credit rules tell capital from interest by the line's class: a line
// keeps its concept's stored class whatever class the client sent.
TEST_P(VoucherSetSaveTest, ALineKeepsItsConceptsStoredClass)
{
    const int capital = conceptOfClass(1);
    const int serviceRate = conceptOfClass(2);
    ASSERT_GT(capital, 0);
    ASSERT_GT(serviceRate, 0);
    save({{capital, 2, u"9000"}, {serviceRate, 1, u"1000"}});
    EXPECT_EQ(storedClasses(),
              (QStringList{u"%1:1"_qs.arg(capital), u"%1:2"_qs.arg(serviceRate)}));
}

// A concept foreign to the loan's line is refused, naming the line and the
// voucher, and nothing of the set is stored.
TEST_P(VoucherSetSaveTest, AConceptForeignToTheLineIsRefusedAndNothingIsStored)
{
    const int foreign = db().scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_ID NOT IN "
                                    "(SELECT ART_ID FROM LINEA_ART WHERE LN_CRED_ID = 2)"_qs)
                            .toInt();
    ASSERT_GT(foreign, 0);
    EXPECT_THAT([&] { save({{conceptOfClass(1), 1, u"9000"}, {foreign, 1, u"1000"}}); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr(
                    "La línea 2 del comprobante 1 del conjunto nombra un concepto que no es de su línea de crédito.")));
    EXPECT_TRUE(storedClasses().isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_REL_ID = ?"_qs, {loan}).toInt(), 0);
}

// A voucher of the set that no book numbers reads as part of the loan: the
// loan's point of sale and letter, its instalment number, or the loan's own
// number when the set sends none.
TEST_P(VoucherSetSaveTest, AVoucherWithoutABookIsNumberedAsPartOfTheLoan)
{
    db().exec(u"UPDATE CBTES SET CBTE_PTOVTA = 14, CBTE_LETRA = 'X' WHERE CBTE_ID = ?"_qs, {loan});
    const int capital = conceptOfClass(1);
    for (const auto& [sent, stored] : {std::pair{1, u"14-1-X"_qs}, std::pair{0, u"14-9001-X"_qs}}) {
        SCOPED_TRACE(sent);
        db().exec(u"DELETE FROM CBTE_CBTE WHERE CBTE_REL_ID = ?"_qs, {loan});
        save({{capital, 1, u"10000"}}, sent);
        EXPECT_EQ(db().scalar(u"SELECT c.CBTE_PTOVTA || '-' || c.CBTE_NRO || '-' || c.CBTE_LETRA FROM CBTES c "
                              "JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID WHERE r.CBTE_REL_ID = ?"_qs,
                              {loan})
                      .toString(),
                  stored);
    }
}

// An instalment waits for approval with its loan, whatever state the
// client gave it.
TEST_P(VoucherSetSaveTest, AnInstalmentTakesItsLoansStoredState)
{
    constexpr int Pending = 7;
    constexpr int Approved = 8;
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {Pending, loan});
    sentState = Approved;
    save({{conceptOfClass(1), 1, u"10000"}});
    EXPECT_EQ(db().scalar(u"SELECT c.CBTE_EST_ID FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID "
                          "WHERE r.CBTE_REL_ID = ?"_qs,
                          {loan})
                  .toInt(),
              Pending);
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherSetSaveTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherSetSaveTests
