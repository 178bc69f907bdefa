/*
 * Registers two migration steps that prepare the batch voucher generations. The first creates an
 * index and seeds rows in four stages: processes with their definitions and properties, the
 * articles and rules they charge with, the books they are numbered from, and savings accounts with
 * movements. The stages share the constants below and run in that order, since concepts and books
 * refer to processes and definitions by id. The second step takes back one of the rules that the
 * first one seeds.
 */
#include "server/vouchers/BatchGenerationDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace BatchGenerationDemoDetail {

// These ids are stored in the seeded rows and also written as literals elsewhere: the fee
// providers filter on process 2. Changing one here alone would part the demo rows from the queries
// that read them.
constexpr int FeeProcess = 2;
constexpr int FeeReportsProcess = 15;
constexpr int SavingsProcess = 27;
constexpr int ChequeAnnulmentProcess = 47;
constexpr int NonFiscalType = 14;
constexpr int FeeDefinition = 9;
constexpr int StimulusDefinition = 22;
constexpr int OverdraftDefinition = 73;
constexpr int ChequeAnnulmentDefinition = 47;
// BatchGenerationProviders.cpp declares the same -1 for its query over LINEA_ART; the two must
// agree or the fee line's articles would not be found.
constexpr int FeeLine = -1;

// The first of the values must be the key, as it is also what the existence check binds. A row
// already there is left as it is, even if its other values differ. Table and key are pasted into
// the SQL as text, so they must be plain identifiers.
void insertIfMissing(Database& database, const QString& table, const QString& key, const QString& insert,
                     const QVariantList& values)
{
    if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {values.first()}).toInt() == 0)
        database.exec(insert, values);
}

void insertDefinitions(Database& database)
{
    // Processes go in before the definitions, whose PRC_ID names them. The last member becomes
    // BZO_ID: 4 for the cheque annulment, the same owner kind its definition gets below, and 1 for
    // the rest.
    for (const auto& [process, name, kind] :
         {std::tuple{FeeProcess, u"Cuotas sociales"_qs, 1}, std::tuple{FeeReportsProcess, u"Reportes de cuotas sociales"_qs, 1},
          std::tuple{SavingsProcess, u"Comprobantes de caja de ahorro"_qs, 1},
          std::tuple{ChequeAnnulmentProcess, u"Anulación de cheque no emitido"_qs, 4}})
        insertIfMissing(database, u"PROCESOS"_qs, u"PRC_ID"_qs,
                        u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, ?)"_qs, {process, name, kind});
    for (const auto& [definition, owner, name, process] :
         {std::tuple{FeeDefinition, 1, u"Cuota social"_qs, FeeProcess},
          std::tuple{StimulusDefinition, 1, u"Estímulo caja de ahorro"_qs, SavingsProcess},
          std::tuple{OverdraftDefinition, 1, u"Interés por descubierto"_qs, SavingsProcess},
          std::tuple{ChequeAnnulmentDefinition, 4, u"Anulación de cheque no emitido"_qs, ChequeAnnulmentProcess}})
        insertIfMissing(database, u"CBTE_DEF"_qs, u"CBTEDEF_ID"_qs,
                        u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                        "VALUES (?, ?, ?, 1, ?, ?)"_qs,
                        {definition, owner, NonFiscalType, name, process});

    // Finds the property by name among those of BZO_ID 6 and stores a value for one definition. A
    // name that is not in BZO_PROPS selects nothing, so the value is skipped without an error.
    const QString property = u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT 6, BZOPROP_ID, ?, ? "
                             "FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = ?"_qs;
    // Must run before the values below, since CTAMOV_OPER_ID can be given a value only once it is
    // defined. The new id is one above the highest, so the inserts run one by one and the second
    // sees the first.
    for (const auto& [name, description, type, byDefault] :
         {std::tuple{u"IMPORTE_CERO"_qs, u"Admite importe cero"_qs, u"S/N"_qs, u"N"_qs},
          std::tuple{u"CTAMOV_OPER_ID"_qs, u"Operación de la cuenta"_qs, u"ENTERO"_qs, u""_qs}})
        if (database.scalar(u"SELECT COUNT(*) FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = ?"_qs, {name}).toInt() == 0)
            database.exec(u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO, VALOR_DEFECTO) "
                          "SELECT MAX(BZOPROP_ID) + 1, 6, ?, ?, ?, ? FROM BZO_PROPS"_qs,
                          {name, description, type, byDefault});
    // Interest moves the savings account itself: in for the stimulus, out
    // for the overdraft.
    for (const auto& [definition, name, value] :
         {std::tuple{FeeDefinition, u"USA_TALONARIO"_qs, u"S"_qs},
          std::tuple{StimulusDefinition, u"USA_TALONARIO"_qs, u"S"_qs},
          std::tuple{StimulusDefinition, u"CTAMOV_OPER_ID"_qs, u"1"_qs},
          std::tuple{OverdraftDefinition, u"USA_TALONARIO"_qs, u"S"_qs},
          std::tuple{OverdraftDefinition, u"CTAMOV_OPER_ID"_qs, u"2"_qs},
          std::tuple{ChequeAnnulmentDefinition, u"COND_VTA_ID"_qs, u"1"_qs},
          std::tuple{ChequeAnnulmentDefinition, u"CTAMOV_OPER_ID"_qs, u"2"_qs}})
        database.exec(property, {definition, value, name});
}

