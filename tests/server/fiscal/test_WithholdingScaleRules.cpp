#include "server/fiscal/WithholdingScaleRules.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace WithholdingScaleRulesTests {

using namespace AppServerTestSupport;

// Scales saved through "prRetEscala", as the scale dialog sends them. The
// demo's income-tax type (1) has its scale for 2026; the VAT type (2) none.
class WithholdingScaleRulesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    }

    const ProviderDecl& scales() const { return m_modules->find(u"rdmMDA"_qs).providers().find(u"prRetEscala"_qs); }

    // The first refusal's text; empty when saved.
    QString save(const ProviderDelta& delta)
    {
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(scales(), delta.packet, -1, ApplyRequest{m_admin, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    // A new scale of the type over the year, with its brackets "from-to".
    ProviderDelta newScale(int type, int year, const QStringList& brackets)
    {
        ProviderDelta delta(scales());
        const auto scale = delta.add(0, rsInserted,
                                     {{u"RET_ESCALA_ID"_qs, -1}, {u"RET_TIPO_ID"_qs, type},
                                      {u"DESCRIPCION"_qs, u"Escala %1"_qs.arg(year)},
                                      {u"FEC_INI"_qs, TDateTime::encodeDate(year, 1, 1)},
                                      {u"FEC_FIN"_qs, TDateTime::encodeDate(year, 12, 31)}});
        int key = 0;
        for (const QString& bracket : brackets)
            delta.add(1, rsInserted,
                      {{u"RET_ESC_DET_ID"_qs, --key}, {u"RET_ESCALA_ID"_qs, -1},
                       {u"IMP_DESDE"_qs, Currency::parse(bracket.section(u'-', 0, 0))},
                       {u"IMP_HASTA"_qs, Currency::parse(bracket.section(u'-', 1, 1))},
                       {u"MONTO_RET"_qs, Currency()}, {u"PORC_ADIC"_qs, Currency()}, {u"MONTO_EXCED"_qs, Currency()}},
                      scale);
        return delta;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_admin = 0;
};

// What the scale and bracket dialogs refuse, the server refuses: no bracket,
// brackets sharing an amount, a gap under a strict type, a period another
// scale of the type covers. A flexible type takes the gap the clerk accepted.
TEST_P(WithholdingScaleRulesTest, AScaleIsRefusedAsItsDialogsRefuseIt)
{
    db().exec(u"UPDATE RET_TIPOS SET ESC_TRAMOS_CTRL = 'F' WHERE RET_TIPO_ID = 3"_qs);
    struct Case
    {
        const char* name;
        int type;
        int year;
        QStringList brackets;
        QString refusal;
    };
    const QList<Case> cases{
        {"contiguous brackets", 2, 2030, {u"0-1000"_qs, u"1000.01-5000"_qs}, {}},
        {"no bracket", 2, 2031, {}, u"Debe cargar al menos un tramo a la escala"_qs},
        {"a shared amount", 2, 2032, {u"0-1000"_qs, u"1000-2000"_qs},
         u"El tramo ingresado (0,00 - 1.000,00) se superpone con el siguiente:\r\n- Monto desde: 1.000,00\r\n"
         "- Monto hasta: 2.000,00"_qs},
        {"a gap, strict", 2, 2033, {u"0-1000"_qs, u"1000.02-5000"_qs},
         u"La escala presenta saltos entre tramos.\r\nPrimer salto (0,02) detectado entre:\r\n"
         "- Monto hasta (anterior): 1.000,00\r\n- Monto desde (siguiente): 1.000,02"_qs},
        {"a gap, flexible", 3, 2033, {u"0-1000"_qs, u"1000.02-5000"_qs}, {}},
        {"another scale's period", 1, 2026, {u"0-1000"_qs},
         u"El período ingresado (01/01/2026 - 31/12/2026) se superpone total o parcialmente con el de otra escala de "
         "este tipo."_qs},
    };
    for (const Case& c : cases) {
        const int before = db().scalar(u"SELECT COUNT(*) FROM RET_ESCALAS"_qs).toInt();
        EXPECT_EQ(save(newScale(c.type, c.year, c.brackets)), c.refusal) << c.name;
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM RET_ESCALAS"_qs).toInt(), before + (c.refusal.isEmpty() ? 1 : 0))
            << c.name;
    }

    // A change to the demo scale's description alone asks nothing of its brackets.
    const Values stored = StoredValues(db(), scales(), u"RET_ESCALA_ID"_qs, 1);
    Values changed = stored;
    for (auto& [field, value] : changed)
        if (field == u"DESCRIPCION")
            value = Variant(u"Escala de Ganancias 2026 (RG 830)"_qs);
    ProviderDelta description(scales());
    description.add(0, rsOriginal, stored);
    description.add(0, rsModified, changed);
    EXPECT_EQ(save(description), QString());
}

// Each bracket of the demo's income-tax scale saved again, as the bracket
// dialog posts it, is taken: its brackets meet without sharing an amount, on
// a new database and on one made when they shared their ends.
TEST_P(WithholdingScaleRulesTest, TheDemoScalesBracketsAreSavedAgain)
{
    const auto saveEachBracket = [&] {
        const Values scale = StoredValues(db(), scales(), u"RET_ESCALA_ID"_qs, 1);
        QList<qint64> brackets;
        db().select(u"SELECT RET_ESC_DET_ID FROM RET_ESCALA_DET WHERE RET_ESCALA_ID = 1 ORDER BY RET_ESC_DET_ID"_qs, {},
                    [&](const QSqlQuery& row) { brackets.append(row.value(0).toLongLong()); });
        QStringList refusals;
        for (const qint64 id : brackets) {
            const ProviderDecl& detail = *scales().details.front().provider;
            const Values bracket = StoredValues(db(), detail, u"RET_ESC_DET_ID"_qs, id);
            ProviderDelta delta(scales());
            const auto master = delta.add(0, rsDetailUpdates, scale);
            delta.add(1, rsOriginal, bracket, master);
            delta.add(1, rsModified, bracket, master);
            refusals.append(save(delta));
        }
        return refusals;
    };
    EXPECT_EQ(saveEachBracket(), (QStringList{QString(), QString(), QString()}));
    db().exec(u"UPDATE RET_ESCALA_DET SET IMP_DESDE = IMP_DESDE - 0.01 WHERE RET_ESCALA_ID = 1 AND IMP_DESDE > 0"_qs);
    EXPECT_NE(saveEachBracket().join(QString()), QString());
    db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = 'payment_order'"_qs);
    MigrateCore(db());
    EXPECT_EQ(saveEachBracket(), (QStringList{QString(), QString(), QString()}));
}

INSTANTIATE_TEST_SUITE_P(Backends, WithholdingScaleRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace WithholdingScaleRulesTests
