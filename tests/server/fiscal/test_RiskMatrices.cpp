#include "server/fiscal/RiskMatrixCalls.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"

namespace RiskMatricesTests {

using namespace AppServerTestSupport;

// The demo's matrix 1: four classifications of three options each; levels
// 4-6 low (1), 6.01-10 medium (2), 10.01-17 high (3).
class RiskMatricesTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        m_member = db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
        ASSERT_GT(m_member, 0);
    }

    DataPacket read(const QString& module, const QString& provider, const QStringList& names,
                    const VariantArray& values)
    {
        VariantArray params;
        for (int i = 0; i < names.size(); ++i)
            params.append(Variant::arrayOf({names[i], values[i]}));
        ProviderEngine engine(db());
        return decodePacket(engine
                                .getRecords(m_modules->find(module).providers().find(provider), -1, Variant(params),
                                            RequestEnvelope(Variant()))
                                .packet);
    }

    DataPacket options(int stored)
    {
        return read(u"rdmMDP"_qs, u"prCliUifMatriz"_qs, {u"CLI_ID"_qs, u"UIF_MATRIZ_ID"_qs, u"CLI_MATRIZ_ID"_qs},
                    {m_member, 1, stored});
    }

    // The member's options of matrix 1 as the dialog gets them, with the
    // options named ticked; the packet the dialog sends.
    Variant ticked(const QList<int>& chosen)
    {
        DataPacket rows = options(-1);
        RecordStore& store = rows.levels[0].store;
        const int id = store.indexOf(u"UIF_FAC_RIESGO_ID"_qs);
        const int selected = store.indexOf(u"SELEC"_qs);
        for (int r = 0; r < store.rowCount(); ++r) {
            const auto row = RecordStore::RowId(r);
            store.setValue(row, selected,
                           Variant(chosen.contains(store.value(row, id).toInt()) ? u"S"_qs : u"N"_qs));
        }
        return Variant(encodePacket(rows));
    }

    Variant save(const QList<int>& options, const Variant& level, const Variant& date)
    {
        return callInSession(u"rdmMDP"_qs, 19,
                             {m_member, 1, level, 0.0, date, u"Entrevista en sede"_qs, ticked(options)});
    }

    QString refusal(const QList<int>& options, const Variant& level, const Variant& date)
    {
        try {
            save(options, level, date);
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }

    int stored() { return db().scalar(u"SELECT COUNT(*) FROM CLI_UIF_MATRIZ"_qs).toInt(); }

    static Variant day(int year, int month, int d) { return Variant(TDateTime::encodeDate(year, month, d)); }

    int m_member = 0;
};

