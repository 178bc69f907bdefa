#include "server/credit/CreditLineProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/ProviderEngine.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace CreditLineProvidersTests {

using namespace AppServerTestSupport;

class CreditLineTest : public ClerkSessionTest
{
protected:
    int line(const char* code)
    {
        return db().scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = ?"_qs, {QString::fromLatin1(code)})
            .toInt();
    }

    // The stored line sent back with its fields changed, as the line's
    // dialog saves it; the refusal, empty when saved.
    QString edit(int lineId, const Values& changes)
    {
        const ProviderDecl& provider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prLineaCredito"_qs);
        const Values stored = StoredValues(db(), provider, u"LN_CRED_ID"_qs, lineId);
        Values changed = stored;
        for (auto& [name, value] : changed)
            for (const auto& [field, sent] : changes)
                if (name == field)
                    value = sent;
        ProviderDelta delta(provider);
        delta.add(0, rsOriginal, stored);
        delta.add(0, rsModified, changed);
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(provider, delta.packet, -1, ApplyRequest{1, Variant()});
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }
};

// A fixed-term line's term runs from its fewest days to its most, both set.
TEST_P(CreditLineTest, AFixedTermLinesDaysRunFromTheFewestToTheMost)
{
    const int monthly = line("PFM");
    ASSERT_GT(monthly, 0);
    const QString refused = u"El nro. mínimo de días debe ser menor o igual que el máximo de días."_qs;
    const struct
    {
        int fewest;
        int most;
        bool saved;
    } cases[] = {{40, 30, false}, {0, 30, false}, {30, 0, false}, {30, 30, true}, {30, 180, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fewest << " a " << c.most);
        EXPECT_EQ(edit(monthly, {{u"DIAS_MIN"_qs, c.fewest}, {u"DIAS_MAX"_qs, c.most}}),
                  c.saved ? QString() : refused);
    }
    EXPECT_EQ(db().scalar(u"SELECT DIAS_MAX FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {monthly}).toInt(), 180);
}

// A line for hand-edited plans charges one expense concept at most, counted
// on the concepts it has stored.
TEST_P(CreditLineTest, ALineForEditedPlansChargesOneExpenseAtMost)
{
    const int custom = line("PC");
    ASSERT_GT(custom, 0);
    EXPECT_EQ(edit(custom, {{u"LN_DESCRIPCION"_qs, u"Préstamo a medida"_qs}}), QString());
    const QVariant expense = db().scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_CLASIF_ID = 3 AND ART_ID NOT IN "
                                         "(SELECT ART_ID FROM LINEA_ART WHERE LN_CRED_ID = ?)"_qs,
                                         {custom});
    ASSERT_FALSE(expense.isNull());
    db().exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, REQUERIDO, ENABLED, NRO_ORDEN) "
              "VALUES (?, ?, 1, 'S', 'S', 9)"_qs,
              {custom, expense});
    const int expenses = db().scalar(u"SELECT COUNT(*) FROM LINEA_ART c JOIN ARTICULOS a ON a.ART_ID = c.ART_ID "
                                     "WHERE c.LN_CRED_ID = ? AND a.ART_CLASIF_ID = 3"_qs,
                                     {custom})
                             .toInt();
    ASSERT_GE(expenses, 2);
    EXPECT_EQ(edit(custom, {{u"LN_DESCRIPCION"_qs, u"Préstamo a medida con gastos"_qs}}),
              u"Los créditos personalizados deben tener como máximo un concepto de gasto"_qs);
    EXPECT_EQ(db().scalar(u"SELECT LN_DESCRIPCION FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {custom}).toString(),
              u"Préstamo a medida"_qs);
    // The same concepts on a line of computed plans are fine.
    EXPECT_EQ(edit(custom, {{u"AEC_CUSTOM_ENABLED"_qs, u"N"_qs}}), QString());
}

