/*
 * Runs the rdmMDS module on each backend that TestBackends() lists, in the session of a clerk.
 * Numbered calls go through call() with the session id first, while provider packets are read
 * directly by a ProviderEngine and decoded for comparison. Tests prepare their rows through db(),
 * so expected values come from the same database that the module reads. Refusals are compared by
 * their message, and a count taken before and after shows that nothing was written. The closing
 * test needs no database and compares the table of calls with the calls the module answers.
 */
#include "server/RdmMDS.h"

#include "server/AppServerModules.h"
#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "ProviderTestSupport.h"
#include "server/ServerModules.h"
#include "ServerTestDatabase.h"
#include "server/Session.h"

#include <algorithm>
#include <set>

namespace RdmMDSTests {

using namespace AppServerTestSupport;

// The numbers these two calls are registered under in rdmMDS; the last test fails if findCall()
// stops knowing either.
constexpr int GetSqlAsIntegerCall = 5;
constexpr int GetSqlAsCurrencyCall = 6;

// Adds statement and packet helpers to the clerk's session; m_sessionId, m_modules and db() are
// inherited and must be set up before a helper runs.
class RdmMDSTest : public ClerkSessionTest
{
protected:
    // NoParamInt means that there is no integer to bind. Any other integer, such as 3, has to meet
    // exactly one named parameter in the text, or the call is refused.
    Variant sql(int number, const QString& text, const Variant& paramInt = RdmMDS::NoParamInt)
    {
        return call(u"rdmMDS"_qs, number, {m_sessionId, text, paramInt});
    }

