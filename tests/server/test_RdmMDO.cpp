/*
 * Checks what module rdmMDO answers to a logged-in clerk: filtered provider rows, the movements
 * behind vouchers and reconciliations, object properties and agreement grids. Two routes are used.
 * Some tests take a provider declaration from the module, run it through a ProviderEngine and
 * decode the packet, while others use call with the session id as first argument. Both work on the
 * database behind db(), where a test first inserts the rows it needs, and the suite is repeated
 * for each entry of TestBackends().
 */
#include "server/RdmMDO.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace RdmMDOTests {

using namespace AppServerTestSupport;

class RdmMDOTest : public ClerkSessionTest
{
protected:
    // The rows of provider under one condition.
    int rowsWhere(const QString& provider, const QString& field, const Variant& value)
    {
        // The condition travels in the request envelope and the provider's own parameters stay
        // empty. A column name that is refused leaves this helper as an exception, so a returned 0
        // means the name was accepted and no row matched.
        ProviderEngine engine(db());
        const ProviderCatalog& providers = m_modules->find(u"rdmMDO"_qs).providers();
        const Variant conditions = Variant::arrayOf({Condition(field, value, 1)});
        const DataPacket packet = decodePacket(
            engine.getRecords(providers.find(provider), -1, Variant(), RequestEnvelope(Variant(), conditions)).packet);
        return packet.levels[0].store.rowCount();
    }
};

