/*
 * Rebuilds member tables that still have their old columns and carries the rows over. Each upgrade
 * looks for a column that only the old shape has, copies the tables aside, drops and recreates
 * them from their declarations, refills them from the copies, brings the key sequences up to date
 * and drops the copies. Data with no column of its own in the new shape is written as text into a
 * note. The three upgrades do not depend on one another, and each does nothing once its old column
 * is gone.
 */
#include "server/persons/MemberTablesUpgrade.h"

#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/DeclaredColumns.h"
#include "server/persons/PersonsSchema.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace MemberTablesUpgradeDetail {

// The old rows wait in a copy while the table is made again from its
// declaration (neither backend can change a column's meaning in place).
void setAside(Database& database, const QString& table)
{
    // CREATE TABLE AS copies the columns and rows but not the keys, defaults or constraints, so
    // the copy serves only to be read back.
    database.exec(u"CREATE TABLE OLD_%1 AS SELECT * FROM %1"_qs.arg(table));
}

void dropSetAside(Database& database, const QString& table)
{
    database.exec(u"DROP TABLE OLD_%1"_qs.arg(table));
}

void createDeclared(Database& database, const TableDecl& table)
{
    // The declared statements use the program's own type names, which the dialect turns into those
    // of the backend in use before they run.
    for (const QString& statement : table.createStatements())
        database.exec(database.dialect().expandTypes(statement));
}

// Rows copied with their keys leave PostgreSQL's key sequence behind them.
void syncKey(Database& database, const TableDecl& table)
{
    // The dialect gives an empty text when there is nothing to run for this backend.
    const QString sql = database.dialect().keySequenceSyncSql(table.name, table.keyColumn().name);
    if (!sql.isEmpty())
        database.scalar(sql);
}

// Two decimals with a decimal comma: 12.5 becomes "12,50 %", and a null value reads as 0 and
// becomes "0,00 %".
QString percentText(const QVariant& value)
{
    return QString::number(value.toDouble(), 'f', 2).replace(u'.', u',') + u" %"_qs;
}

// Codes used to name no kind: each takes the next kind its agreement
// defines, in order; one beyond them keeps its value under no kind.
void upgradeAgreementCodes(Database& database)
{
    const TableDecl& codes = Tables::CliConvCod();
    // CODIGO exists only in the old table; the new one keeps the value in COD_CONV. Its absence
    // means there is nothing to convert.
    if (!HasColumn(database, codes.name, u"CODIGO"_qs))
        return;
    setAside(database, codes.name);
    // The new table takes the same name, so the old one has to go first. From here until the
    // inserts below, the rows exist only in the copy.
    database.exec(u"DROP TABLE CLI_CONV_COD"_qs);
    createDeclared(database, codes);

    struct OldCode
    {
        int id;
        int clientAgreement;
        int agreement;
        QString value;
    };
    QList<OldCode> old;
    // The order matters: the codes of one client agreement must come together, by key, for the
    // counting in the loop below to number them correctly.
    database.select(u"SELECT o.CLI_CONV_COD_ID, o.CLI_CONV_ID, c.CONV_ID, o.CODIGO FROM OLD_CLI_CONV_COD o "
                    "JOIN CLI_CONVENIOS c ON c.CLI_CONV_ID = o.CLI_CONV_ID ORDER BY o.CLI_CONV_ID, o.CLI_CONV_COD_ID"_qs,
                    {}, [&](const QSqlQuery& row) {
                        old.append({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
                                    row.value(3).toString()});
                    });
    struct Kind
    {
        int id;
        QString defecto;
    };
    // Kinds are read once per agreement. The entry is created before its query runs, so an
    // agreement that defines no kinds is remembered as well and not asked for again.
    QHash<int, QList<Kind>> kindsOfAgreement;
    int previousOwner = 0;
    int ordinal = 0;
    for (const OldCode& code : old) {
        if (!kindsOfAgreement.contains(code.agreement)) {
            QList<Kind>& kinds = kindsOfAgreement[code.agreement];
            database.select(u"SELECT CONV_COD_ID, DEFECTO FROM CONV_CODIGOS WHERE CONV_ID = ? ORDER BY CONV_COD_ID"_qs,
                            {code.agreement}, [&](const QSqlQuery& row) {
                                kinds.append({row.value(0).toInt(), row.value(1).toString()});
                            });
        }
        // Counts the codes within one client agreement from 0, starting over when the owner
        // changes. If an agreement defines two kinds and a client has three codes under it, the
        // codes get ordinals 0, 1 and 2: the first two take the kinds in order and the third gets
        // kind 0 with DEFECTO 'N'.
        ordinal = code.clientAgreement == previousOwner ? ordinal + 1 : 0;
        previousOwner = code.clientAgreement;
        const QList<Kind>& kinds = kindsOfAgreement.value(code.agreement);
        const Kind kind = ordinal < kinds.size() ? kinds.at(ordinal) : Kind{0, u"N"_qs};
        // Codes keep their old keys. The default mark comes from the kind, with an empty one
        // stored as 'N'.
        database.exec(u"INSERT INTO CLI_CONV_COD (CLI_CONV_COD_ID, CLI_CONV_ID, CONV_COD_ID, COD_CONV, DEFECTO) "
                      "VALUES (?, ?, ?, ?, ?)"_qs,
                      {code.id, code.clientAgreement, kind.id, code.value, kind.defecto.isEmpty() ? u"N"_qs : kind.defecto});
    }
    // Must follow the inserts, since they set the keys explicitly.
    syncKey(database, codes);
    dropSetAside(database, codes.name);
}