    // Returns the refusal's message, or a null string when the statement ran, so a comparison with
    // an expected message also fails if nothing was refused.
    QString errorOf(int number, const QString& text, const Variant& paramInt = RdmMDS::NoParamInt)
    {
        try {
            sql(number, text, paramInt);
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // Counts by direct SQL and not through the module, so it can serve both as an expected result
    // and as proof that a refused DELETE removed nothing.
    int functionCount() { return db().scalar(u"SELECT COUNT(*) FROM EXT_FUNCTIONS"_qs).toInt(); }

    // The packet a client dataset of the module gets; params as (name, value) pairs.
    DataPacket records(const QString& provider, std::initializer_list<std::pair<QString, Variant>> params,
                       const Variant& conditions = Variant(), const Variant& orders = Variant(),
                       const QString& module = u"rdmMDS"_qs)
    {
        // The engine takes params as an array of pairs: ARCH_ID with 7 becomes [[ARCH_ID, 7]], and
        // an empty list becomes an empty array.
        VariantArray paramItems;
        for (const auto& [name, value] : params)
            paramItems.append(Variant::arrayOf({name, value}));
        ProviderEngine engine(db());
        // The module is looked up by name, so a test can read a provider of another module with
        // the same helper, as the counterparty comparison does with rdmMDO.
        const ProviderCatalog& providers = m_modules->find(module).providers();
        return decodePacket(engine
                                .getRecords(providers.find(provider), -1, Variant(paramItems),
                                            RequestEnvelope(Variant(), conditions, orders))
                                .packet);
    }
};

// Type and value are both checked: a result without rows or with NULL still has to arrive as an
// Integer 0, not as an empty Variant.
TEST_P(RdmMDSTest, GetSqlAsIntegerReadsTheFirstValueAndGivesZeroForNothing)
{
    // The lowest id is read from the table, so the cases depend on no fixed key; -1 then serves as
    // the id that matches no row.
    const int first = db().scalar(u"SELECT MIN(EXT_FUNC_ID) FROM EXT_FUNCTIONS"_qs).toInt();
    // An empty Variant counts as no integer, like NoParamInt. MAX over no rows gives one row
    // holding NULL, which must also become 0. The blank text gives 0 even with a 7 that no
    // parameter could take, so blankness is settled before parameters are counted.
    const struct
    {
        QString text;
        Variant paramInt;
        int expected;
    } cases[] = {
        {u"SELECT COUNT(*) FROM EXT_FUNCTIONS"_qs, RdmMDS::NoParamInt, functionCount()},
        {u"SELECT COUNT(*) FROM EXT_FUNCTIONS WHERE EXT_FUNC_ID = :ExtFuncID"_qs, first, 1},
        {u"SELECT EVENTO_ID FROM EXT_FUNCTIONS WHERE EXT_FUNC_ID = :ID"_qs, first, 1},
        {u"SELECT EVENTO_ID FROM EXT_FUNCTIONS WHERE EXT_FUNC_ID = :ID"_qs, -1, 0}, // no rows
        {u"SELECT NULL"_qs, RdmMDS::NoParamInt, 0},
        {u"SELECT MAX(QRY_CATEG_ID) FROM QUERYS WHERE QRY_ID < 0"_qs, Variant(), 0},
        {u"  "_qs, 7, 0},
    };
    for (const auto& [text, paramInt, expected] : cases) {
        const Variant result = sql(GetSqlAsIntegerCall, text, paramInt);
        EXPECT_EQ(result.type(), VarType::Integer) << text.toStdString();
        EXPECT_EQ(result.toInt(), expected) << text.toStdString();
    }
}

// The binary sum of 0.1 and 0.2 is 0.30000000000000004, yet the result must equal the Currency
// 0.3, and 1234.5678 must keep its four decimals.
TEST_P(RdmMDSTest, GetSqlAsCurrencyKeepsTheAmountExact)
{
    const struct
    {
        QString text;
        // Kept as text and parsed into Currency, so that no double takes part in the expected
        // amount.
        QString expected;
    } cases[] = {
        {u"SELECT 1234.5678"_qs, u"1234.5678"_qs},
        {u"SELECT SUM(x) FROM (SELECT 0.1 AS x UNION ALL SELECT 0.2) s"_qs, u"0.3"_qs},
        {u"SELECT COUNT(*) FROM QUERYS WHERE QRY_ID = 1"_qs, u"1"_qs},
        {u"SELECT NULL"_qs, u"0"_qs},
        {u"SELECT 1 FROM QUERYS WHERE 1 = 0"_qs, u"0"_qs},
    };
    for (const auto& [text, expected] : cases) {
        const Variant result = sql(GetSqlAsCurrencyCall, text);
        // COUNT yields an integer and the NULL case yields nothing, but the caller must get a
        // Currency in both.
        EXPECT_EQ(result.type(), VarType::Currency) << text.toStdString();
        EXPECT_EQ(result.toCurrency(), Currency::parse(expected)) << text.toStdString();
    }
}

// Parameters are counted by distinct name: :A with :B makes two, no name makes zero, and :ID
// written twice makes one.
TEST_P(RdmMDSTest, ParamIntNeedsExactlyOneNamedParameter)
{
    EXPECT_EQ(errorOf(GetSqlAsIntegerCall, u"SELECT COUNT(*) FROM QUERYS WHERE QRY_ID > :A AND QRY_ID < :B"_qs, 3),
              u"La consulta debe tener un único parámetro para recibir el valor 3; tiene 2."_qs);
    EXPECT_EQ(errorOf(GetSqlAsCurrencyCall, u"SELECT 1"_qs, 3),
              u"La consulta debe tener un único parámetro para recibir el valor 3; tiene 0."_qs);
    // The same parameter used twice is still one.
    EXPECT_EQ(sql(GetSqlAsIntegerCall, u"SELECT COUNT(*) FROM QUERYS WHERE QRY_ID = :ID AND :ID > 0"_qs, 1).toInt(),
              1);
    // The reverse case: the text names ID but no integer comes, so the message names the parameter
    // left without a value.
    EXPECT_EQ(errorOf(GetSqlAsIntegerCall, u"SELECT COUNT(*) FROM QUERYS WHERE QRY_ID = :ID"_qs),
              u"La consulta usa el parámetro ID, que no tiene valor."_qs);
}

// Both calls must refuse each text, since either one could otherwise be used to run it.
TEST_P(RdmMDSTest, StoredSqlThatWritesOrReadsCredentialsIsRefused)
{
    // A plain write, a write behind a second statement, a write inside a WITH, two SQLite commands
    // that change the connection, and a query that reveals only the length of PSW.
    const QString statements[] = {
        u"DELETE FROM EXT_FUNCTIONS"_qs,
        u"SELECT 1; DROP TABLE EXT_FUNCTIONS"_qs,
        u"WITH d AS (DELETE FROM EXT_FUNCTIONS RETURNING EXT_FUNC_ID) SELECT COUNT(*) FROM d"_qs,
        u"PRAGMA foreign_keys = OFF"_qs,
        u"ATTACH DATABASE 'copia.db' AS copia"_qs,
        u"SELECT LENGTH(PSW) FROM USUARIOS WHERE USR_ID = :ID"_qs,
    };
    // Taken before the attempts, because a statement could be reported as refused and still have
    // run.
    const int functions = functionCount();
    for (const QString& text : statements) {
        for (const int number : {GetSqlAsIntegerCall, GetSqlAsCurrencyCall}) {
            // The text with :ID gets a value. Without one it would be refused for the missing
            // value, with a message starting "La consulta usa", and the rule about credentials
            // would go untested.
            const Variant paramInt = text.contains(u':') ? Variant(1) : Variant(RdmMDS::NoParamInt);
            const QString error = errorOf(number, text, paramInt);
            // The prefix tells these refusals from the parameter ones, which go on with "debe" or
            // "usa"; an empty string, meaning no refusal, fails as well.
            EXPECT_TRUE(error.startsWith(u"La consulta no "_qs)) << text.toStdString() << " -> " << error.toStdString();
        }
    }
    EXPECT_EQ(functionCount(), functions);
}

TEST_P(RdmMDSTest, CallsNeedTheConnectionsSession)
{
    // The connection has a live session here, so the refusal comes from the id that doesn't match
    // it.
    EXPECT_THROW(call(u"rdmMDS"_qs, GetSqlAsIntegerCall, {u"otra-sesion"_qs, u"SELECT 1"_qs, RdmMDS::NoParamInt}),
                 Exception);
    // After this call the id that worked before is refused too, so a call needs a session that is
    // still open and not just a matching text.
    call(u"rdmMain"_qs, 2, {m_sessionId});
    EXPECT_THROW(sql(GetSqlAsIntegerCall, u"SELECT 1"_qs), Exception);
}

TEST_P(RdmMDSTest, FileDefinitionsTravelWithTheirSectionsAndTheFilesOfAnAgreementOrAnAccount)
{
    // The type id is selected by its code S, so the test doesn't depend on the key that row has in
    // each backend.
    const QVariant archId = db().insertReturning(
        u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID) SELECT 'Débitos Banco Nación', ARCH_TIPO_ID FROM ARCH_TIPO "
        "WHERE COD_TIPO = 'S'"_qs,
        {}, u"ARCH_ID"_qs);
    // Detalle, second in ORDEN, is inserted first. Only a read that really sorts by ORDEN can then
    // give Cabecera before Detalle.
    for (const auto& [name, order] : {std::pair{u"Detalle"_qs, 2}, std::pair{u"Cabecera"_qs, 1}})
        db().exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN) VALUES (?, ?, ?)"_qs, {archId, name, order});
    db().exec(u"INSERT INTO CONV_ARCH (CONV_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (12, ?, 2, 'debitos.txt')"_qs,
              {archId});
    // One definition is linked twice to account 40, under classes 1 and 2, so only the class tells
    // the two files apart.
    for (const auto& [fileClass, name] : {std::pair{1, u"rendicion.txt"_qs}, std::pair{2, u"transferencias.txt"_qs}})
        db().exec(u"INSERT INTO CTA_CONV_ARCH (CTA_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (40, ?, ?, ?)"_qs,
                  {archId, fileClass, name});