// The level is the server's: the bounds hold both ends, and between two
// levels' bounds there is none.
TEST_P(RiskMatricesTest, TheLevelOfAScoreAndTheOptionsAMatrixAsks)
{
    const struct
    {
        double score;
        int level;
    } cases[] = {{3.99, 0}, {4, 1}, {6, 1}, {6.005, 0}, {6.01, 2}, {10, 2}, {17, 3}, {17.01, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(callInSession(u"rdmMDP"_qs, 17, {1, c.score}).toInt(), c.level) << c.score;
    EXPECT_EQ(callInSession(u"rdmMDP"_qs, 18, {1}).toInt(), 4);
    EXPECT_EQ(callInSession(u"rdmMDP"_qs, 18, {99}).toInt(), 0);
}

// What the dialog checks, a recording client that skips it finds refused
// by the server with the same words, and nothing is stored.
TEST_P(RiskMatricesTest, ASaveThatSkipsTheDialogsChecksIsRefusedWhole)
{
    const Variant today = Variant(TDateTime::today());
    const struct
    {
        const char* name;
        QList<int> options;
        Variant level;
        Variant date;
        QString refusal;
    } cases[] = {
        {"three of four", {1, 4, 7}, 1, today,
         u"El total de opciones seleccionadas [3] no coincide con la cantidad de opciones requeridas [4]."_qs},
        {"two of one classification", {1, 2, 4, 7}, 1, today,
         u"Se eligió más de una opción de una misma clasificación."_qs},
        {"a level the score does not give", {1, 4, 7, 10}, 3, today,
         u"El nivel de riesgo enviado no corresponde al puntaje de las opciones elegidas (4,00)."_qs},
        {"no date", {1, 4, 7, 10}, 1, Variant::null(),
         u"Debe ingresar una fecha válida para guardar la matriz / perfil."_qs},
        {"a date after today", {1, 4, 7, 10}, 1, Variant(TDateTime::today().addDays(1)),
         u"La fecha de la matriz/perfil no puede ser mayor a la fecha actual."_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.options, c.level, c.date), c.refusal) << c.name;
    // Scores 5 + 4 + 3 + 3 = 15 fall in no level of a matrix whose levels stop at 10.
    db().exec(u"DELETE FROM UIF_MATRIZ_NIVEL_RGO WHERE UIF_NIVEL_RIESGO_ID = 3"_qs);
    EXPECT_EQ(refusal({3, 6, 9, 12}, 3, today),
              u"La información seleccionada no es suficiente para determinar el nivel de riesgo."_qs);
    EXPECT_EQ(stored(), 0);
}

// A second matrix leaves the first one stored but no longer in force, and
// the options reopened from the stored one come ticked as they were.
TEST_P(RiskMatricesTest, ASecondMatrixIsTheOnlyOneInForce)
{
    const qint64 first = save({1, 4, 7, 10}, 1, day(2026, 1, 10)).toInt64();
    const qint64 second = save({3, 5, 9, 12}, 3, Variant(TDateTime::today())).toInt64();
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(db().scalar(u"SELECT VIGENTE FROM CLI_UIF_MATRIZ WHERE CLI_MATRIZ_ID = ?"_qs, {first}).toString(), u"N");
    EXPECT_EQ(db().scalar(u"SELECT VIGENTE FROM CLI_UIF_MATRIZ WHERE CLI_MATRIZ_ID = ?"_qs, {second}).toString(), u"S");
    EXPECT_EQ(db().scalar(u"SELECT CAST(PUNTAJE_TOT AS INTEGER) FROM CLI_UIF_MATRIZ WHERE CLI_MATRIZ_ID = ?"_qs,
                          {second})
                  .toInt(),
              5 + 2 + 3 + 3);
    EXPECT_EQ(db().scalar(u"SELECT FEC_VENC FROM CLI_UIF_MATRIZ WHERE CLI_MATRIZ_ID = ?"_qs, {first}).toDate(),
              QDate(2027, 1, 10));

    // A new matrix for the member shows the one in force beside every option.
    const DataPacket fresh = options(-1);
    EXPECT_EQ(ColumnTexts(fresh, u"CLI_MATRIZ_ID"_qs).value(0), QString::number(second));
    EXPECT_FALSE(ColumnTexts(fresh, u"SELEC"_qs).contains(u"S"_qs));

    const DataPacket view = read(u"rdmMDO"_qs, u"prCliUifMatrizDet"_qs,
                                 {u"CLI_ID"_qs, u"UIF_MATRIZ_ID"_qs, u"CLI_MATRIZ_ID"_qs}, {-1, -1, first});
    QStringList chosen;
    const QStringList selected = ColumnTexts(view, u"SELEC"_qs);
    const QStringList ids = ColumnTexts(view, u"UIF_FAC_RIESGO_ID"_qs);
    for (int i = 0; i < selected.size(); ++i)
        if (selected[i] == u"S")
            chosen.append(ids[i]);
    EXPECT_EQ(chosen, (QStringList{u"1"_qs, u"4"_qs, u"7"_qs, u"10"_qs}));

    const DataPacket header = read(u"rdmMDO"_qs, u"prCliUifMatrizView"_qs, {u"CLI_MATRIZ_ID"_qs}, {second});
    EXPECT_EQ(ColumnTexts(header, u"NIVEL_RIESGO"_qs), QStringList{u"Alto"_qs});
    EXPECT_EQ(ColumnTexts(header, u"COLOR"_qs), QStringList{u"clRed"_qs});
    EXPECT_EQ(ColumnTexts(header, u"REP_SYS_ID"_qs), QStringList{u"140"_qs});
}

// Rating a member is a write: a session whose menu reaches neither the
// matrices nor the members cannot store one.
TEST_P(RiskMatricesTest, OnlyTheMatricesAndMembersWindowsStoreAMatrix)
{
    db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'cajero'"_qs, {StoredGroupSet({30})});
    logInAs(u"cajero"_qs, ClerkPassword);
    EXPECT_EQ(refusal({1, 4, 7, 10}, 1, Variant(TDateTime::today())),
              u"El usuario cajero no tiene permiso para modificar estos datos."_qs);
    EXPECT_EQ(stored(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, RiskMatricesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RiskMatricesTests
