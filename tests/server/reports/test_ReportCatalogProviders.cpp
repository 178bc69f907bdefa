/*
 * Checks that saving a report's template assignments cannot leave it with two default templates.
 * The fixture migrates a database, adds a spare template and finds report 2's stored default;
 * save() then builds the delta a client would send and runs it through ProviderEngine, and
 * defaults() reads back what the table holds. Both saves in the test work on the same database, so
 * the second relies on the first having changed nothing.
 */
#include "server/reports/ReportCatalogProviders.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

#include <gtest/gtest.h>

namespace ReportCatalogProvidersTests {

using namespace AppServerTestSupport;

constexpr int MemberList = 2;

class ReportCatalogProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        db().exec(u"INSERT INTO REP_TPL (TPL_NOMBRE) VALUES ('Socios en dos columnas')"_qs);
        // The row just inserted has the highest id, so MAX finds the new template.
        second = db().scalar(u"SELECT MAX(REP_TPL_ID) FROM REP_TPL"_qs).toInt();
        stored = db().scalar(u"SELECT REP_SYS_TPL_ID FROM REP_SYS_TPL WHERE REP_SYS_ID = ? AND DEFECTO = 'S'"_qs,
                             {MemberList})
                     .toInt();
    }

    // The declaration is reached through m_modules, which therefore has to outlive every use of
    // the returned reference.
    const ProviderDecl& report() { return m_modules->find(u"rdmMDR"_qs).providers().find(u"prRepSys"_qs); }

    // Report 2 saved with a new assignment of the second template marked
    // newDefault, and its stored default set to storedDefault; the refusal's
    // text, empty when saved.
    QString save(const QString& newDefault, const QString& storedDefault)
    {
        ProviderDelta delta(report());
        const auto master = delta.add(0, rsUnmodified, StoredValues(db(), report(), u"REP_SYS_ID"_qs, MemberList));
        // The report's own row does not change; the added flag marks it as the parent of changed
        // detail rows.
        delta.packet.levels[0].rowStates[master] = quint8(rsUnmodified | rsDetailUpdates);
        if (storedDefault != u"S") {
            // Level 1 of the packet is taken to be the report's first detail, so the assignments
            // have to stay first in its declaration.
            const ProviderDecl& assignments = *report().details.front().provider;
            const Values original = StoredValues(db(), assignments, u"REP_SYS_TPL_ID"_qs, stored);
            Values changed = original;
            for (auto& [name, value] : changed)
                if (name == u"DEFECTO")
                    value = storedDefault;
            // An edit travels as two rows, the original values followed by the modified ones, both
            // under the same master; here they differ only in DEFECTO.
            delta.add(1, rsOriginal, original, master);
            delta.add(1, rsModified, changed, master);
        }
        // The key -1 is a placeholder for a row that has no stored id yet.
        delta.add(1, rsInserted,
                  {{u"REP_SYS_TPL_ID"_qs, -1}, {u"REP_SYS_ID"_qs, MemberList}, {u"REP_TPL_ID"_qs, second},
                   {u"DEFECTO"_qs, newDefault}},
                  master);
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(report(), delta.packet, 0, ApplyRequest{1, Variant()});
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }

    QString defaults()
    {
        QStringList rows;
        db().select(u"SELECT REP_TPL_ID, DEFECTO FROM REP_SYS_TPL WHERE REP_SYS_ID = ? ORDER BY REP_SYS_TPL_ID"_qs,
                    {MemberList}, [&rows](const QSqlQuery& row) {
                        rows.append(u"%1:%2"_qs.arg(row.value(0).toInt()).arg(row.value(1).toString()));
                    });
        return rows.join(u' ');
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int second = 0;
    int stored = 0;
};

// A book prints each of its reports through the report's one default
// template: a save that leaves two is refused whole, one that moves the
// default from one template to another stands.
TEST_P(ReportCatalogProvidersTest, AReportKeepsOneDefaultTemplate)
{
    const QString before = defaults();
    const int first = db().scalar(u"SELECT REP_TPL_ID FROM REP_SYS_TPL WHERE REP_SYS_TPL_ID = ?"_qs, {stored}).toInt();
    EXPECT_EQ(save(u"S"_qs, u"S"_qs), u"El reporte no puede tener más de una plantilla predeterminada."_qs);
    // The refused save also carried a valid insert, so equal text before and after shows that no
    // part of it was kept.
    EXPECT_EQ(defaults(), before);
    EXPECT_EQ(save(u"S"_qs, u"N"_qs), QString());
    // The first assignment goes from S to N while the new one arrives as S, so one default
    // remains. Rows are ordered by assignment id, which puts the new one last.
    EXPECT_EQ(defaults(), u"%1:N %2:S"_qs.arg(first).arg(second));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportCatalogProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ReportCatalogProvidersTests
