/*
 * Checks that the persons upgrade carries old member rows into the reshaped tables without losing
 * what they said. The order matters: makeOldShape() swaps the member tables for their old
 * declarations, the test fills them, and rerunFromTheLastOldVersion() sets the schema version back
 * and migrates again. The values are then read from the new columns. Two further tests skip the
 * old shape, to show that tables already reshaped keep their rows and that a service text may be
 * 350 characters long.
 */
#include "server/persons/MemberTablesUpgrade.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/DeclaredColumns.h"

namespace MemberTablesUpgradeTests {

using namespace AppServerTestSupport;

// The member tables as databases made before their reshaping hold them.
namespace OldShape {
using namespace TableColumns;
// An old code is plain text under an agreement, with no kind; the upgrade has to find one. The
// declarations are function statics, so makeOldShape() can keep pointers to them.
const TableDecl& codes()
{
    static const TableDecl table{u"CLI_CONV_COD", {Key(u"CLI_CONV_COD_ID"), Integer(u"CLI_CONV_ID").required(),
                                                   Text(u"CODIGO", 30).required()}};
    return table;
}
// State and dates stand on the benefit itself here. After the upgrade they are read from
// CLI_CLIBENEF_DET.
const TableDecl& benefits()
{
    static const TableDecl table{u"CLI_CLIBENEF", {Key(u"CLI_CLIBENEF_ID"), Integer(u"CLI_ID").required(),
                                                   Smallint(u"CLI_BENEF_ID").required(), Smallint(u"CLI_BENEF_EST_ID"),
                                                   Flag(u"RECIPROCIDAD", u'N'), Date(u"FEC_INI"), Date(u"FEC_FIN")}};
    return table;
}
// Each row is one person's percentage, and the person may be null. The new table of the same name
// holds periods instead.
const TableDecl& shares()
{
    static const TableDecl table{u"CLI_CLIBENEF_DET", {Key(u"CLI_CLIBENEF_DET_ID"), Integer(u"CLI_CLIBENEF_ID").required(),
                                                       Integer(u"PER_ID"), Bcd(u"BENEF_PORC", 9, 4).notNull().byDefault(0)}};
    return table;
}
// An adherent is either linked to a person or merely typed in by name, so both PER_ID and the
// names may be null.
const TableDecl& adherents()
{
    static const TableDecl table{u"CLI_ADH", {Key(u"CLI_ADH_ID"), Integer(u"CLI_ID").required(), Integer(u"PER_ID"),
                                              Text(u"APELLIDO", 50), Text(u"NOMBRES", 60), Date(u"FEC_NAC"),
                                              Smallint(u"CLI_ADHTIPO_ID"), Date(u"FEC_INI"), Date(u"FEC_FIN")}};
    return table;
}
// The number is free text, so it can hold something that is not a number.
const TableDecl& identityDocuments()
{
    static const TableDecl table{u"CLI_ADH_DET", {Key(u"CLI_ADHDET_ID"), Integer(u"CLI_ADH_ID").required(),
                                                  Smallint(u"DOC_TIPO_ID"), Text(u"NRO_DOC", 20)}};
    return table;
}
} // namespace OldShape

class MemberTablesUpgradeTest : public StorageTest
{
protected:
    // The keys are read after the migration, since the demo rows they point to exist only then.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // Type 2 clients are the members; the lowest key gives the same one on each run.
        member = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
        person = db().scalar(u"SELECT MIN(PER_ID) FROM PERSONAS"_qs).toInt();
        personName = db().scalar(u"SELECT RZ_SOC FROM PERSONAS WHERE PER_ID = ?"_qs, {person}).toString();
    }

    // Back to the persons schema's last version before the upgrade step.
    void rerunFromTheLastOldVersion()
    {
        // With version 8 recorded, MigrateCore runs the later persons steps again.
        db().exec(u"UPDATE schema_version SET VERSION = 8 WHERE MODULE = 'persons'"_qs);
        // The columns that those later steps add are dropped here and below, so that the steps
        // find the tables as they were at version 8.
        for (const char16_t* added : {u"WEB", u"FEC_INI_ACTIV", u"IMPTO_GAN_CLASIF_ID", u"IMPTO_SS_CLASIF_ID"})
            db().exec(u"ALTER TABLE PERSONAS DROP COLUMN "_qs + QString::fromUtf16(added));
        for (const char16_t* added : {u"COLEGIO", u"FEC_INI", u"FEC_FIN", u"DEFECTO", u"NOTA"})
            db().exec(u"ALTER TABLE PER_PROF DROP COLUMN "_qs + QString::fromUtf16(added));
        for (const char16_t* added : {u"FEC_INI", u"FEC_FIN", u"DEFECTO", u"NOTA"})
            db().exec(u"ALTER TABLE PER_OBSOC DROP COLUMN "_qs + QString::fromUtf16(added));
        for (const char16_t* added :
             {u"MANZANA", u"LOTE", u"ENTRE_CALLE", u"Y_CALLE", u"MUNICIPIO", u"CP_NEW", u"OBSERVACIONES"})
            db().exec(u"ALTER TABLE PER_DOM DROP COLUMN "_qs + QString::fromUtf16(added));
        db().exec(u"ALTER TABLE PER_TEL DROP COLUMN NOTA"_qs);
        for (const char16_t* added : {u"FEC_INI", u"FEC_FIN", u"NOTA"})
            db().exec(u"ALTER TABLE PER_ESTUD DROP COLUMN "_qs + QString::fromUtf16(added));
        MigrateCore(db());
        // At least 9 and not exactly 9, so that later versions of the schema keep passing.
        ASSERT_GE(Migrations::currentVersion(db(), u"persons"_qs), 9);
    }