    const DataPacket file = records(u"prArchivo"_qs, {{u"ARCH_ID"_qs, archId.toInt()}});
    // Level 0 holds the file and level 1 its sections, which is why the column reads below pass 1.
    ASSERT_EQ(file.levels.size(), 2u);
    EXPECT_EQ(ColumnTexts(file, u"ARCH_DSCR"_qs), QStringList{u"Débitos Banco Nación"_qs});
    // The inserts gave neither SAVE_HEADERS nor DELIMITADOR, so N and * are the defaults, once per
    // section.
    EXPECT_EQ(ColumnTexts(file, u"SAVE_HEADERS"_qs, 1), (QStringList{u"N"_qs, u"N"_qs}));
    EXPECT_EQ(ColumnTexts(file, u"DELIMITADOR"_qs, 1), (QStringList{u"*"_qs, u"*"_qs}));

    const DataPacket sections = records(u"prArch_Sec"_qs, {{u"ARCH_ID"_qs, archId.toInt()}}, Variant(),
                                        Variant::arrayOf({OrderItem(u"ORDEN"_qs)}));
    EXPECT_EQ(ColumnTexts(sections, u"SEC_NAME"_qs), (QStringList{u"Cabecera"_qs, u"Detalle"_qs}));

    const DataPacket agreement = records(u"prConv_Arch"_qs, {{u"CONV_ID"_qs, 12}});
    EXPECT_EQ(ColumnTexts(agreement, u"ARCH_NAME"_qs), QStringList{u"debitos.txt"_qs});
    // The description and the type aren't part of the CONV_ARCH insert; they must arrive through
    // the file definition that the row points to.
    EXPECT_EQ(ColumnTexts(agreement, u"ARCH_DSCR"_qs), QStringList{u"Débitos Banco Nación"_qs});
    EXPECT_EQ(ColumnTexts(agreement, u"TIPO"_qs), QStringList{u"Salida"_qs});
    EXPECT_TRUE(ColumnTexts(records(u"prConv_Arch"_qs, {{u"CONV_ID"_qs, 13}}), u"ARCH_NAME"_qs).isEmpty());