// The names clients send, qualified by the table, quoted or in any case,
// all name the same column; a name the provider lacks is still refused.
TEST_P(RdmMDOTest, QualifiedAndQuotedNamesPickTheirColumns)
{
    // The key is looked up by the city's name, so the test does not depend on the numbers the demo
    // data happened to get.
    const int rosario = db().scalar(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Rosario'"_qs).toInt();
    for (const QString& name :
         {u"LOC_ID"_qs, u"LOCALIDADES.LOC_ID"_qs, u"\"LOCALIDADES\".\"LOC_ID\""_qs, u"localidades.loc_id"_qs}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(rowsWhere(u"prLocalidad"_qs, name, rosario), 1);
    }
    const int first = db().scalar(u"SELECT MIN(NRO_SUC) FROM SUCURSALES"_qs).toInt();
    EXPECT_EQ(rowsWhere(u"prSucursal"_qs, u"SUCURSALES.NRO_SUC"_qs, first), 1);
    // No branch is numbered -1. Getting 0 here, after 1 for a real number, shows that the
    // condition filters and is not silently dropped.
    EXPECT_EQ(rowsWhere(u"prSucursal"_qs, u"SUCURSALES.NRO_SUC"_qs, -1), 0);
    const int admin = db().scalar(u"SELECT MIN(USR_ID) FROM USR_SUC"_qs).toInt();
    // A user may have rows for several branches, so the expected count is taken from the table
    // instead of being fixed at 1.
    EXPECT_EQ(rowsWhere(u"prUsrSuc"_qs, u"USR_SUC.USR_ID"_qs, admin),
              db().scalar(u"SELECT COUNT(*) FROM USR_SUC WHERE USR_ID = ?"_qs, {admin}).toInt());
    // The qualifier is now SUCURSALES although the provider is prUsrSuc. An answer of 0 instead of
    // an exception shows that the name is known to it.
    EXPECT_EQ(rowsWhere(u"prUsrSuc"_qs, u"SUCURSALES.NRO_SUC"_qs, -1), 0);
    // prLocalidad does have a LOC_ID, as the loop above shows, so the refusal comes from the
    // qualifier: a wrong table must not be stripped off and ignored.
    EXPECT_THROW(rowsWhere(u"prLocalidad"_qs, u"PROVINCIAS.LOC_ID"_qs, rosario), Exception);
}

// A voucher's values are its own movements, not a value's further
// accounts; a reconciliation lists the movements it took, each with the
// state it has now and the one it had before, under the voucher that made it.
TEST_P(RdmMDOTest, AVouchersValuesAndAReconciliationsMovementsReadByTheirVoucher)
{
    const int clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    // Called twice, this gives two vouchers that differ just in their key. What makes one of them
    // the reconciliation is the CBTE_BCO_CONCIL row inserted further down.
    const auto voucher = [&] {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
                             "VALUES (1, 1, 1, '2026-03-02', 250, 0, ?)"_qs,
                             {clerk}, u"CBTE_ID"_qs)
            .toInt();
    };
    const int paid = voucher();
    const int reconciliation = voucher();
    const int account = db().scalar(u"SELECT MIN(CTA_ID) FROM VW_CTAS"_qs).toInt();
    const int value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) SELECT MIN(VAL_TIPO_ID), 250 "
                                           "FROM VAL_TIPOS"_qs,
                                           {}, u"VAL_ID"_qs)
                          .toInt();
    // Both movements share account, voucher and value and differ in direction and FP_ITEM_ID
    // alone. Their state 5 is the one read back below as "Conciliado provisorio".
    const auto move = [&](int direction, const QVariant& item) {
        return db()
            .insertReturning(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                             "IMPORTE, FP_ITEM_ID) VALUES (?, ?, ?, ?, 5, '2026-03-02', 250, ?)"_qs,
                             {account, paid, value, direction, item}, u"CTA_MOV_ID"_qs)
            .toInt();
    };
    const int moved = move(1, QVariant());
    // This movement has an FP_ITEM_ID where the first has null. It is the further account that
    // prCbteValores must leave out, so the expected list below holds one key instead of two.
    move(2, 1);
    // State 1, kept in the reconciliation row, is the movement's earlier state and reads back as
    // "Normal", while the movement itself stays in state 5.
    db().exec(u"INSERT INTO CBTE_BCO_CONCIL (CBTE_ID, CTA_MOV_ID, CTAMOV_EST_ID) VALUES (?, ?, 1)"_qs,
              {reconciliation, moved});

    ProviderEngine engine(db());
    // Here the voucher is a provider parameter, sent as a list of [name, value] pairs, and not a
    // condition in the envelope as in rowsWhere.
    const auto rows = [&](const QString& provider, int cbteId) {
        return decodePacket(engine
                                .getRecords(m_modules->find(u"rdmMDO"_qs).providers().find(provider), -1,
                                            Variant(VariantArray{Variant::arrayOf({u"CBTE_ID"_qs, cbteId})}),
                                            RequestEnvelope(Variant()))
                                .packet);
    };
    const DataPacket values = rows(u"prCbteValores"_qs, paid);
    EXPECT_EQ(ColumnTexts(values, u"CTA_MOV_ID"_qs), QStringList{QString::number(moved)});
    EXPECT_EQ(ColumnTexts(values, u"CTAMOV_ESTADO"_qs), QStringList{u"Conciliado provisorio"_qs});
    const DataPacket reconciled = rows(u"prCtasMovConcilView"_qs, reconciliation);
    EXPECT_EQ(ColumnTexts(reconciled, u"CTA_MOV_ID"_qs), QStringList{QString::number(moved)});
    // The parameter CBTE_ID was the reconciliation, but the column CBTE_ID is the voucher the
    // movement belongs to, so the two differ on purpose.
    EXPECT_EQ(ColumnTexts(reconciled, u"CBTE_ID"_qs), QStringList{QString::number(paid)});
    EXPECT_EQ(ColumnTexts(reconciled, u"CTAMOV_ESTADO_PREVIOUS"_qs), QStringList{u"Normal"_qs});
    EXPECT_EQ(ColumnTexts(reconciled, u"ImpCredito"_qs).constFirst().toDouble(), 250.0);
    EXPECT_EQ(ColumnTexts(reconciled, u"ImpDebito"_qs).constFirst().toDouble(), 0.0);
    // The paid voucher's movement was reconciled, yet the voucher made no reconciliation itself,
    // so asking by it gives no rows.
    EXPECT_TRUE(ColumnTexts(rows(u"prCtasMovConcilView"_qs, paid), u"CTA_MOV_ID"_qs).isEmpty());
}

// A value of the object's own, else the property's default only when the
// flag asks for it; the kinds keep their values apart.
TEST_P(RdmMDOTest, APropertyValueFallsBackToItsDefaultOnlyWithTheFlag)
{
    // The value belongs to kind 1, object 7, property 2. The case {6, 2, 7} below asks for the
    // same object and property under kind 6 and must not find it.
    db().exec(u"INSERT INTO BZO_PROP_VAL (BZO_ID, ID, BZOPROP_ID, VALOR) VALUES (1, 7, 2, 'Renuncia')"_qs);
    const struct
    {
        int kind, property, object;
        bool flag;
        QString expected;
    } cases[] = {
        {6, 18, 1, true, u"1"_qs},   // the definition's own value
        {6, 18, 1, false, u"1"_qs},
        {6, 18, 2, true, u"-1"_qs},  // none of its own: the default
        {6, 18, 2, false, QString()},
        {6, 99, 1, true, QString()}, // no such property
        {1, 2, 7, false, u"Renuncia"_qs},
        {6, 2, 7, true, QString()},  // a client's value is not a definition's
        {1, 2, 8, true, QString()},  // a property without default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.property << " " << c.object << " " << c.flag);
        const Variant value = call(u"rdmMDO"_qs, 3, {m_sessionId, c.kind, c.property, c.object, c.flag});
        // The reply is a string even when there is no value. QString() also compares equal to an
        // empty string, so the cases do not tell null from empty.
        EXPECT_EQ(value.type(), VarType::String);
        EXPECT_EQ(value.toString(), c.expected);
    }
}

TEST_P(RdmMDOTest, AnObjectsPropertiesComeByName)
{
    const auto values = [&](int kind, int object) {
        const DataPacket packet = decodePacket(call(u"rdmMDO"_qs, 4, {m_sessionId, kind, object}).toBytes());
        const RecordStore& store = packet.levels[0].store;
        QStringList rows;
        for (int row = 0; row < store.rowCount(); ++row)
            rows.append(store.value(row, store.indexOf(u"PROP_NAME"_qs)).toString() + u'='
                        + store.value(row, store.indexOf(u"VALOR"_qs)).toString());
        return rows;
    };
    // The list is compared in order, which tests the sorting too. An underscore goes before a
    // letter: GEN_ASI_ONLINE precedes GENERA_ASIENTO, the reverse of plain ASCII order.
    EXPECT_EQ(values(6, 4), (QStringList{u"COND_VTA_ID=1"_qs, u"CTATIPO_DEF_ID=301"_qs, u"GEN_ASI_ONLINE=S"_qs, u"GENERA_ASIENTO=S"_qs, u"IMPUT_DET=S"_qs, u"IMPUT_DTO_RGO=N"_qs,
                                         u"IMPUT_PARCIAL=S"_qs, u"IMPUT_VENCIDO=N"_qs, u"TIENE_VALORES=S"_qs,
                                         u"USA_TALONARIO=S"_qs}));
    EXPECT_EQ(values(6, 999), QStringList());
    db().exec(u"INSERT INTO BZO_PROP_VAL (BZO_ID, ID, BZOPROP_ID, VALOR) VALUES (1, 2, 2, 'Traslado')"_qs);
    EXPECT_EQ(values(1, 2), QStringList{u"MOTIVO_BAJA=Traslado"_qs});
}

// The agreement's active grid; none, or no such agreement, is -1.
TEST_P(RdmMDOTest, AnAgreementsGridIsItsActiveOne)
{
    // Call 11 takes the agreement's key, while the tests know agreements by number, so the number
    // is translated first. The 9999 below is passed directly as a key that does not exist.
    const auto agreement = [&](int number) {
        return db().scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = ?"_qs, {number}).toInt();
    };
    const int active = db().scalar(u"SELECT CONV_GRILLA_ID FROM CONV_GRILLA WHERE ACTIVO = 'S'"_qs).toInt();
    EXPECT_EQ(call(u"rdmMDO"_qs, 11, {m_sessionId, agreement(2)}).toInt(), active);
    EXPECT_EQ(call(u"rdmMDO"_qs, 11, {m_sessionId, agreement(1)}).toInt(), -1);
    EXPECT_EQ(call(u"rdmMDO"_qs, 11, {m_sessionId, 9999}).toInt(), -1);
    // With the grids still present but inactive, agreement 2 drops from its grid to -1, which
    // shows that the ACTIVO flag decides and not the mere existence of a grid.
    db().exec(u"UPDATE CONV_GRILLA SET ACTIVO = 'N'"_qs);
    EXPECT_EQ(call(u"rdmMDO"_qs, 11, {m_sessionId, agreement(2)}).toInt(), -1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RdmMDOTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDOTests
