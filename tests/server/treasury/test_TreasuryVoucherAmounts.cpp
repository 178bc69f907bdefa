#include "server/treasury/TreasuryVoucherAmounts.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"

namespace TreasuryVoucherAmountsTests {

using namespace AppServerTestSupport;

// The demo's cash income (process 64) and a receipt, which the check leaves alone.
constexpr int CashIncomeDefinition = 55;
constexpr int ReceiptDefinition = 4;

// The dialogs' refusal of values that do not pay the voucher's amount.
const QString Unpaid = u"El importe total del comprobante no coincide\r\ncon el monto total de la forma de pago."_qs;

class TreasuryVoucherAmountsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_box = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs).toInt();
        ASSERT_GT(m_box, 0);
        ASSERT_EQ(db().scalar(u"SELECT PRC_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {CashIncomeDefinition}).toInt(), 64);
    }

    // A stored voucher of the definition with its concept lines and its cash
    // values in the box; the check's refusal, empty when it passes.
    QString check(int definition, const char* amount, QList<const char*> lines, QList<const char*> values,
                  const QVariant& condition = QVariant())
    {
        try {
            db().writeTransaction([&] {
                const qint64 cbte =
                    db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                                         "COND_VTA_ID, USR_ID) SELECT ?, 1, 1, '2026-12-01', ?, ?, MIN(USR_ID) "
                                         "FROM USUARIOS"_qs,
                                         {definition, QString::fromLatin1(amount), condition}, u"CBTE_ID"_qs)
                        .toLongLong();
                for (const char* line : lines)
                    db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, "
                              "ART_CLASIF_ID) VALUES (?, 49, 'INGVAR', 'Ingresos varios', 1, ?, ?, 1)"_qs,
                              {cbte, QString::fromLatin1(line), QString::fromLatin1(line)});
                for (const char* value : values) {
                    const QVariant valId = db().insertReturning(
                        u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, ?, 1)"_qs,
                        {QString::fromLatin1(value)}, u"VAL_ID"_qs);
                    db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                              "IMPORTE) VALUES (?, ?, ?, 1, 1, '2026-12-01', ?)"_qs,
                              {m_box, cbte, valId, QString::fromLatin1(value)});
                }
                CheckTreasuryVoucherAmounts(db(), cbte);
            });
        } catch (const Exception& refusal) {
            return refusal.message();
        }
        return QString();
    }

    int m_box = 0;
};

// What the dialog refuses, the server refuses from the stored rows: no
// concept, concepts or values that do not add up to the voucher's amount.
TEST_P(TreasuryVoucherAmountsTest, ACashIncomeMustAddUpToItsConceptsAndValues)
{
    const struct
    {
        const char* what;
        int definition;
        const char* amount;
        QList<const char*> lines;
        QList<const char*> values;
        QString refusal;
    } cases[] = {
        {"lines and values add up", CashIncomeDefinition, "150.50", {"100", "50.50"}, {"150", "0.50"}, QString()},
        {"no concept", CashIncomeDefinition, "100", {}, {"100"}, u"Debe ingresar al menos un concepto por el cual hace la operación."_qs},
        {"concepts short of the amount", CashIncomeDefinition, "150.50", {"100"}, {"150.50"},
         u"El importe del comprobante (150.5) no coincide con el de sus conceptos (100)."_qs},
        {"values short of the amount", CashIncomeDefinition, "150.50", {"150.50"}, {"100"}, Unpaid},
        {"no values", CashIncomeDefinition, "150.50", {"150.50"}, {}, Unpaid},
        {"another process", ReceiptDefinition, "150.50", {}, {"1"}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check(c.definition, c.amount, c.lines, c.values), c.refusal);
    }
}

// A bank deposit, a cashier payment or a fixed-fund rendition pays its amount
// with its values exactly when it carries values or its sale condition takes
// them (a cash sale always, one on account when the definition says so), and
// then it carries at least one, even for nothing.
TEST_P(TreasuryVoucherAmountsTest, AVoucherThatTakesValuesIsPaidByThemExactly)
{
    const auto definitionOf = [&](int process) {
        return db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?"_qs, {process}).toInt();
    };
    const int deposit = definitionOf(30);
    const int cashier = definitionOf(49);
    const int rendition = definitionOf(115);
    ASSERT_GT(deposit, 0);
    ASSERT_GT(cashier, 0);
    ASSERT_GT(rendition, 0);
    db().exec(u"DELETE FROM BZO_PROP_DEF WHERE ID = ? AND BZOPROP_ID = (SELECT BZOPROP_ID FROM BZO_PROPS "
              "WHERE BZO_ID = 6 AND PROP_NAME = 'TIENE_VALORES')"_qs,
              {rendition});
    db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT 6, BZOPROP_ID, ?, 'S' FROM BZO_PROPS "
              "WHERE BZO_ID = 6 AND PROP_NAME = 'TIENE_VALORES'"_qs,
              {rendition});
    const struct
    {
        const char* what;
        int definition;
        QVariant condition;
        QList<const char*> values;
        QString refusal;
        const char* amount = "100";
    } cases[] = {
        {"a cash deposit paid exactly", deposit, 1, {"60", "40"}, QString()},
        {"a cash deposit short of its amount", deposit, 1, {"60"}, Unpaid},
        {"a cash deposit without values", deposit, 1, {}, Unpaid},
        {"a deposit of nothing without values", deposit, 1, {}, Unpaid, "0"},
        {"a cashier payment beyond its amount", cashier, 1, {"60", "40.01"}, Unpaid},
        {"values on account still pay exactly", deposit, 2, {"60"}, Unpaid},
        {"on account, no values taken", deposit, 2, {}, QString()},
        {"on account where the definition takes values", rendition, 2, {}, Unpaid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check(c.definition, c.amount, {}, c.values, c.condition), c.refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TreasuryVoucherAmountsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace TreasuryVoucherAmountsTests