// A benefit used to carry one period and the shares of several persons. Its
// period becomes its first period, holding the first share's percentage,
// and the first share's person its causing person; shares that have no
// place now are listed in the benefit's note.
void upgradeBenefits(Database& database)
{
    const TableDecl& benefits = Tables::CliCliBenef();
    const TableDecl& periods = Tables::CliCliBenefDet();
    // The start date has moved from the benefit to its periods, so FEC_INI on the benefit itself
    // marks the old shape.
    if (!HasColumn(database, benefits.name, u"FEC_INI"_qs))
        return;
    setAside(database, benefits.name);
    setAside(database, periods.name);
    // Periods refer to their benefit, so they are dropped before it and created after it.
    database.exec(u"DROP TABLE CLI_CLIBENEF_DET"_qs);
    database.exec(u"DROP TABLE CLI_CLIBENEF"_qs);
    createDeclared(database, benefits);
    createDeclared(database, periods);

    // A subquery for one column of the benefit's lowest-keyed share, with %1 still open for the
    // column name. It refers to the outer alias b, so both inserts below must give the copied
    // benefits that name. A benefit without shares yields NULL.
    const QString firstShare = u"(SELECT d.%1 FROM OLD_CLI_CLIBENEF_DET d WHERE d.CLI_CLIBENEF_ID = b.CLI_CLIBENEF_ID "
                               "ORDER BY d.CLI_CLIBENEF_DET_ID LIMIT 1)"_qs;
    database.exec(u"INSERT INTO CLI_CLIBENEF (CLI_CLIBENEF_ID, CLI_ID, CLI_BENEF_ID, CLI_BENEF_EST_ID, PER_CAUSANTE_ID, "
                  "RECIPROCIDAD) SELECT b.CLI_CLIBENEF_ID, b.CLI_ID, b.CLI_BENEF_ID, b.CLI_BENEF_EST_ID, %1, "
                  "COALESCE(b.RECIPROCIDAD, 'N') FROM OLD_CLI_CLIBENEF b"_qs.arg(firstShare.arg(u"PER_ID"_qs)));
    // Shared by the insert of periods and the listing of shares, so both agree on which benefits
    // received a period.
    const QString hasPeriod = u"b.FEC_INI IS NOT NULL AND b.CLI_BENEF_EST_ID IS NOT NULL"_qs;
    // Benefits keep their keys, but periods are new rows and get new ones. A benefit with a start
    // date and no shares still gets its period, at 0 percent.
    database.exec(u"INSERT INTO CLI_CLIBENEF_DET (CLI_CLIBENEF_ID, CLI_BENEF_EST_ID, FEC_INI, FEC_FIN, BENEF_PORC) "
                  "SELECT b.CLI_CLIBENEF_ID, b.CLI_BENEF_EST_ID, b.FEC_INI, b.FEC_FIN, COALESCE(ROUND(%1, 2), 0) "
                  "FROM OLD_CLI_CLIBENEF b WHERE %2"_qs.arg(firstShare.arg(u"BENEF_PORC"_qs), hasPeriod));

    struct Shares
    {
        QStringList texts;
        bool period = false;
    };
    QMap<int, Shares> sharesOfBenefit;
    // Reads every share of the copied benefits in key order, so the note lists first the one that
    // was carried over. The left join keeps shares whose person is missing, which are then listed
    // as "Sin persona".
    database.select(u"SELECT d.CLI_CLIBENEF_ID, p.RZ_SOC, d.BENEF_PORC, CASE WHEN %1 THEN 1 ELSE 0 END "
                    "FROM OLD_CLI_CLIBENEF_DET d JOIN OLD_CLI_CLIBENEF b ON b.CLI_CLIBENEF_ID = d.CLI_CLIBENEF_ID "
                    "LEFT JOIN PERSONAS p ON p.PER_ID = d.PER_ID ORDER BY d.CLI_CLIBENEF_ID, d.CLI_CLIBENEF_DET_ID"_qs
                        .arg(hasPeriod),
                    {}, [&](const QSqlQuery& row) {
                        Shares& shares = sharesOfBenefit[row.value(0).toInt()];
                        const QString person = row.value(1).toString().trimmed();
                        shares.texts.append((person.isEmpty() ? u"Sin persona"_qs : person) + u": "_qs
                                            + percentText(row.value(2)));
                        // The flag depends on the benefit alone, so each of its shares sets the
                        // same value.
                        shares.period = row.value(3).toInt() == 1;
                    });
    // A single share whose benefit got a period has been carried over whole and needs no note.
    // With shares of 60 and 40 the period holds 60 and the note lists both, "60,00 %" and "40,00
    // %" after their names. A single share without a period is noted too, as its percentage has no
    // row to go to.
    for (auto shares = sharesOfBenefit.cbegin(); shares != sharesOfBenefit.cend(); ++shares)
        if (shares->texts.size() > 1 || !shares->period)
            database.exec(u"UPDATE CLI_CLIBENEF SET NOTA = ? WHERE CLI_CLIBENEF_ID = ?"_qs,
                          {u"Participaciones anteriores: "_qs + shares->texts.join(u"; "_qs), shares.key()});
    syncKey(database, benefits);
    syncKey(database, periods);
    dropSetAside(database, periods.name);
    dropSetAside(database, benefits.name);
}

