/*
 * Sends inserts, changes and deletions straight to the provider engine and checks which ones the
 * server refuses, with what message, and what it stores in place of the values sent. The helpers
 * build a ProviderDelta for a provider of rdmMDB, and apply() runs it and returns the first
 * error's text, or an empty string when it was saved. Changes and deletions first read the stored
 * row through the same provider, so the delta carries the values a client would have loaded.
 * Within a test the steps share one scratch database, and later expectations often rest on rows
 * saved earlier.
 */
#include "server/accounting/AccountingRules.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "server/AppServerModules.h"
#include "server/ProviderDecl.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/accounting/AccountingDemo.h"

namespace AccountingRulesTests {

using namespace AppServerTestSupport;
using Values = QList<QPair<QString, Variant>>;

// The accounting catalogues saved through rdmMDB's record providers as a
// client sends them, the dialogs' own checks skipped.
class AccountingRulesTest : public StorageTest
{
protected:
    // StorageTest::SetUp creates the scratch database, so db() can't be used before it. The
    // administrator's id is kept because apply() falls back on it when a test names no user.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = userId(u"admin"_qs);
    }

    int userId(const QString& name)
    {
        return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}).toInt();
    }

    const ProviderDecl& provider(const QString& name) const
    {
        return m_modules->find(u"rdmMDB"_qs).providers().find(name);
    }

    // The position in ProviderLevels is the level number that delta.add() takes for a detail row;
    // 0 is the provider's own rows. A name that isn't found gives -1, which must not reach add().
    int levelOf(const QString& providerName, const QString& detail) const
    {
        const QList<ProviderLevel> levels = ProviderLevels(provider(providerName));
        for (int level = 0; level < levels.size(); ++level)
            if (levels[level].provider->name == detail)
                return level;
        return -1;
    }

    // The first refusal of the apply, empty when it was saved.
    QString apply(const QString& providerName, const ProviderDelta& delta, int user = 0)
    {
        // User 0 stands for the administrator, so a test passes an id only when the rule depends
        // on who saves.
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(provider(providerName), delta.packet, -1,
                                                        ApplyRequest{user ? user : m_admin, Variant(), {}});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    QString insert(const QString& providerName, const Values& values, int user = 0)
    {
        ProviderDelta delta(provider(providerName));
        delta.add(0, rsInserted, values);
        return apply(providerName, delta, user);
    }

    // The row as the provider reads it under its key parameter.
    Values read(const QString& providerName, const QPair<QString, Variant>& key)
    {
        // Parameters travel as an array of [name, value] pairs, here a single pair. The first row
        // is taken unchecked, so the key must match a stored row.
        ProviderEngine engine(db());
        const Variant params = Variant::arrayOf({Variant::arrayOf({key.first, key.second})});
        const DataPacket packet = decodePacket(
            engine.getRecords(provider(providerName), -1, params, RequestEnvelope(Variant())).packet);
        const RecordStore& store = packet.levels.front().store;
        Values values;
        // Columns with a child level hold nested detail rows, not values, and are left out of the
        // delta built from this list.
        for (int column = 0; column < store.fieldCount(); ++column)
            if (store.field(column).childLevel < 0)
                values.append({store.field(column).name, store.value(RecordStore::RowId(0), column)});
        return values;
    }

    // The stored row under key, with changed over it.
    QString modify(const QString& providerName, const Values& key, const Values& changed, int user = 0)
    {
        // A change is a pair of rows, the original and then the modified one, equal but for the
        // fields in changed. Only the first key field is used, and a name in changed that the
        // provider doesn't return is ignored, so a misspelt column would send no change at all.
        ProviderDelta delta(provider(providerName));
        const Values original = read(providerName, key.front());
        Values modified = original;
        for (const auto& [name, value] : changed)
            for (auto& field : modified)
                if (field.first == name)
                    field.second = value;
        delta.add(0, rsOriginal, original);
        delta.add(0, rsModified, modified);
        return apply(providerName, delta, user);
    }

    QString remove(const QString& providerName, const Values& key)
    {
        ProviderDelta delta(provider(providerName));
        delta.add(0, rsDeleted, read(providerName, key.front()));
        return apply(providerName, delta);
    }

    int account(const QString& code, int chart = DemoAccounting::PlanGeneral)
    {
        return db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = ? AND CBL_CODCTA = ?"_qs, {chart, code}).toInt();
    }

    // A column name can't be bound as a parameter, so it is put into the text; only the code is
    // bound. The lookup is fixed to chart 1, as the same code may exist in another chart.
    QVariant stored(const QString& column, const QString& code)
    {
        return db().scalar(u"SELECT %1 FROM CBLS WHERE CBL_CODCTA = ? AND CBL_PLAN_ID = 1"_qs.arg(column), {code});
    }

    // Root 999, level 9 and RECIBE_ASIENTO "N" are wrong on purpose for the leaves: a test can
    // then tell values worked out by the server from values merely stored. An empty parentCode
    // sends a null PARENT_ID, which makes a level-1 account.
    Values newAccount(const QString& code, const QString& parentCode, const QString& active = u"S"_qs)
    {
        return {{u"CBL_ID"_qs, -1},
                {u"CBL_DSCR"_qs, u"Cuenta nueva"_qs},
                {u"CBL_CODCTA"_qs, code},
                {u"RECIBE_ASIENTO"_qs, u"N"_qs},
                {u"ACTIVA"_qs, active},
                {u"PARENT_ID"_qs, parentCode.isEmpty() ? Variant::null() : Variant(account(parentCode))},
                {u"ROOT_ID"_qs, 999},
                {u"NRO_NIVEL"_qs, 9},
                {u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral}};
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_admin = 0;
};

// The rules in the dialog's order, each refused by the server itself.
TEST_P(AccountingRulesTest, AnAccountIsSavedOnlyUnderTheChartsRules)
{
    // Written directly to the table, so that the parent is inactive before the cases below are
    // built.
    db().exec(u"UPDATE CBLS SET ACTIVA = 'N' WHERE CBL_CODCTA = '1.1.02.000' AND CBL_PLAN_ID = 1"_qs);
    // The parents' ids are looked up while this array is built, so a case can't hang its account
    // from one saved by an earlier case. The first case also repeats a code in use, yet expects
    // the parent's refusal: that rule comes before the one on duplicate codes.
    const struct
    {
        const char* what;
        Values row;
        QString refusal;
    } cases[] = {
        {"parent receives entries", newAccount(u"1.1.01.001"_qs, u"1.1.01.001"_qs),
         u"La cuenta padre recibe asientos. Por lo tanto, no puede tener cuentas descendientes."_qs},
        {"active under an inactive parent", newAccount(u"1.1.02.005"_qs, u"1.1.02.000"_qs),
         u"La cuenta no puede marcarse como Activa. La cuenta padre está Inactiva."_qs},
        {"inactive under an inactive parent", newAccount(u"1.1.02.006"_qs, u"1.1.02.000"_qs, u"N"_qs), {}},
        {"a code used by another account", newAccount(u"1.1.01.001"_qs, u"1.1.01.000"_qs),
         u"El código [1.1.01.001] ya ha sido asignado a otra cuenta."_qs},
        {"a code of fewer levels than the chart", newAccount(u"1.1.07"_qs, u"1.1.01.000"_qs),
         u"El código [1.1.07] no corresponde a los niveles del plan."_qs},
        {"a segment of letters", newAccount(u"1.1.01.ab3"_qs, u"1.1.01.000"_qs),
         u"El código [1.1.01.ab3] no corresponde a los niveles del plan."_qs},
        {"a new leaf", newAccount(u"1.1.01.004"_qs, u"1.1.01.000"_qs), {}},
        {"a new level-1 account", newAccount(u"6.0.00.000"_qs, {}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(insert(u"prCbl"_qs, c.row), c.refusal);
    }
    // Level and root follow the parent, and the deepest level takes entries,
    // whatever the client sent.
    EXPECT_EQ(stored(u"NRO_NIVEL"_qs, u"1.1.01.004"_qs).toInt(), 4);
    EXPECT_EQ(stored(u"ROOT_ID"_qs, u"1.1.01.004"_qs).toInt(), account(u"1.0.00.000"_qs));
    EXPECT_EQ(stored(u"RECIBE_ASIENTO"_qs, u"1.1.01.004"_qs).toString(), u"S");
    EXPECT_TRUE(stored(u"PARENT_ID"_qs, u"6.0.00.000"_qs).isNull());
    // An account without a parent is its own root, under the key it was finally given and not the
    // -1 it was sent with.
    EXPECT_EQ(stored(u"ROOT_ID"_qs, u"6.0.00.000"_qs).toInt(), account(u"6.0.00.000"_qs));
    EXPECT_EQ(stored(u"NRO_NIVEL"_qs, u"6.0.00.000"_qs).toInt(), 1);
}

TEST_P(AccountingRulesTest, AnAccountKeepsItsChartItsEntriesAndOnlyLeavesWithoutEntriesGo)
{
    // The id is taken once, since the steps below rename the account but it stays the same row.
    const int cash = account(u"1.1.01.001"_qs);
    const Values key{{u"CBL_ID"_qs, cash}};
    EXPECT_EQ(modify(u"prCbl"_qs, key, {{u"CBL_PLAN_ID"_qs, DemoAccounting::PlanSimplificado}}),
              u"La cuenta no puede cambiar de plan de cuentas."_qs);
    // Caja lies on the deepest level: it keeps receiving entries.
    EXPECT_EQ(modify(u"prCbl"_qs, key, {{u"RECIBE_ASIENTO"_qs, u"N"_qs}}), QString());
    EXPECT_EQ(stored(u"RECIBE_ASIENTO"_qs, u"1.1.01.001"_qs).toString(), u"S");
    EXPECT_EQ(modify(u"prCbl"_qs, key, {{u"CBL_DSCR"_qs, u"Caja central"_qs}}), QString());
    // The message quotes the name saved just before, which also shows that the rename was stored.
    EXPECT_EQ(remove(u"prCbl"_qs, key),
              u"La Cuenta [Caja central] tiene asientos asociados o no es hoja. Por lo tanto, no puede eliminarse."_qs);
    EXPECT_NE(remove(u"prCbl"_qs, {{u"CBL_ID"_qs, account(u"1.1.01.000"_qs)}}), QString());
    EXPECT_EQ(remove(u"prCbl"_qs, {{u"CBL_ID"_qs, account(u"5.1.01.001"_qs)}}), QString());
}

// The inventory query is SQL the server runs: only an administrator writes it.
TEST_P(AccountingRulesTest, OnlyAnAdministratorSavesAnAccountsSql)
{
    const Values key{{u"CBL_ID"_qs, account(u"1.1.01.001"_qs)}};
    const Values sql{{u"SQL_TEXT"_qs, u"SELECT 1 AS ID"_qs}};
    // The same change is sent twice, first by contador and then by the administrator. The null
    // check in between proves that the refused one left nothing behind.
    EXPECT_EQ(modify(u"prCbl"_qs, key, sql, userId(u"contador"_qs)),
              u"Solo un administrador puede guardar la consulta SQL de una cuenta contable."_qs);
    EXPECT_TRUE(stored(u"SQL_TEXT"_qs, u"1.1.01.001"_qs).isNull());
    EXPECT_EQ(modify(u"prCbl"_qs, key, sql), QString());
    // Other changes of the account by the same clerk leave the SQL alone.
    EXPECT_EQ(modify(u"prCbl"_qs, key, {{u"CBL_COD_EXT"_qs, u"X1"_qs}}, userId(u"contador"_qs)), QString());
}

TEST_P(AccountingRulesTest, AChartsLevelsAreCorrelativeAndFrozenOnceInUse)
{
    // A result of 0 would be the chart's header and -1 a missing detail; either would make the
    // rows added below meaningless.
    const int levels = levelOf(u"prCblPlan"_qs, u"qrCblPlanDet"_qs);
    ASSERT_GT(levels, 0);
    // Saves a new chart with one detail row per number, in the order given. The separator is sent
    // as "-" so that the stored "." can only come from the server.
    const auto chart = [&](QList<int> numbers) {
        ProviderDelta delta(provider(u"prCblPlan"_qs));
        const auto header = delta.add(0, rsInserted,
                                      {{u"CBL_PLAN_ID"_qs, -1}, {u"CBL_PLAN"_qs, u"Plan nuevo"_qs},
                                       {u"CBL_CODCTA_EDIT"_qs, u"N"_qs}, {u"DEFECTO"_qs, u"N"_qs}});
        // New details take temporary keys counting down, -1, -2, -3, so that they stay distinct
        // within the delta; the header row passed to add() ties them to their chart.
        int key = -1;
        for (const int number : numbers)
            delta.add(levels, rsInserted,
                      {{u"CBL_PLAN_DET_ID"_qs, key--}, {u"CBL_PLAN_ID"_qs, -1}, {u"NIVEL"_qs, number},
                       {u"DIGITO"_qs, 2}, {u"SEPARADOR"_qs, u"-"_qs}},
                      header);
        return apply(u"prCblPlan"_qs, delta);
    };
    const QString correlative = u"Error en la configuración. La columna Nivel debe tener valores correlativos."_qs;
    // 1, 2, 4 lacks level 3 and is refused, while 2, 1, 3 is saved below: the numbers must be
    // without gaps, but the rows may come in any order.
    EXPECT_EQ(chart({1, 2, 4}), correlative);
    EXPECT_EQ(chart({}), u"No ha ingresado ninguna configuración para el Plan."_qs);
    EXPECT_EQ(chart({2, 1, 3}), QString());
    // Nothing of a refused chart stays; the separator is always ".".
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBL_PLANES WHERE CBL_PLAN = 'Plan nuevo'"_qs).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBL_PLANES_DET WHERE SEPARADOR <> '.'"_qs).toInt(), 0);

    // Adds a level to a chart that already has accounts. Its codes, such as 1.02.015, have three
    // levels, so 4 is the next number and the refusal can't be about a gap.
    ProviderDelta frozen(provider(u"prCblPlan"_qs));
    const auto header = frozen.add(0, rsUnmodified, {{u"CBL_PLAN_ID"_qs, DemoAccounting::PlanSimplificado}});
    // The header itself doesn't change; the added flag marks it as a row whose details do.
    frozen.packet.levels[0].rowStates[header] = quint8(rsUnmodified | rsDetailUpdates);
    frozen.add(levels, rsInserted,
               {{u"CBL_PLAN_DET_ID"_qs, -1}, {u"CBL_PLAN_ID"_qs, DemoAccounting::PlanSimplificado}, {u"NIVEL"_qs, 4},
                {u"DIGITO"_qs, 2}, {u"SEPARADOR"_qs, u"."_qs}},
               header);
    EXPECT_EQ(apply(u"prCblPlan"_qs, frozen),
              u"El plan de cuentas está en uso. Por lo tanto, sus niveles no pueden modificarse."_qs);
    EXPECT_EQ(remove(u"prCblPlan"_qs, {{u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral}}),
              u"El Plan de Cuenta [Plan de cuentas general] está marcado como Predeterminado. Por lo tanto, no puede "
              "eliminarse."_qs);
}

// The codes a new account is proposed from: the last one under the parent,
// read by the index on parent and code.
TEST_P(AccountingRulesTest, TheLastCodeUnderAParentIsTheHighestOfItsChildren)
{
    EXPECT_EQ(insert(u"prCbl"_qs, {{u"CBL_ID"_qs, -1}, {u"CBL_DSCR"_qs, u"Otros créditos"_qs},
                                   {u"CBL_CODCTA"_qs, u"1.02.015"_qs}, {u"RECIBE_ASIENTO"_qs, u"S"_qs},
                                   {u"ACTIVA"_qs, u"S"_qs}, {u"PARENT_ID"_qs, account(u"1.02.000"_qs, 2)},
                                   {u"CBL_PLAN_ID"_qs, DemoAccounting::PlanSimplificado}}),
              QString());
    ProviderEngine engine(db());
    // The login must come first: the session id it returns is the first argument of the later
    // calls, and they run on this same session object.
    ConnectionSession session;
    VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
    CallContext loginContext{db(), session, *m_modules, login};
    const QString sid = m_modules->find(u"rdmMain"_qs).call(1, loginContext)[0].toString();
    const auto last = [&](const QString& parent, int chart) {
        VariantArray arguments{sid, parent, chart};
        CallContext context{db(), session, *m_modules, arguments};
        return m_modules->find(u"rdmMDB"_qs).call(5, context).toString();
    };
    // The highest child is the account inserted above. A parent without children gives an empty
    // string, and an empty parent asks for the level-1 accounts, where 1.00.000 is the last.
    EXPECT_EQ(last(u"1.02.000"_qs, DemoAccounting::PlanSimplificado), u"1.02.015");
    EXPECT_EQ(last(u"1.01.001"_qs, DemoAccounting::PlanSimplificado), QString());
    EXPECT_EQ(last(QString(), DemoAccounting::PlanSimplificado), u"1.00.000");
}

class FiscalYearRulesTest : public AccountingRulesTest
{
protected:
    // A new year on the general chart with a rounding tolerance of zero; the cases differ in
    // number, dates and state only.
    Values year(int number, TDateTime start, TDateTime end, int state)
    {
        return {{u"CBL_EJER_ID"_qs, -1},
                {u"NRO_EJERCICIO"_qs, number},
                {u"CBL_EJER_DSCR"_qs, u"Ejercicio %1"_qs.arg(number)},
                {u"FEC_INI"_qs, start},
                {u"FEC_FIN"_qs, end},
                {u"CBL_EJER_EST_ID"_qs, state},
                {u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral},
                {u"ROUND_ERROR_TOLER"_qs, Currency()}};
    }

    // The year 2026 with one more sub-period.
    QString addSubPeriod(TDateTime start, TDateTime end)
    {
        // The year goes along as an unmodified header carrying just its key, flagged for detail
        // changes, so the sub-period is the only row to save.
        const int periods = levelOf(u"prCblEjercicio"_qs, u"qrCblEjercicioDet"_qs);
        ProviderDelta delta(provider(u"prCblEjercicio"_qs));
        const auto header = delta.add(0, rsUnmodified, {{u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual}});
        delta.packet.levels[0].rowStates[header] = quint8(rsUnmodified | rsDetailUpdates);
        delta.add(periods, rsInserted,
                  {{u"CBL_EJER_DET_ID"_qs, -1}, {u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual},
                   {u"FEC_INI_DET"_qs, start}, {u"FEC_FIN_DET"_qs, end}, {u"IS_CLOSED"_qs, u"S"_qs}},
                  header);
        return apply(u"prCblEjercicio"_qs, delta);
    }
};

TEST_P(FiscalYearRulesTest, StatesOneAndTwoBelongToOneYearAndStateZeroSkipsTheOverlap)
{
    const auto day = TDateTime::encodeDate;
    // 2026 holds the opening entry: its dates and chart stay.
    EXPECT_EQ(modify(u"prCblEjercicio"_qs, {{u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual}},
                     {{u"FEC_FIN"_qs, day(2026, 11, 30)}}),
              u"El ejercicio contable tiene asientos. Por lo tanto, no pueden cambiarse sus fechas ni su plan de "
              "cuentas."_qs);
    // State 0 is added to the catalogue first, for the case below that saves a year with it.
    db().exec(u"INSERT INTO CBL_EJER_ESTADOS (CBL_EJER_EST_ID, CBL_EJER_ESTADO) VALUES (0, 'Sin estado')"_qs);
    // The years 2028 and 2030 have the same dates, 1/6/2026 to 31/5/2027, which share June to
    // December with 2026. Only the state differs: 3 is refused for the overlap and 0 is saved. The
    // case of 2027 overlaps nothing, so its refusal comes from state 2 alone.
    const struct
    {
        const char* what;
        Values row;
        QString refusal;
    } cases[] = {
        {"a second current year", year(2027, day(2027, 1, 1), day(2027, 12, 31), 2),
         u"No puede guardar. Ya existe otro ejercicio contable cuyo estado es [Actual]"_qs},
        {"a range inside another year's", year(2028, day(2026, 6, 1), day(2027, 5, 31), 3),
         u"El rango de fechas se superpone con el de otro ejercicio contable."_qs},
        {"an inverted range", year(2029, day(2029, 12, 31), day(2029, 1, 1), 3),
         u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs},
        {"state 0 over another year's range", year(2030, day(2026, 6, 1), day(2027, 5, 31), 0), {}},
        {"a closed year of its own", year(2031, day(2031, 1, 1), day(2031, 12, 31), 3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(insert(u"prCblEjercicio"_qs, c.row), c.refusal);
    }
}

// The demo's 2026 has monthly sub-periods through 31/12.
TEST_P(FiscalYearRulesTest, SubPeriodsShareNoDay)
{
    const auto day = TDateTime::encodeDate;
    // Without December's sub-period the days from 1/12 are free, which leaves room for the one
    // range that must be accepted.
    db().exec(u"DELETE FROM CBL_EJERCICIOS_DET WHERE CBL_EJER_ID = ? AND FEC_INI_DET >= '2026-12-01'"_qs,
              {DemoAccounting::EjercicioActual});
    const QString overlap = u"El rango de fechas ingresado se superpone con el de otro subperíodo."_qs;
    // The range shares just 30/11 with November's sub-period, and that single day is enough.
    EXPECT_EQ(addSubPeriod(day(2026, 11, 30), day(2026, 12, 31)), overlap);
    EXPECT_EQ(addSubPeriod(day(2026, 12, 2), day(2027, 1, 31)),
              u"Las fechas ingresadas están fuera del rango de fechas del ejercicio contable."_qs);
    EXPECT_EQ(addSubPeriod(day(2026, 12, 1), day(2026, 12, 31)), QString());
    // December has been saved by the line before, so its last day is taken: both ends of a
    // sub-period count as part of it.
    EXPECT_EQ(addSubPeriod(day(2026, 12, 31), day(2026, 12, 31)), overlap);
}

TEST_P(AccountingRulesTest, AModelWithLinesStaysAndAnAssignmentIsNeverRepeated)
{
    EXPECT_EQ(remove(u"prCblModelo"_qs, {{u"CBL_MODEL_ID"_qs, 1}}),
              u"El detalle del modelo posee registros. Acción cancelada"_qs);

    const int article = db().scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt();
    // Matches an assignment the demo already has for this article, so saving it again must fail.
    // The changes below address these fields by position, 3 for CBL_OPER_ID, 4 for CBL_ID and 5
    // for CBL_DEVENG_TIPO_ID, so their order here must not change.
    const Values sales{{u"CBL_BZO_ID"_qs, -1},
                       {u"BZO_ID"_qs, DemoAccounting::ArticlesKind},
                       {u"ID"_qs, article},
                       {u"CBL_OPER_ID"_qs, 1},
                       {u"CBL_ID"_qs, account(QString::fromUtf16(DemoAccounting::SalesAccount))},
                       {u"CBL_DEVENG_TIPO_ID"_qs, 1},
                       {u"CBL_MOVOPER_ID"_qs, 2}};
    EXPECT_EQ(insert(u"prCblBzo"_qs, sales), u"La configuración ya ha sido asignada para este objeto de negocio."_qs);
    Values other = sales;
    other[4].second = account(u"1.1.01.001"_qs);
    // Only the account differs from the refused row, so the account is part of what makes an
    // assignment a repetition.
    EXPECT_EQ(insert(u"prCblBzoAsign"_qs, other), QString());
    // Operation 1 books no accrual: its type and side are not kept.
    EXPECT_TRUE(db().scalar(u"SELECT CBL_MOVOPER_ID FROM CBL_BZO WHERE CBL_ID = ? AND ID = ?"_qs,
                            {account(u"1.1.01.001"_qs), article})
                    .isNull());
    // Operation 3 with a null accrual type: unlike operation 1, it can't be saved without one.
    Values accrual = other;
    accrual[3].second = 3;
    accrual[5].second = Variant::null();
    EXPECT_EQ(insert(u"prCblBzo"_qs, accrual), u"Debe seleccionar un tipo de devengamiento para esta operación."_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountingRulesTest, testing::ValuesIn(TestBackends()), BackendName);
// The derived fixture inherits the helpers, not the tests: those written for AccountingRulesTest
// run under that suite alone, so each fixture needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(Backends, FiscalYearRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AccountingRulesTests