    // Call this before inserting old rows, because it drops the tables with all they hold.
    void makeOldShape()
    {
        // Detail tables go before the tables they refer to, so that no reference stands in the
        // way.
        for (const char16_t* table : {u"CLI_ADH_DET", u"CLI_ADH", u"CLI_CLIBENEF_DET", u"CLI_CLIBENEF", u"CLI_CONV_COD"})
            db().exec(u"DROP TABLE "_qs + QString::fromUtf16(table));
        // These two tables keep their rows and lose just the note column, which the upgrade must
        // put back.
        for (const char16_t* table : {u"CLI_CONVENIOS", u"CLI_SERV_EXT"})
            db().exec(u"ALTER TABLE %1 DROP COLUMN NOTA"_qs.arg(QString::fromUtf16(table)));
        // Masters are created before their details, the reverse of the drop. The declared types
        // are first expanded into those of the backend in use.
        for (const TableDecl* table : {&OldShape::codes(), &OldShape::benefits(), &OldShape::shares(),
                                       &OldShape::adherents(), &OldShape::identityDocuments()})
            for (const QString& statement : table->createStatements())
                db().exec(db().dialect().expandTypes(statement));
    }

    // A null or a missing row turns into 0 or an empty text when the caller converts it, and some
    // checks below rely on that.
    QVariant value(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds); }

    int member = 0;
    int person = 0;
    QString personName;
};