// Electronic channels take the lines of the economic aid and of the
// provider-agreement aid, whatever numbers a database gives their definitions.
TEST_P(CreditLineTest, OnlyTheAidsOfferedOnlineTakeAWebLine)
{
    const int web = line("PW");
    ASSERT_GT(web, 0);
    const auto issuedBy = [&](int process) {
        return db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?"_qs, {process}).toInt();
    };
    const QString refused =
        u"Los líneas marcadas para uso en canales electrónicos no están habilitadas para este tipo de comprobante."_qs;
    const struct
    {
        const char* what;
        int definition;
        bool saved;
    } cases[] = {
        {"the economic aid's", issuedBy(5), true},
        {"the provider-agreement aid's", issuedBy(46), true},
        {"the cheque-backed aid's", issuedBy(38), false},
        {"the credit note's", 3, false},
        {"an aid of the lines' own process", issuedBy(48), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.definition, 0);
        EXPECT_EQ(edit(web, {{u"CBTEDEF_ID"_qs, c.definition}}), c.saved ? QString() : refused);
    }
    EXPECT_EQ(db().scalar(u"SELECT CBTEDEF_ID FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {web}).toInt(), issuedBy(46));
}

// The economic aid's lines a database made before put on definition 3, the
// credit note's, move to the aid's own definition, unless vouchers use them:
// the web line and the bookshop's rate-financed lines.
TEST_P(CreditLineTest, ADatabaseMadeBeforeMovesTheAidsLinesOffTheCreditNote)
{
    const int aid = db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 5"_qs).toInt();
    const struct
    {
        int line;
        const char16_t* module;
    } cases[] = {
        {line("PW"), u"loan_aid_demo"},
        {db().scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_DESCRIPCION = 'Financiación de librería'"_qs)
             .toInt(),
         u"aid_variants_demo"},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.line, 0);
        ASSERT_EQ(db().scalar(u"SELECT CBTEDEF_ID FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {c.line}).toInt(), aid);
        for (const bool used : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.line << (used ? " used" : " unused"));
            db().exec(u"UPDATE LINEAS_CREDITO SET CBTEDEF_ID = 3 WHERE LN_CRED_ID = ?"_qs, {c.line});
            if (used)
                db().exec(u"UPDATE CBTES SET LN_CRED_ID = ? WHERE CBTE_ID = (SELECT MIN(CBTE_ID) FROM CBTES)"_qs,
                          {c.line});
            db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = ?"_qs, {QString::fromUtf16(c.module)});
            MigrateCore(db());
            EXPECT_EQ(db().scalar(u"SELECT CBTEDEF_ID FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {c.line}).toInt(),
                      used ? 3 : aid);
            db().exec(u"UPDATE CBTES SET LN_CRED_ID = NULL WHERE LN_CRED_ID = ?"_qs, {c.line});
        }
    }
}

// The server refuses a line without a name, or with its lowest instalments
// or capital above the highest, whatever the client checked.
TEST_P(CreditLineTest, ALineNeedsANameAndRangesThatRunUpwards)
{
    const int loan = line("PP");
    ASSERT_GT(loan, 0);
    const QString instalments = u"La cantidad mínima de cuotas no puede ser mayor que la cantidad máxima."_qs;
    const QString capital = u"El capital mínimo no puede ser mayor que el capital máximo."_qs;
    const struct
    {
        const char* what;
        Values changes;
        QString refusal;
    } cases[] = {
        {"a blank name", {{u"LN_DESCRIPCION"_qs, u"  "_qs}}, u"Debe ingresar el nombre de la línea."_qs},
        {"no name", {{u"LN_DESCRIPCION"_qs, Variant()}}, u"Debe ingresar el nombre de la línea."_qs},
        {"50 to 36 instalments", {{u"CUOTA_MIN"_qs, 50}, {u"CUOTA_MAX"_qs, 36}}, instalments},
        {"a capital of 5000 to 1000", {{u"CAP_MIN"_qs, 5000}, {u"CAP_MAX"_qs, 1000}}, capital},
        {"36 to 36 instalments", {{u"CUOTA_MIN"_qs, 36}, {u"CUOTA_MAX"_qs, 36}}, QString()},
        {"a lowest instalment without a highest", {{u"CUOTA_MIN"_qs, 6}, {u"CUOTA_MAX"_qs, Variant()}}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(edit(loan, c.changes), c.refusal);
    }
    EXPECT_EQ(db().scalar(u"SELECT LN_DESCRIPCION FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {loan}).toString(),
              u"Préstamo personal"_qs);
    EXPECT_EQ(db().scalar(u"SELECT CUOTA_MIN FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {loan}).toInt(), 6);
}

// Every line the demo ships saves as it stands, its validity ended. A
// database made before gets the end the first line and the orders' line
// were shipped without; a line of the clerks' own keeps what they gave it.
TEST_P(CreditLineTest, EveryShippedLineSavesAsItStands)
{
    const auto refused = [&] {
        QList<int> lines;
        db().select(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO ORDER BY LN_CRED_ID"_qs, {},
                    [&](const QSqlQuery& row) { lines.append(row.value(0).toInt()); });
        QStringList refusals;
        for (const int id : lines)
            if (const QString refusal = edit(id, {}); !refusal.isEmpty())
                refusals.append(u"%1: %2"_qs.arg(id).arg(refusal));
        return refusals;
    };
    EXPECT_EQ(refused(), QStringList());

    const int orders = line("OCPV");
    ASSERT_GT(orders, 0);
    db().exec(u"UPDATE LINEAS_CREDITO SET FEC_FIN = NULL WHERE LN_CRED_ID IN (1, ?)"_qs, {orders});
    db().exec(u"UPDATE LINEAS_CREDITO SET FEC_FIN = NULL, LN_DESCRIPCION = 'Ayuda del club' WHERE LN_COD = 'PP'"_qs);
    EXPECT_EQ(edit(1, {}), u"Rango de fechas no válido"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 8 WHERE MODULE = 'credit_lines'"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 3 WHERE MODULE = 'provider liquidations'"_qs);
    AppServerTestSupport::MigrateCore(db());
    EXPECT_EQ(refused(), QStringList{u"%1: Rango de fechas no válido"_qs.arg(line("PP"))});
}

// The loans' definition a line is issued with is told apart from the
// economic aid's by its name; a database made before gets the new name
// where the definition still has the shipped one.
TEST_P(CreditLineTest, TheLoansDefinitionIsNamedApartFromTheAids)
{
    const auto name = [&](int definition) {
        return db().scalar(u"SELECT CBTE_DSCR FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition}).toString();
    };
    EXPECT_EQ(name(4802), u"Préstamo personal"_qs);
    EXPECT_NE(name(4802), name(33));
    db().exec(u"UPDATE CBTE_DEF SET CBTE_DSCR = 'Ayuda económica' WHERE CBTEDEF_ID = 4802"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = 'credit_line_demo'"_qs);
    AppServerTestSupport::MigrateCore(db());
    EXPECT_EQ(name(4802), u"Préstamo personal"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, CreditLineTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CreditLineProvidersTests