    // An account's files come by class: transfers go out, returns come in.
    const struct
    {
        // Besides the two files of account 40, the table asks for a class without files (40/3) and
        // an account without files (41/2); both must give an empty packet, not an error.
        int account;
        int fileClass;
        QStringList names;
    } accounts[] = {{40, 2, {u"transferencias.txt"_qs}}, {40, 1, {u"rendicion.txt"_qs}}, {40, 3, {}}, {41, 2, {}}};
    for (const auto& [account, fileClass, names] : accounts) {
        const DataPacket files =
            records(u"prCtaConvArch"_qs, {{u"CTA_ID"_qs, account}, {u"ARCH_CLASIF_ID"_qs, fileClass}});
        EXPECT_EQ(ColumnTexts(files, u"ARCH_NAME"_qs), names) << account << "/" << fileClass;
        if (!names.isEmpty()) {
            EXPECT_EQ(ColumnTexts(files, u"ARCH_ID"_qs), QStringList{archId.toString()});
            EXPECT_EQ(ColumnTexts(files, u"COD_TIPO"_qs), QStringList{u"S"_qs});
        }
    }
}

TEST_P(RdmMDSTest, ACreditLineArticleCarriesTheTextOfItsFormula)
{
    // Both keys are read before the inserts below, because with more rows in the table an
    // unordered query could pick another one.
    const int article = db().scalar(u"SELECT ART_ID FROM LINEA_ART"_qs).toInt();
    const int line = db().scalar(u"SELECT LN_CRED_ID FROM LINEA_ART"_qs).toInt();
    const int otherFunction = db().scalar(u"SELECT MIN(EXT_FUNC_ID) FROM EXT_FUNCTIONS"_qs).toInt();
    // The same article in another line, with another formula, and one without any.
    db().exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, EXT_FUNC_ID) VALUES (?, ?, ?)"_qs,
              {line + 1, article, otherFunction});
    db().exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID) VALUES (?, ?)"_qs, {line + 2, article});

    // Tells two absences apart: an empty list means that no row matched, while a list with one
    // empty text means that the row exists without a formula.
    const auto formulaOf = [&](int articleId, int lineId) {
        const DataPacket rows = records(u"prLineaArt"_qs, {{u"ART_ID"_qs, articleId}},
                                        Variant::arrayOf({Condition(u"LN_CRED_ID"_qs, lineId, 1)}));
        return ColumnTexts(rows, u"FUNCION"_qs);
    };
    const QStringList demo = formulaOf(article, line);
    ASSERT_EQ(demo.size(), 1);
    EXPECT_TRUE(demo[0].contains(u"Importe := 1850.75;"_qs)) << demo[0].toStdString();
    EXPECT_TRUE(formulaOf(article, line + 1).value(0).contains(u"GetCliPlanImporte"_qs));
    // The row must survive the lack of a function, so the lookup of the formula may not drop
    // articles that have none.
    EXPECT_EQ(formulaOf(article, line + 2), QStringList{QString()});
    EXPECT_TRUE(formulaOf(article + 1000, line).isEmpty());

    // The formula is the function's own: the article row never writes it.
    const DataPacket rows = records(u"prLineaArt"_qs, {{u"ART_ID"_qs, article}});
    const FieldDescs& fields = rows.fields();
    // Comparing the two booleans checks both directions: FUNCION must be read-only, and no other
    // field may be.
    for (const FieldDesc& field : fields)
        EXPECT_EQ(field.has(ffReadOnly), field.name == u"FUNCION") << field.name.toStdString();
}