TEST_P(MemberTablesUpgradeTest, AnOldDatabaseKeepsItsMemberRowsInTheNewShape)
{
    makeOldShape();
    const int payroll = value(u"SELECT MIN(CONV_ID) FROM CONV_CODIGOS"_qs).toInt();
    // The agreement's lowest kind is the one its first code should take.
    const int payrollKind = value(u"SELECT MIN(CONV_COD_ID) FROM CONV_CODIGOS WHERE CONV_ID = ?"_qs, {payroll}).toInt();
    const int agreement = db().insertReturning(u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                                               {member, payroll}, u"CLI_CONV_ID"_qs).toInt();
    // Fixed keys let the checks find the rows again after the upgrade, and they set the order: 41
    // comes before 42.
    db().exec(u"INSERT INTO CLI_CONV_COD (CLI_CONV_COD_ID, CLI_CONV_ID, CODIGO) VALUES (41, ?, '004512'), (42, ?, 'X-9')"_qs,
              {agreement, agreement});

    const int benefitKind = value(u"SELECT MIN(CLI_BENEF_ID) FROM CLI_BENEF"_qs).toInt();
    const int benefitState = value(u"SELECT MIN(CLI_BENEF_EST_ID) FROM CLI_BENEF_EST"_qs).toInt();
    // Benefit 51 has a state, a start date and reciprocity, while 52 has none of them, so the two
    // take different ways through the upgrade.
    db().exec(u"INSERT INTO CLI_CLIBENEF (CLI_CLIBENEF_ID, CLI_ID, CLI_BENEF_ID, CLI_BENEF_EST_ID, RECIPROCIDAD, FEC_INI, "
              "FEC_FIN) VALUES (51, ?, ?, ?, 'S', '2021-04-01', NULL), (52, ?, ?, NULL, 'N', NULL, NULL)"_qs,
              {member, benefitKind, benefitState, member, benefitKind});
    // Benefit 51 is split 62.5 and 37.5, the second part with no person; 52 belongs wholly to one
    // person.
    db().exec(u"INSERT INTO CLI_CLIBENEF_DET (CLI_CLIBENEF_ID, PER_ID, BENEF_PORC) VALUES (51, ?, 62.5), (51, NULL, 37.5), "
              "(52, ?, 100)"_qs,
              {person, person});

    const int documentType = value(u"SELECT MIN(DOC_TIPO_ID) FROM DOC_TIPOS"_qs).toInt();
    const QString documentName = value(u"SELECT DOC_TIPO FROM DOC_TIPOS WHERE DOC_TIPO_ID = ?"_qs, {documentType}).toString();
    // Adherent 61 already has a person but no type, so the upgrade has to supply one.
    db().exec(u"INSERT INTO CLI_ADH (CLI_ADH_ID, CLI_ID, PER_ID, CLI_ADHTIPO_ID, FEC_INI, FEC_FIN) "
              "VALUES (61, ?, ?, NULL, '2020-02-01', '2041-01-31')"_qs,
              {member, person});
    // Adherent 62 has just a typed name and a birth date, and neither a person nor a start date.
    db().exec(u"INSERT INTO CLI_ADH (CLI_ADH_ID, CLI_ID, APELLIDO, NOMBRES, FEC_NAC) "
              "VALUES (62, ?, 'Quiroga', 'Ana Belén', '2012-06-30')"_qs,
              {member});
    // Of the two documents, 'S/N' cannot serve as a number and 52111222 can. The unusable one
    // comes first, so taking simply the first would fail.
    db().exec(u"INSERT INTO CLI_ADH_DET (CLI_ADH_ID, DOC_TIPO_ID, NRO_DOC) VALUES (62, ?, 'S/N'), (62, ?, '52111222')"_qs,
              {documentType, documentType});

    rerunFromTheLastOldVersion();

    // Codes take their agreement's kinds in order; one beyond them keeps its value.
    EXPECT_EQ(value(u"SELECT CONV_COD_ID FROM CLI_CONV_COD WHERE CLI_CONV_COD_ID = 41"_qs).toInt(), payrollKind);
    EXPECT_EQ(value(u"SELECT COD_CONV FROM CLI_CONV_COD WHERE CLI_CONV_COD_ID = 41"_qs).toString(), u"004512"_qs);
    // The agreement has no second kind to give, so the column stays null and reads as 0.
    EXPECT_EQ(value(u"SELECT CONV_COD_ID FROM CLI_CONV_COD WHERE CLI_CONV_COD_ID = 42"_qs).toInt(), 0);
    EXPECT_EQ(value(u"SELECT COD_CONV FROM CLI_CONV_COD WHERE CLI_CONV_COD_ID = 42"_qs).toString(), u"X-9"_qs);
    // The update would fail without the restored NOTA column, and the count of 1 shows that the
    // agreement's row was kept.
    EXPECT_EQ(db().exec(u"UPDATE CLI_CONVENIOS SET NOTA = 'ok' WHERE CLI_CONV_ID = ?"_qs, {agreement}), 1);

    // The benefit's period and first share become its period; the shares with no place now, its note.
    EXPECT_EQ(value(u"SELECT PER_CAUSANTE_ID FROM CLI_CLIBENEF WHERE CLI_CLIBENEF_ID = 51"_qs).toInt(), person);
    EXPECT_EQ(value(u"SELECT RECIPROCIDAD FROM CLI_CLIBENEF WHERE CLI_CLIBENEF_ID = 51"_qs).toString(), u"S"_qs);
    // The note lists both shares with two decimals and a comma, so 62.5 becomes 62,50 %, and a
    // share with no person is written as Sin persona.
    EXPECT_EQ(value(u"SELECT NOTA FROM CLI_CLIBENEF WHERE CLI_CLIBENEF_ID = 51"_qs).toString(),
              u"Participaciones anteriores: %1: 62,50 %; Sin persona: 37,50 %"_qs.arg(personName));
    // One count checks the period as a whole: state and start date come from the old benefit, the
    // percentage from its first share, and the end stays open.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM CLI_CLIBENEF_DET WHERE CLI_CLIBENEF_ID = 51 AND CLI_BENEF_EST_ID = ? "
                    "AND FEC_INI = '2021-04-01' AND FEC_FIN IS NULL AND BENEF_PORC = 62.5"_qs,
                    {benefitState})
                  .toInt(),
              1);
    // With no state and no dates there is no period to make, so the share of 52 survives only in
    // the note checked next.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM CLI_CLIBENEF_DET WHERE CLI_CLIBENEF_ID = 52"_qs).toInt(), 0);
    EXPECT_EQ(value(u"SELECT NOTA FROM CLI_CLIBENEF WHERE CLI_CLIBENEF_ID = 52"_qs).toString(),
              u"Participaciones anteriores: %1: 100,00 %"_qs.arg(personName));

    // Adherents are persons; one typed by name becomes one, with its all-digit document.
    EXPECT_EQ(value(u"SELECT PER_REL_ID FROM CLI_ADH WHERE CLI_ADH_ID = 61"_qs).toInt(), person);
    // The dates are kept as they were, and the missing type becomes the lowest one in the
    // catalogue.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM CLI_ADH WHERE CLI_ADH_ID = 61 AND FEC_INI = '2020-02-01' "
                    "AND FEC_FIN = '2041-01-31' AND CLI_ADHTIPO_ID = (SELECT MIN(CLI_ADHTIPO_ID) FROM CLI_ADHTIPOS)"_qs)
                  .toInt(),
              1);
    // Adherent 62 had no person, so this key belongs to one that the upgrade made.
    const int created = value(u"SELECT PER_REL_ID FROM CLI_ADH WHERE CLI_ADH_ID = 62"_qs).toInt();
    EXPECT_EQ(value(u"SELECT RZ_SOC FROM PERSONAS WHERE PER_ID = ?"_qs, {created}).toString(), u"Quiroga, Ana Belén"_qs);
    // The birth date is in the condition, so this one read proves that date and number reached the
    // same person.
    EXPECT_EQ(value(u"SELECT NRO_DOC FROM PERSONAS WHERE PER_ID = ? AND FEC_NAC = '2012-06-30'"_qs, {created}).toLongLong(),
              52111222);
    // With no start date of its own, the adherent takes the member's joining date. Both sides are
    // compared as the database returns them, which avoids a format per backend.
    EXPECT_EQ(value(u"SELECT FEC_INI FROM CLI_ADH WHERE CLI_ADH_ID = 62"_qs),
              value(u"SELECT FEC_ALTA FROM CLIENTES WHERE CLI_ID = ?"_qs, {member}));
    // The note keeps both documents, including the one that also became the person's number.
    EXPECT_EQ(value(u"SELECT NOTA FROM CLI_ADH WHERE CLI_ADH_ID = 62"_qs).toString(),
              u"Documentos: %1 S/N; %1 52111222"_qs.arg(documentName));

    // New rows take keys after the kept ones.
    EXPECT_GT(db().insertReturning(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) "
                                   "SELECT CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI FROM CLI_ADH WHERE CLI_ADH_ID = 61"_qs,
                                   {}, u"CLI_ADH_ID"_qs)
                  .toInt(),
              62);
    // The rows set aside for the upgrade are gone.
    EXPECT_FALSE(HasColumn(db(), u"OLD_CLI_ADH"_qs, u"CLI_ADH_ID"_qs));
    EXPECT_FALSE(HasColumn(db(), u"OLD_CLI_CONV_COD"_qs, u"CLI_CONV_COD_ID"_qs));
}

