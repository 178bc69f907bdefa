#include "server/vouchers/VoucherHeaderEdit.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"
#include "server/core/BzoPropsSchema.h"

namespace VoucherHeaderEditTests {

using namespace AppServerTestSupport;

// The demo's shop client 000003 holds a voucher in each state the edit meets.
class VoucherHeaderEditTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        db().select(u"SELECT CBTE_ID, CBTE_EST_ID, CBTEDEF_ID FROM CBTES WHERE ID = (SELECT CLI_ID FROM CLIENTES "
                    "WHERE COD_CLI = '000003') ORDER BY CBTE_ID"_qs,
                    {}, [&](const QSqlQuery& row) {
                        const qint64 id = row.value(0).toLongLong();
                        const int state = row.value(1).toInt();
                        if (row.value(2).toInt() == 3)
                            m_note = id;
                        else if (state == 1)
                            m_paid = id;
                        else
                            m_byState.insert(state, id);
                    });
    }

    // Sends a modification of the voucher's header; the first refusal, empty when saved.
    QString edit(qint64 cbteId, const Values& changes)
    {
        const ProviderDecl& provider = *m_provider;
        const Values stored = StoredValues(db(), provider, u"CBTE_ID"_qs, cbteId);
        ProviderDelta delta(provider);
        delta.add(0, rsOriginal, stored);
        Values modified = stored;
        for (const auto& [name, value] : changes)
            for (auto& [storedName, storedValue] : modified)
                if (storedName == name)
                    storedValue = value;
        delta.add(0, rsModified, modified);
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(provider, delta.packet, -1, ApplyRequest{1, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    QVariant column(qint64 cbteId, const QString& name)
    {
        return db().scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(name), {cbteId});
    }

    std::shared_ptr<const ProviderDecl> m_provider = VoucherHeaderEditProvider();
    QHash<int, qint64> m_byState;
    qint64 m_paid = 0, m_note = 0;
};

TEST_P(VoucherHeaderEditTest, OnlyTheDatesNumberAndNoteAreWrittenWithAnAuditRow)
{
    const qint64 pending = m_byState.value(7);
    const int audits = db().scalar(u"SELECT COUNT(*) FROM CBTE_AUDIT WHERE CBTE_ID = ?"_qs, {pending}).toInt();
    EXPECT_EQ(edit(pending, {{u"NOTA"_qs, u"Corregida"_qs}, {u"CBTE_NRO"_qs, 9101}, {u"CBTEDEF_ID"_qs, 3},
                             {u"ID"_qs, 1}, {u"TAL_ID"_qs, 2}}),
              QString());
    EXPECT_EQ(column(pending, u"NOTA"_qs).toString(), u"Corregida");
    EXPECT_EQ(column(pending, u"CBTE_NRO"_qs).toInt(), 9101);
    EXPECT_EQ(column(pending, u"CBTEDEF_ID"_qs).toInt(), 1);
    EXPECT_NE(column(pending, u"ID"_qs).toInt(), 1);
    EXPECT_TRUE(column(pending, u"TAL_ID"_qs).isNull());
    EXPECT_EQ(column(pending, u"CBTE_EST_ID"_qs).toInt(), 7);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_AUDIT WHERE CBTE_ID = ?"_qs, {pending}).toInt(), audits + 1);
}

TEST_P(VoucherHeaderEditTest, TheStoredRowIsJudgedInTheDialogsOrder)
{
    db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, 1, ? "
              "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
              {u"S"_qs, BzoCbteDef, u"CTRL_FECHA"_qs});
    db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, 4, ? "
              "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
              {u"N"_qs, BzoCbteDef, u"CTRL_FECHA"_qs});
    db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, 1, ? "
              "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
              {u"FEC_EMISION"_qs, BzoCbteDef, u"CTRL_FEC_FIELD"_qs});
    db().exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, NRO_MINUTA, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, "
              "CBL_ASI_CLASIF_ID, CBL_EJER_ID, CBL_ASIENTO_DSCR) SELECT 900, 900, '2026-11-20', 1, 1, 1, "
              "MIN(CBL_EJER_ID), 'Nota de crédito' FROM CBL_EJERCICIOS"_qs);
    db().exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES ((SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS), ?)"_qs,
              {m_note});
    const struct
    {
        const char* what;
        qint64 cbteId;
        Values changes;
        QString refusal;
    } cases[] = {
        {"annulled", m_byState.value(0), {{u"NOTA"_qs, u"x"_qs}},
         u"No es posible editar comprobantes anulados o rechazados."_qs},
        {"rejected", m_byState.value(9), {{u"NOTA"_qs, u"x"_qs}},
         u"No es posible editar comprobantes anulados o rechazados."_qs},
        {"outside every period", m_paid, {{u"NOTA"_qs, u"x"_qs}},
         u"El comprobante no se encuentra dentro de un período válido."_qs},
        {"due before issue", m_note, {{u"FEC_VENC"_qs, Variant(TDateTime::encodeDate(2026, 11, 19))}},
         u"La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."_qs},
        {"with its entry", m_note, {{u"NOTA"_qs, u"x"_qs}}, u"No es posible editarlo.\r\nEl comprobante tiene asiento."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.cbteId, 0);
        EXPECT_EQ(edit(c.cbteId, c.changes), c.refusal);
        EXPECT_TRUE(column(c.cbteId, u"NOTA"_qs).isNull() || column(c.cbteId, u"NOTA"_qs).toString() != u"x");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherHeaderEditTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherHeaderEditTests
