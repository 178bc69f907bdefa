/*
 * Checks the rules for how a value passes from one state to another, through the providers of
 * module rdmMDG. One test sends an inserted row as a delta packet through ProviderEngine and then
 * looks for it in VAL_EST_EVOL; the other reads three providers with getRecords, decodes the
 * packets and compares columns by row position. Both draw the rule numbers they expect from the
 * database, so the seeded rules must already be there.
 */
#include "server/treasury/ValueRuleProviders.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "packet/ApplyResult.h"
#include "ProviderTestSupport.h"
#include "server/ProviderEngine.h"

namespace ValueRuleProvidersTests {

using namespace AppServerTestSupport;

using ValueRuleProvidersTest = ClerkSessionTest;

// Only administrators write the rules; a new one from the browser takes the
// next free number, and a change keeps it.
TEST_P(ValueRuleProvidersTest, AnAdministratorAddsARuleThatTakesTheNextNumber)
{
    const ServerModule& module = m_modules->find(u"rdmMDG"_qs);
    EXPECT_EQ(module.writeGroups(u"prValEstEvol"_qs), QList<int>{SysAdminGroup});
    const int admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    // Read before the update is applied, because the new row itself raises the maximum: with a
    // highest number of 40 the row must land on 41, while the same query afterwards would give 42.
    const int next = db().scalar(u"SELECT MAX(VALESTEVOL_ID) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    ProviderDelta delta(module.providers().find(u"prValEstEvol"_qs));
    // The row arrives with -1 as its key and must be stored under the next number; its final state
    // 3 is what the last check reads back under that number.
    delta.add(0, rsInserted,
              {{u"VALESTEVOL_ID"_qs, -1}, {u"VAL_TIPO_ID"_qs, 2}, {u"VALEST_INI_ID"_qs, 1}, {u"VALEST_FIN_ID"_qs, 3},
               {u"CTA_TIPO_ID"_qs, 101}, {u"CTAMOV_OPER_ID"_qs, 2}, {u"CTAMOV_EST_ID"_qs, 1}});
    ProviderEngine engine(db());
    const ApplyResult result =
        engine.applyUpdates(module.providers().find(u"prValEstEvol"_qs), delta.packet, -1, ApplyRequest{admin, Variant()});
    ASSERT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT VALEST_FIN_ID FROM VAL_EST_EVOL WHERE VALESTEVOL_ID = ?"_qs, {next}).toInt(), 3);
}

// The browser lists each rule with its names, the sections naming it, and the
// account types with their parents.
TEST_P(ValueRuleProvidersTest, TheRulesAreListedWithTheirNamesAndProcesses)
{
    const ServerModule& module = m_modules->find(u"rdmMDG"_qs);
    ProviderEngine engine(db());
    const auto read = [&](const QString& provider, const Variant& params, const Variant& conditions = Variant()) {
        return decodePacket(
            engine.getRecords(module.providers().find(provider), -1, params, RequestEnvelope(Variant(), conditions))
                .packet);
    };
    // Taking the rule from section 3 of process 30 avoids a fixed number; the join drops section
    // rows whose ID matches no rule.
    const int deposit = db().scalar(u"SELECT s.ID FROM PRCSECDEF s JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = s.ID "
                                    "WHERE s.PRC_ID = 30 AND s.PRCSEC_ID = 3"_qs)
                            .toInt();
    ASSERT_GT(deposit, 0);
    const DataPacket rules = read(u"prVw_ValEstEvol"_qs, Variant());
    // The position in this column picks out the same rule in the packet's other columns.
    const int row = ColumnTexts(rules, u"VALESTEVOL_ID"_qs).indexOf(QString::number(deposit));
    ASSERT_GE(row, 0);
    EXPECT_EQ(ColumnTexts(rules, u"VAL_TIPO"_qs).value(row) + u'/' + ColumnTexts(rules, u"VALEST_INI"_qs).value(row)
                  + u'/' + ColumnTexts(rules, u"VALEST_FIN"_qs).value(row) + u'/'
                  + ColumnTexts(rules, u"CTAMOV_OPERACION"_qs).value(row),
              u"Cheque de terceros/En cartera/Depositado/Egreso"_qs);
    const Variant sections = Variant::arrayOf({Condition(u"PRCSECDEF.PRCSEC_ID"_qs, 3, 1),
                                               Condition(u"PRCSECDEF.ID"_qs, deposit, 1)});
    EXPECT_EQ(ColumnTexts(read(u"prValEstEvolPrc"_qs, Variant(), sections), u"PROCESO"_qs),
              QStringList{u"Depósito bancario"_qs});
    const DataPacket types =
        read(u"prCtasTiposAll"_qs, Variant(VariantArray{Variant::arrayOf({u"USR_ID"_qs, 1})}));
    // If type 101 is not listed the index is -1, for which value() gives an empty text, so the
    // comparison fails instead of reading out of range.
    const int cashBox = ColumnTexts(types, u"CTA_TIPO_ID"_qs).indexOf(u"101"_qs);
    EXPECT_EQ(ColumnTexts(types, u"CTA_TIPO_PARENT"_qs).value(cashBox), u"Cajas"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, ValueRuleProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ValueRuleProvidersTests