TEST_P(RdmMDSTest, TheServicesPreviewHasTheColumnsTheImportFillsAndNoRowForNoClient)
{
    // No client has the id -1, so the packet brings the column descriptions alone, which the
    // import then fills.
    const DataPacket preview = records(u"prCliServPreview"_qs, {{u"CLI_ID"_qs, -1}});
    EXPECT_EQ(preview.levels[0].store.rowCount(), 0);
    QStringList names;
    for (const FieldDesc& field : preview.fields()) {
        names << field.name;
        // A read-only column would keep the import from filling it on the client's side.
        EXPECT_FALSE(field.has(ffReadOnly)) << field.name.toStdString();
    }
    // Only presence is checked, so further columns or another order don't break the test.
    for (const QString& name : {u"AUX_ID"_qs, u"SELEC"_qs, u"SELECTABLE"_qs, u"CLI_ID"_qs, u"COD_CLI"_qs,
                                u"RZ_SOC"_qs, u"IMPORTE"_qs, u"FEC_BAJA"_qs, u"CATEGORIA"_qs, u"CLI_ESTADO"_qs,
                                u"CBTE_ID"_qs})
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
}

// The members a services file names come with what the preview shows of
// each under the preview's own names: the birth date, state and branch too,
// and the same person, address and e-mail the voucher counterparty reads.
TEST_P(RdmMDSTest, TheServicesPreviewReadsItsMembersByTheirIds)
{
    const int member = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
    const int other = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2 AND CLI_ID > ?"_qs, {member}).toInt();
    // The comparisons need two different members, so the test stops here if the data has only one.
    ASSERT_GT(other, member);
    // The birth date belongs to PERSONAS and is reached through the member's PER_ID.
    db().exec(u"UPDATE PERSONAS SET FEC_NAC = '1980-05-17' WHERE PER_ID = (SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?)"_qs,
              {member});
    // State and branch are chosen by name, so the expectations below can compare the names the
    // preview shows instead of ids.
    db().exec(u"UPDATE CLIENTES SET CLI_EST_ID = (SELECT CLI_EST_ID FROM CLI_ESTADOS WHERE ESTADO = 'Moroso'), "
              "SUC_ID = (SELECT SUC_ID FROM SUCURSALES WHERE SUCURSAL = 'Filial Córdoba'), "
              "PLAN_ID = (SELECT MIN(PLAN_ID) FROM PLANES) WHERE CLI_ID = ?"_qs,
              {member});
    const Variant ids = Variant::arrayOf({member, other});
    // Both ids travel in one condition whose value is an array, with no params at all.
    const DataPacket preview = records(u"prCliServPreviewSocios"_qs, {}, Variant::arrayOf({Condition(u"CLI_ID"_qs, ids, 12)}));
    ASSERT_EQ(preview.levels[0].store.rowCount(), 2);
    const auto text = [&](const DataPacket& packet, const QString& name) { return ColumnTexts(packet, name).value(0); };
    // text() reads the first row only, so this confirms that the row is the prepared member before
    // the other columns are compared.
    EXPECT_EQ(text(preview, u"CLI_ID"_qs).toInt(), member);
    EXPECT_EQ(text(preview, u"CLI_ESTADO"_qs), u"Moroso"_qs);
    EXPECT_EQ(text(preview, u"SUCURSAL"_qs), u"Filial Córdoba"_qs);
    EXPECT_EQ(text(preview, u"CATEGORIA"_qs),
              db().scalar(u"SELECT NOMBRE FROM PLANES WHERE PLAN_ID = (SELECT MIN(PLAN_ID) FROM PLANES)"_qs).toString());
    const RecordStore& rows = preview.levels[0].store;
    // Compared as a date, so the result doesn't depend on how a date is written as text.
    EXPECT_EQ(rows.value(RecordStore::RowId(0), rows.indexOf(u"FEC_NAC"_qs)).toDateTime(),
              TDateTime::encodeDate(1980, 5, 17));

    // The same member is read from rdmMDO, so a change to one of the two queries alone makes the
    // columns differ here.
    const DataPacket counterparty = records(u"prCliente"_qs, {}, Variant::arrayOf({Condition(u"CLI_ID"_qs, member, 1)}),
                                            Variant(), u"rdmMDO"_qs);
    for (const QString& name : {u"COD_CLI"_qs, u"RZ_SOC"_qs, u"NRO_DOC"_qs, u"CUIT"_qs, u"DOMICILIO"_qs,
                                u"LOCALIDAD"_qs, u"PROVINCIA"_qs, u"MAIL"_qs, u"FEC_ALTA"_qs})
        EXPECT_EQ(text(preview, name), text(counterparty, name)) << name.toStdString();
    // Two empty addresses would also be equal, so one must have content for the comparison to mean
    // something.
    EXPECT_FALSE(text(preview, u"DOMICILIO"_qs).isEmpty()) << "a demo member with an address";
}