// Borrows profile, currency and tax type from the article with the lowest id, so at least one
// article must exist for a row to be inserted. The group is fixed at 3; kind is the article's
// class.
QVariant insertArticle(Database& database, const QString& code, const QString& name, int kind)
{
    return database.insertReturning(
        u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, PERFIL_ID, MDA_CTO_ID, "
        "AFIP_ART_TIPO_ID) SELECT ?, ?, 3, ?, PERFIL_ID, MDA_CTO_ID, AFIP_ART_TIPO_ID FROM ARTICULOS WHERE ART_ID = "
        "(SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
        {code, name, kind}, u"ART_ID"_qs);
}

// The fee line: the plan's fee and a solidarity fund of a fixed formula;
// the savings vouchers' concepts; the value types of fees and annulments.
void insertConcepts(Database& database)
{
    // Class 7 marks the plan's fee: ClientFeeArticlesProvider offers such an article just to
    // members who have a plan. The fund is of class 3 and is offered regardless.
    const QVariant planFee = insertArticle(database, u"CSOCIAL"_qs, u"Cuota social"_qs, 7);
    const QVariant fund = insertArticle(database, u"FSOLID"_qs, u"Fondo solidario"_qs, 3);
    // The formula is stored as script text that sets Importe to 400. Its id is needed for the
    // fund's row in the fee line, so it is inserted first.
    const QVariant formula = database.insertReturning(
        u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, ?, 1, 'S')"_qs,
        {u"var\n  Importe: Currency;\nbegin\n  Importe := 400;\nend."_qs, u"Fondo solidario de la cuota social"_qs}, u"EXT_FUNC_ID"_qs);
    const QString line = u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, REQUERIDO, EXT_FUNC_ID, ENABLED, "
                         "NRO_ORDEN) VALUES (?, ?, 1, 'S', ?, 'S', ?)"_qs;
    // The plan fee has no formula, hence the NULL function; the last value is its place in the
    // line, ahead of the fund.
    database.exec(line, {FeeLine, planFee, QVariant(), 1});
    database.exec(line, {FeeLine, fund, formula, 2});

    const QVariant stimulus = insertArticle(database, u"ESTIMCA"_qs, u"Estímulo caja de ahorro"_qs, 3);
    database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) VALUES (?, ?)"_qs, {SavingsProcess, stimulus});

    // The id is worked out first because two rows use it: the rule itself and the PRCSECDEF row
    // that ties it to the annulment process. The second migration step recognises this rule by its
    // column values, so those must match its WHERE clause.
    const QVariant ownCheque = database.scalar(u"SELECT MAX(VALESTEVOL_ID) + 1 FROM VAL_EST_EVOL"_qs);
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_FIN_ID, CTA_TIPO_ID, CTAMOV_OPER_ID, "
                  "CTAMOV_EST_ID) VALUES (?, 3, 3, 201, 2, 1)"_qs,
                  {ownCheque});
    const QString valueType = u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, 3, ?)"_qs;
    database.exec(valueType, {FeeProcess, 1});
    database.exec(valueType, {ChequeAnnulmentProcess, ownCheque});
}

// Books of letter X for the fees and the savings vouchers at every demo
// computer, for every demo user.
void insertBooks(Database& database)
{
    // The parameters are description, point of sale and voucher type. Numbering is automatic, with
    // NRO_CBTE starting at 1.
    const QString insertBook = u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, "
                               "NRO_AUTOMATICO, NRO_CBTE, RESET_NRO_BY, CANT_DEC, MET_CALC_ID) "
                               "VALUES (?, ?, 'X', ?, 'S', 1, 0, 2, 1)"_qs;
    const QVariant fees =
        database.insertReturning(insertBook, {u"Cuotas sociales X - Punto de venta 9"_qs, 9, NonFiscalType}, u"TAL_ID"_qs);
    const QVariant savings = database.insertReturning(
        insertBook, {u"Caja de ahorro X - Punto de venta 10"_qs, 10, NonFiscalType}, u"TAL_ID"_qs);
    // One savings book serves two definitions, so it appears in two pairs.
    for (const auto& [book, definition] : {std::pair{fees, FeeDefinition}, std::pair{savings, StimulusDefinition},
                                          std::pair{savings, OverdraftDefinition}}) {
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
        // The join without a condition pairs each computer with each user: 2 computers and 3 users
        // give 6 rows per definition. Computers or users added later get none from here.
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                      "?, ?, 'S' FROM PCS p, USUARIOS u"_qs,
                      {book, definition});
    }
}