// An adherent used to be typed by name, with identity documents of its own.
// One without a person becomes a person (with its first all-digit document);
// its documents are listed in its note, since an adherent's documents are now
// the papers presented over a period.
void upgradeAdherents(Database& database)
{
    const TableDecl& adherents = Tables::CliAdh();
    const TableDecl& documents = Tables::CliAdhDet();
    // Surnames are now kept only on the person, so APELLIDO on the adherent marks the old shape.
    if (!HasColumn(database, adherents.name, u"APELLIDO"_qs))
        return;
    setAside(database, adherents.name);
    setAside(database, documents.name);
    database.exec(u"DROP TABLE CLI_ADH_DET"_qs);
    database.exec(u"DROP TABLE CLI_ADH"_qs);
    createDeclared(database, adherents);
    createDeclared(database, documents);

    // The number stays as text, because old entries need not be numeric; the text with its type
    // name is what goes into the note.
    struct Document
    {
        QVariant type;
        QString text;
        QString number;
    };
    QMap<int, QList<Document>> documentsOfAdherent;
    database.select(u"SELECT d.CLI_ADH_ID, d.DOC_TIPO_ID, t.DOC_TIPO, d.NRO_DOC FROM OLD_CLI_ADH_DET d "
                    "LEFT JOIN DOC_TIPOS t ON t.DOC_TIPO_ID = d.DOC_TIPO_ID ORDER BY d.CLI_ADH_ID, d.CLI_ADHDET_ID"_qs,
                    {}, [&](const QSqlQuery& row) {
                        const QString number = row.value(3).toString().trimmed();
                        // The outer trim removes the leading space left when the document has no
                        // type name.
                        const QString text = QStringList{row.value(2).toString().trimmed(), number}.join(u' ').trimmed();
                        documentsOfAdherent[row.value(0).toInt()].append({row.value(1), text, number});
                    });

    // Collected in full first, because the loop that follows updates the same table this query
    // reads.
    QList<std::pair<int, QString>> unnamed;
    database.select(u"SELECT CLI_ADH_ID, APELLIDO, NOMBRES FROM OLD_CLI_ADH WHERE PER_ID IS NULL"_qs, {},
                    [&](const QSqlQuery& row) {
                        QStringList parts;
                        // Joins surname and first names with a comma, uses whichever one is
                        // present alone, and leaves the name empty when both are blank.
                        for (int column : {1, 2})
                            if (const QString part = row.value(column).toString().trimmed(); !part.isEmpty())
                                parts.append(part);
                        unnamed.append({row.value(0).toInt(), parts.join(u", "_qs)});
                    });
    for (const auto& [adherent, name] : unnamed) {
        // Surname, first names and birth date are copied straight from the old row; only RZ_SOC is
        // composed. An adherent with no name at all, say key 12, becomes "Adherente 12".
        const QVariant person = database.insertReturning(
            u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, FEC_NAC) SELECT APELLIDO, NOMBRES, ?, FEC_NAC "
            "FROM OLD_CLI_ADH WHERE CLI_ADH_ID = ?"_qs,
            {name.isEmpty() ? u"Adherente %1"_qs.arg(adherent) : name, adherent}, u"PER_ID"_qs);
        for (const Document& document : documentsOfAdherent.value(adherent)) {
            // The conversion fails on anything but a plain number, so "12.345.678" is passed over
            // and "12345678" is taken. The first document that has both a number and a type wins;
            // if none has, the person is left without a document.
            bool digits = false;
            const qlonglong number = document.number.toLongLong(&digits);
            if (digits && !document.type.isNull()) {
                database.exec(u"UPDATE PERSONAS SET DOC_TIPO_ID = ?, NRO_DOC = ? WHERE PER_ID = ?"_qs,
                              {document.type, number, person});
                break;
            }
        }
        // Written into the copy, so the single insert below finds a person for adherents that had
        // one and for those just given one.
        database.exec(u"UPDATE OLD_CLI_ADH SET PER_ID = ? WHERE CLI_ADH_ID = ?"_qs, {person, adherent});
    }

    // A period needs a start: the member's admission, else the day of the upgrade.
    database.exec(u"INSERT INTO CLI_ADH (CLI_ADH_ID, CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI, FEC_FIN) "
                  "SELECT o.CLI_ADH_ID, o.CLI_ID, o.PER_ID, "
                  "COALESCE(o.CLI_ADHTIPO_ID, (SELECT MIN(CLI_ADHTIPO_ID) FROM CLI_ADHTIPOS)), "
                  "COALESCE(o.FEC_INI, c.FEC_ALTA, ?), o.FEC_FIN FROM OLD_CLI_ADH o JOIN CLIENTES c ON c.CLI_ID = o.CLI_ID"_qs,
                  {QDate::currentDate().toString(Qt::ISODate)});
    // Runs after the adherents are back in their table, under their old keys, which is how each
    // note finds its row. Adherents that already had a person get their documents listed as well.
    for (auto listed = documentsOfAdherent.cbegin(); listed != documentsOfAdherent.cend(); ++listed) {
        QStringList texts;
        for (const Document& document : *listed)
            texts.append(document.text);
        database.exec(u"UPDATE CLI_ADH SET NOTA = ? WHERE CLI_ADH_ID = ?"_qs,
                      {u"Documentos: "_qs + texts.join(u"; "_qs), listed.key()});
    }
    // Only the adherents were copied with their keys; the new documents table starts empty and
    // needs no sync.
    syncKey(database, adherents);
    dropSetAside(database, documents.name);
    dropSetAside(database, adherents.name);
}

} // namespace MemberTablesUpgradeDetail

using namespace MemberTablesUpgradeDetail;

// A column is added only when absent and each upgrade checks its own old column, so running this
// again on an upgraded database changes nothing.
void UpgradeMemberTables(Database& database)
{
    AddDeclaredColumnIfAbsent(database, Tables::CliConvenios(), u"NOTA"_qs);
    AddDeclaredColumnIfAbsent(database, Tables::CliServExt(), u"NOTA"_qs);
    upgradeAgreementCodes(database);
    upgradeBenefits(database);
    upgradeAdherents(database);
}