// A file's keys bring, in one call, the member of each key in the file's
// order and one preview row per member found.
TEST_P(RdmMDSTest, AServicesFileFindsItsMembersAndTheirPreviewRowsInOneCall)
{
    const int member = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
    const int other = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2 AND CLI_ID > ?"_qs, {member}).toInt();
    const auto code = [&](int id) {
        return db().scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {id}).toString();
    };
    // The keys are the second member, an unknown code, the first member with spaces around it, and
    // the second member again. The column name comes in lower case with a leading space, and both
    // must be tolerated.
    const Variant reply = call(u"rdmMDS"_qs, 14,
                               {m_sessionId, u" cod_cli"_qs,
                                Variant::arrayOf({code(other), u"nadie"_qs, u" %1 "_qs.arg(code(member)), code(other)})});
    ASSERT_TRUE(reply.isArray() && reply.count() == 2);
    QList<int> found;
    for (const Variant& id : reply[0].array())
        found.append(id.toInt());
    // The ids line up with the keys by position: the unknown code gives -1 and the repeated key
    // repeats its id.
    EXPECT_EQ(found, (QList<int>{other, -1, member, other}));
    const DataPacket rows = decodePacket(reply[1].toBytes());
    QStringList ids = ColumnTexts(rows, u"CLI_ID"_qs);
    // The order of preview rows isn't part of the contract, so both lists are sorted. Four keys
    // must give just two rows.
    std::sort(ids.begin(), ids.end());
    QStringList expected{QString::number(member), QString::number(other)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(ColumnTexts(rows, u"RZ_SOC"_qs).value(0).size() > 0);

    // When nothing matches, the second item is still a packet that decodes, with no rows.
    const Variant none = call(u"rdmMDS"_qs, 14, {m_sessionId, u"NRO_DOC"_qs, Variant::arrayOf({u"x"_qs})});
    EXPECT_EQ(none[0].array().value(0).toInt(), -1);
    EXPECT_EQ(decodePacket(none[1].toBytes()).levels[0].store.rowCount(), 0);
    // RZ_SOC is a column of the preview but not an accepted key, so it is refused instead of
    // searched.
    EXPECT_THROW(call(u"rdmMDS"_qs, 14, {m_sessionId, u"RZ_SOC"_qs, Variant::arrayOf({u"x"_qs})}), Exception);
}

INSTANTIATE_TEST_SUITE_P(Backends, RdmMDSTest, testing::ValuesIn(TestBackends()), BackendName);

TEST(RdmMDSCalls, OneRowPerNumberAndOnlyAnsweredCallsRegistered)
{
    const RdmMDS module;
    std::set<int> numbers;
    // A row of the table may lack a method. Its number must then be unknown to findCall(), and a
    // number that has a method must be found; each row also names SID as its first argument.
    for (const RdmMDSCall& row : RdmMDS::Calls()) {
        EXPECT_TRUE(numbers.insert(row.number).second) << row.number;
        EXPECT_EQ(module.findCall(row.number) != nullptr, row.method != nullptr) << row.number;
        EXPECT_EQ(row.arguments.value(0), u"SID"_qs);
    }
    EXPECT_TRUE(module.findCall(GetSqlAsIntegerCall) && module.findCall(GetSqlAsCurrencyCall));
}

} // namespace RdmMDSTests