// The two members' savings accounts earn 12 % a year and may run 60 % a year
// into overdraft; the second is allowed to and does.
void insertSavings(Database& database)
{
    // Read once, before the loop adds rates, so that stimulus and stimulus + 1 are two free ids in
    // a row. If the highest id is 3, they are 4 and 5.
    const int stimulus = database.scalar(u"SELECT MAX(TASAS_INT_ID) + 1 FROM TASAS_INT"_qs).toInt();
    for (const auto& [rate, name, percentage] :
         {std::tuple{stimulus, u"Estímulo caja de ahorro"_qs, 12}, std::tuple{stimulus + 1, u"Descubierto caja de ahorro"_qs, 60}}) {
        // MIN without GROUP BY yields one row even when nothing matches, so the rate is inserted
        // in any case, with a NULL type if no fixed type exists.
        database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED, "
                      "TASASINT_TIPO_ID) SELECT ?, ?, 2, 'Fija', 'S', MIN(TASASINT_TIPO_ID) FROM TASAS_TIPO WHERE "
                      "IS_FIXED = 'S'"_qs,
                      {rate, name});
        database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, PORC_TASA) VALUES (?, '2020-01-01', ?)"_qs,
                      {rate, percentage});
    }
    // Gives both rates to every account of type 302 owned by a client, not just the two that get
    // movements.
    database.exec(u"UPDATE CUENTAS SET TASA_INT_ID = ?, TASA_INT_DESCUBIERTO_ID = ? WHERE BZO_ID = 1 AND "
                  "CTA_TIPO_ID = 302"_qs,
                  {stimulus, stimulus + 1});
    // The highest id stands for the second member and the lowest, read further down, for the
    // first. This assumes two such accounts; with one, both would be the same.
    const QVariant second = database.scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND CTA_TIPO_ID = 302"_qs);
    database.exec(u"UPDATE CUENTAS SET OPERA_DESCUBIERTO = 'S', IMP_DESCUBIERTO = 50000 WHERE CTA_ID = ?"_qs, {second});
    // The value is inserted first because the movement refers to its VAL_ID. Amounts are positive
    // for both operations; the operation tells the direction, 1 for a deposit and 2 for a
    // withdrawal.
    const auto move = [&](const QVariant& account, int operation, double amount, const QString& date) {
        const QVariant value = database.insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, ?, 1)"_qs, {amount}, u"VAL_ID"_qs);
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, NOTA) "
                      "VALUES (?, ?, ?, 1, ?, ?, ?)"_qs,
                      {account, value, operation, date, amount,
                       operation == 1 ? u"Depósito en efectivo"_qs : u"Extracción en efectivo"_qs});
    };
    const QVariant first = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND CTA_TIPO_ID = 302"_qs);
    move(first, 1, 250000, u"2026-10-01"_qs);
    move(second, 1, 30000, u"2026-10-01"_qs);
    // 30000 in and 45000 out leave the second account at -15000 from 2026-11-15, within its limit
    // of 50000.
    move(second, 2, 45000, u"2026-11-15"_qs);
}

} // namespace BatchGenerationDemoDetail

void AddBatchGenerationMigrations(Migrations& migrations)
{
    using namespace BatchGenerationDemoDetail;
    MigrationStep step;
    step.version = 1;
    // The two columns matched by equality come first and the date last, so a search for one
    // account and definition can also narrow by date within the index.
    step.statements = {u"CREATE INDEX CBTES_CUENTA_FECHA ON CBTES (CTA_ID, CBTEDEF_ID, FEC_IMPUT)"_qs};
    step.code = [](Database& database) {
        insertDefinitions(database);
        insertConcepts(database);
        insertBooks(database);
        insertSavings(database);
    };
    // Own cheques of process 47 follow the bank demo's issue rule ("Emitido"):
    // the rule first seeded here, older, handed them over instead. An unused
    // cheque annulled through that process is annulled whatever the rule.
    MigrationStep issueRule;
    issueRule.version = 2;
    issueRule.code = [](Database& database) {
        // Removes the link between process and rule; the row in VAL_EST_EVOL stays. The conditions
        // describe the rule instead of giving its id, which was computed when it was seeded and
        // can differ between databases.
        database.exec(u"DELETE FROM PRCSECDEF WHERE PRC_ID = ? AND PRCSEC_ID = 3 AND ID IN (SELECT VALESTEVOL_ID FROM "
                      "VAL_EST_EVOL WHERE VAL_TIPO_ID = 3 AND VALEST_INI_ID IS NULL AND VALEST_FIN_ID = 3 AND "
                      "CTA_TIPO_ID = 201 AND CTAMOV_OPER_ID = 2 AND CTAMOV_EST_ID = 1)"_qs,
                      {ChequeAnnulmentProcess});
    };
    migrations.add(u"batch_generation"_qs, {step, issueRule});
}