TEST_P(MemberTablesUpgradeTest, ADatabaseAlreadyInTheNewShapeIsLeftAlone)
{
    const int adherentType = value(u"SELECT MIN(CLI_ADHTIPO_ID) FROM CLI_ADHTIPOS"_qs).toInt();
    // The row is written straight into the new shape, with a note that the old tables had no place
    // for.
    const int adherent = db().insertReturning(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI, NOTA) "
                                              "VALUES (?, ?, ?, '2024-01-01', 'hijo')"_qs,
                                              {member, person, adherentType}, u"CLI_ADH_ID"_qs)
                               .toInt();
    // makeOldShape() is not called, so the member tables stay as they are while the version says
    // 8. The upgrade has to judge by the tables and not by the number.
    rerunFromTheLastOldVersion();
    EXPECT_EQ(value(u"SELECT NOTA FROM CLI_ADH WHERE CLI_ADH_ID = ?"_qs, {adherent}).toString(), u"hijo"_qs);
}

// A database whose service texts were cut at 150 takes 350 after the upgrade.
TEST_P(MemberTablesUpgradeTest, AServiceTextTakesThreeHundredFiftyCharactersAfterTheUpgrade)
{
    // PostgreSQL enforces the length of a VARCHAR, so the old limit is restored there alone.
    if (isPostgres())
        db().exec(u"ALTER TABLE CLI_SERVICIOS ALTER COLUMN TEXTO TYPE VARCHAR(150)"_qs);
    rerunFromTheLastOldVersion();
    const int article = value(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt();
    // The phrase has 14 characters, and 25 times 14 is exactly 350. The ñ takes two bytes in
    // UTF-8, which makes 375 bytes, so a limit counted in bytes would refuse the text.
    const QString text = u"Cuota social ñ"_qs.repeated(25);
    const int service = db().insertReturning(u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, FEC_INI, FEC_FIN, TEXTO) "
                                             "VALUES (?, ?, '2026-01-01', '2050-01-01', ?)"_qs,
                                             {member, article, text}, u"CLI_SERV_ID"_qs)
                            .toInt();
    // The whole text must come back; a silent cut would show here.
    EXPECT_EQ(value(u"SELECT TEXTO FROM CLI_SERVICIOS WHERE CLI_SERV_ID = ?"_qs, {service}).toString(), text);
}

INSTANTIATE_TEST_SUITE_P(Backends, MemberTablesUpgradeTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MemberTablesUpgradeTests
