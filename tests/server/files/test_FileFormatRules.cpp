#include "server/files/FileFormatRules.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"

#include <gtest/gtest.h>

namespace FileFormatRulesTests {

using namespace AppServerTestSupport;

class FileFormatRulesTest : public ClerkSessionTest
{
protected:
    const ProviderDecl& provider(const QString& name) { return m_modules->find(u"rdmMDS"_qs).providers().find(name); }

    std::string firstError(const ProviderDecl& decl, const ProviderDelta& delta)
    {
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(decl, delta.packet, 0, ApplyRequest{1, Variant()});
        return result.errors.isEmpty() ? std::string() : result.errors.front().message.toStdString();
    }

    // A new format with one section per pair of search and amount positions.
    std::string saveFormat(const QList<std::pair<QString, QString>>& sections)
    {
        const ProviderDecl& format = provider(u"prArchivo"_qs);
        ProviderDelta delta(format);
        const auto master = delta.add(0, rsInserted,
                                      {{u"ARCH_ID"_qs, -1},
                                       {u"ARCH_DSCR"_qs, u"Rendición Banco Nación"_qs},
                                       {u"ARCH_TIPO_ID"_qs, db().scalar(u"SELECT MIN(ARCH_TIPO_ID) FROM ARCH_TIPO"_qs).toInt()},
                                       {u"ACTIVO"_qs, u"S"_qs}});
        int order = 0;
        for (const auto& [search, amount] : sections) {
            ++order;
            delta.add(1, rsInserted,
                      {{u"ARCHSEC_ID"_qs, -order}, {u"ARCH_ID"_qs, -1}, {u"SEC_NAME"_qs, u"Detalle"_qs},
                       {u"ORDEN"_qs, order}, {u"DELIMITADOR"_qs, u";"_qs}, {u"SAVE_HEADERS"_qs, u"N"_qs},
                       {u"SEARCH_FIELD_POS"_qs, search}, {u"MONTO_IMPUT_POS"_qs, amount}},
                      master);
        }
        return firstError(format, delta);
    }

    int formats() { return db().scalar(u"SELECT COUNT(*) FROM ARCHIVOS"_qs).toInt(); }
};

// What the format dialogs refuse the server refuses too, whole: a format
// without sections, or with a section that reads its key and its amount at
// one position; a format that keeps them apart, or reads no key, saves.
TEST_P(FileFormatRulesTest, AFormatNeedsSectionsThatReadKeyAndAmountApart)
{
    const int before = formats();
    const std::string noSections = "El registro de detalle está vacío. Debe cargar al menos una Sección.";
    const std::string samePosition = "La posición del campo de búsqueda es igual a la del Monto Imput.";
    EXPECT_EQ(saveFormat({}), noSections);
    EXPECT_EQ(saveFormat({{u"1,1,8"_qs, u"10,20"_qs}, {u"3"_qs, u"3"_qs}}), samePosition);
    EXPECT_EQ(formats(), before);
    EXPECT_EQ(saveFormat({{u"1,1,8"_qs, u"10,20"_qs}, {QString(), QString()}}), "");
    EXPECT_EQ(formats(), before + 1);

    // Taking the last section from a stored format is refused as well.
    const ProviderDecl& format = provider(u"prArchivo"_qs);
    const ProviderDecl& sections = *format.details.front().provider;
    const int saved = db().scalar(u"SELECT MAX(ARCH_ID) FROM ARCHIVOS"_qs).toInt();
    ProviderDelta removal(format);
    const auto master = removal.add(0, rsUnmodified, StoredValues(db(), format, u"ARCH_ID"_qs, saved));
    removal.packet.levels[0].rowStates[master] = quint8(rsUnmodified | rsDetailUpdates);
    db().select(u"SELECT ARCHSEC_ID FROM ARCH_SEC WHERE ARCH_ID = ?"_qs, {saved}, [&](const QSqlQuery& row) {
        removal.add(1, rsDeleted, StoredValues(db(), sections, u"ARCHSEC_ID"_qs, row.value(0).toInt()), master);
    });
    EXPECT_EQ(firstError(format, removal), noSections);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ARCH_SEC WHERE ARCH_ID = ?"_qs, {saved}).toInt(), 2);
}

// A stored query without a statement would fail only when a file or a
// record set runs it.
TEST_P(FileFormatRulesTest, AStoredQueryNeedsItsStatement)
{
    const ProviderDecl& query = provider(u"prQuery"_qs);
    for (const auto& [sql, refusal] : {std::pair{u"  "_qs, "Debe completar la consulta SQL."},
                                       std::pair{u"SELECT CLI_ID FROM CLIENTES"_qs, ""}}) {
        ProviderDelta delta(query);
        delta.add(0, rsInserted, {{u"QRY_ID"_qs, -1}, {u"QRY_DSCR"_qs, u"Socios"_qs}, {u"QRY_SQL"_qs, sql}, {u"ACTIVO"_qs, u"S"_qs}});
        EXPECT_EQ(firstError(query, delta), refusal) << sql.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FileFormatRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace FileFormatRulesTests
