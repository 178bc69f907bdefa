/*
 * Fills a demo database's accounting tables: catalogs, two charts of accounts, fiscal years with
 * monthly periods, an opening entry, and the assignments that tie vouchers, articles, taxes, value
 * types and credit line concepts to accounts. Accounts are looked up by their code in the general
 * chart. InsertAccountingDemo has to come first, then InsertJournalEntryDemo, which names a parent
 * by its short code, then InsertAccountingCataloguesDemo, which pads those codes, and last the
 * demo_year_accounts steps, which use padded parents. insertAccount and AssignDemoAccount silently
 * insert nothing when the parent or account is missing, so a wrong order leaves gaps instead of
 * raising an error there.
 */
#include "server/accounting/AccountingDemo.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/credit/CreditConceptsDemo.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <tuple>

namespace AccountingDemoDetail {

// Demo rows the other demos made that the year's entries need accounts for.
constexpr int ThirdPartyCheque = 2;                  // value type
constexpr int DebitedInvoiceDefinition = 9371;       // bank debits' invoice
constexpr int InternalReceiptDefinition = 30;        // bank debits' receipt
constexpr int ClientPaymentOrderDefinition = 9001;   // an aid paid out to a member
constexpr int ReconciliationDefinition = 54;         // bank reconciliation
constexpr int PaymentOrderDefinition = 134;          // provider statement's orders
constexpr int ProviderPaymentOrderDefinition = 8201; // the purchases' payment order
constexpr int ProviderNonFiscalDefinition = 213;     // a provider's non-fiscal voucher
constexpr int WithholdingCertificateDefinition = 74; // withholdings made on payments

// Runs the statement once per row, binding the row's values to the question marks in order, so
// each inner list must hold as many values as the statement has marks. An empty list runs nothing.
void insertRows(Database& database, const QString& sql, const QList<QVariantList>& rows)
{
    for (const QVariantList& row : rows)
        database.exec(sql, row);
}

// Dates are bound as text in the form SqlDialect::dateText gives, the same one the period rows
// use, so that all the dates written here compare alike.
QString date(int year, int month, int day) { return SqlDialect::dateText(TDateTime::encodeDate(year, month, day)); }

// The ids written here are used as bare numbers further down: 1 and 2 for the debit and credit
// sides, 1 to 3 for a year's state, 2 for a manual entry and 1 for a definitive one. Changing an
// id here means changing those uses too.
void insertCatalogs(Database& database)
{
    insertRows(database, u"INSERT INTO CBL_MOV_OPER (CBL_MOVOPER_ID, CBL_MOVOPERACION) VALUES (?, ?)"_qs,
               {{1, u"Debe"_qs}, {2, u"Haber"_qs}});
    insertRows(database, u"INSERT INTO CBL_EJER_ESTADOS (CBL_EJER_EST_ID, CBL_EJER_ESTADO) VALUES (?, ?)"_qs,
               {{1, u"Abierto"_qs}, {2, u"Actual"_qs}, {3, u"Cerrado"_qs}});
    insertRows(database, u"INSERT INTO CBL_ASI_TIPOS (CBL_ASI_TIPO_ID, CBL_ASI_TIPO) VALUES (?, ?)"_qs,
               {{1, u"Automático"_qs}, {2, u"Manual"_qs}});
    insertRows(database, u"INSERT INTO CBL_ASI_ESTADOS (CBL_ASI_EST_ID, CBL_ASI_ESTADO) VALUES (?, ?)"_qs,
               {{0, u"Anulado"_qs}, {1, u"Definitivo"_qs}});
    // No ids are given, so the order of the rows matters: the opening entry refers to
    // classification 1, which has to be "Apertura".
    insertRows(database, u"INSERT INTO CBL_ASI_CLASIF (CBL_ASI_CLASIF) VALUES (?)"_qs,
               {{u"Apertura"_qs}, {u"Operaciones"_qs}, {u"Ajustes"_qs}, {u"Cierre"_qs}});
    // "Venta" comes first because the account assignments are written for operation 1; a row put
    // before it would shift them to another operation.
    insertRows(database, u"INSERT INTO CBL_OPERACIONES (CBL_OPERACION, CBL_OPER_DEVENG) VALUES (?, ?)"_qs,
               {{u"Venta"_qs, u"N"_qs}, {u"Cobranza"_qs, u"N"_qs}, {u"Devengamiento de cuotas sociales"_qs, u"S"_qs}});
    // Kind 3 is the articles: the query returns ART_ID as ID, and that is the value
    // insertAssignments stores in CBL_BZO.ID for BZO_ID 3.
    insertRows(database, u"INSERT INTO CBL_BZO_SQL (BZO_ID, SQL_TEXT) VALUES (?, ?)"_qs,
               {{3, u"SELECT ART_ID AS ID, COD_ART, DESCRIPCION FROM ARTICULOS ORDER BY COD_ART"_qs}});
}

// The chart: level digits 1, 1, 2 and 3 joined by ".".
void insertChart(Database& database)
{
    // The levels, accounts and fiscal years below refer to this chart as plan 1, so it must be the
    // row that gets that id, which holds when the table was empty.
    database.exec(u"INSERT INTO CBL_PLANES (CBL_PLAN, CBL_CODCTA_EDIT, DEFECTO) VALUES (?, 'N', 'S')"_qs,
                  {u"Plan de cuentas general"_qs});
    insertRows(database, u"INSERT INTO CBL_PLANES_DET (CBL_PLAN_ID, NIVEL, DIGITO, SEPARADOR) VALUES (1, ?, ?, '.')"_qs,
               {{1, 1}, {2, 1}, {3, 2}, {4, 3}});
    // Group ids by name, so that the accounts and the model entry can refer to groups without
    // relying on their numbers. A name missing from this list would give a null group, not an
    // error.
    QHash<QString, QVariant> groups;
    for (const QString& group : {u"Disponibilidades"_qs, u"Créditos por ventas"_qs, u"Deudas fiscales"_qs,
                                 u"Patrimonio neto"_qs, u"Ventas"_qs, u"Gastos"_qs})
        groups.insert(group, database.insertReturning(u"INSERT INTO CBL_GRUPOS (CBL_GRUPO_DSCR) VALUES (?)"_qs,
                                                      {group}, u"CBL_GRP_ID"_qs));
    // code, description, group (empty for titles); leaves take entries.
    const QList<std::tuple<QString, QString, QString>> accounts{
        {u"1"_qs, u"Activo"_qs, {}},
        {u"1.1"_qs, u"Activo corriente"_qs, {}},
        {u"1.1.01"_qs, u"Caja y bancos"_qs, {}},
        {u"1.1.01.001"_qs, u"Caja"_qs, u"Disponibilidades"_qs},
        {u"1.1.01.002"_qs, u"Banco de la Nación Argentina cuenta corriente"_qs, u"Disponibilidades"_qs},
        {u"1.1.02"_qs, u"Créditos"_qs, {}},
        {u"1.1.02.001"_qs, u"Deudores por ventas"_qs, u"Créditos por ventas"_qs},
        {u"2"_qs, u"Pasivo"_qs, {}},
        {u"2.1"_qs, u"Pasivo corriente"_qs, {}},
        {u"2.1.01"_qs, u"Deudas fiscales"_qs, {}},
        {u"2.1.01.001"_qs, u"IVA débito fiscal"_qs, u"Deudas fiscales"_qs},
        {u"3"_qs, u"Patrimonio neto"_qs, {}},
        {u"3.1"_qs, u"Capital"_qs, {}},
        {u"3.1.01"_qs, u"Capital social"_qs, {}},
        {u"3.1.01.001"_qs, u"Capital suscripto"_qs, u"Patrimonio neto"_qs},
        {u"4"_qs, u"Ingresos"_qs, {}},
        {u"4.1"_qs, u"Ingresos operativos"_qs, {}},
        {u"4.1.01"_qs, u"Ventas"_qs, {}},
        {u"4.1.01.001"_qs, u"Ventas de mercaderías"_qs, u"Ventas"_qs},
        {u"5"_qs, u"Egresos"_qs, {}},
        {u"5.1"_qs, u"Gastos operativos"_qs, {}},
        {u"5.1.01"_qs, u"Gastos de administración"_qs, {}},
        {u"5.1.01.001"_qs, u"Papelería y útiles"_qs, u"Gastos"_qs},
    };
    // Ids of the accounts inserted so far, by code. A parent has to stand before its children in
    // the list above: an unknown code yields a null QVariant, and the child would be stored
    // without a parent.
    QHash<QString, QVariant> ids;
    for (const auto& [code, description, group] : accounts) {
        const int level = int(code.count(u'.')) + 1;
        const QString parentCode = code.left(qMax(0, int(code.lastIndexOf(u'.'))));
        // One character is enough because the first level of this chart is one digit wide; a wider
        // first level would need the text up to the first dot.
        const QString rootCode = code.left(1);
        const bool leaf = !group.isEmpty();
        // CBL_CODCTA keeps the dotted code and CBL_COD the bare digits, "1.1.01" and "1101". A
        // title gets a null group and 'N' in RECIBE_ASIENTO, a leaf its group and 'S'.
        const QVariant id = database.insertReturning(
            u"INSERT INTO CBLS (CBL_DSCR, CBL_CODCTA, CBL_COD, CBL_GRP_ID, RECIBE_ASIENTO, ACTIVA, PARENT_ID, ROOT_ID, "
            "NRO_NIVEL, CBL_PLAN_ID) VALUES (?, ?, ?, ?, ?, 'S', ?, ?, ?, 1)"_qs,
            {description, code, QString(code).remove(u'.'), leaf ? groups.value(group) : QVariant(),
             leaf ? u"S"_qs : u"N"_qs, level == 1 ? QVariant() : ids.value(parentCode),
             level == 1 ? QVariant() : ids.value(rootCode), level},
            u"CBL_ID"_qs);
        ids.insert(code, id);
        // A root is its own root, but its id exists only after the insert, so it is filled in
        // here. insertAccount later copies ROOT_ID from the parent, and depends on it being set on
        // the whole branch.
        if (level == 1)
            database.exec(u"UPDATE CBLS SET ROOT_ID = CBL_ID WHERE CBL_ID = ?"_qs, {id});
    }

    // A model entry for a cash sale, given by groups and not by accounts: cash and banks on the
    // debit side (1), sales and tax debts on the credit side (2).
    const QVariant model = database.insertReturning(
        u"INSERT INTO CBL_MODELOS (NRO_MODELO, CBL_MODEL_DSCR) VALUES (1, ?)"_qs, {u"Venta de contado"_qs},
        u"CBL_MODEL_ID"_qs);
    insertRows(database, u"INSERT INTO CBL_MODELOS_DET (CBL_MODEL_ID, CBL_GRP_ID, CBL_MOVOPER_ID) VALUES (?, ?, ?)"_qs,
               {{model, groups.value(u"Disponibilidades"_qs), 1},
                {model, groups.value(u"Ventas"_qs), 2},
                {model, groups.value(u"Deudas fiscales"_qs), 2}});

    // 2025 still open, 2026 the current year; the first half of 2026 closed.
    const QString insertYear = u"INSERT INTO CBL_EJERCICIOS (NRO_EJERCICIO, CBL_EJER_DSCR, FEC_INI, FEC_FIN, "
                               "CBL_EJER_EST_ID, CBL_PLAN_ID, CBL_ROUND_ID, ROUND_ERROR_TOLER) VALUES (?, ?, ?, ?, ?, 1, 1, 0)"_qs;
    // Holds the ids in the order of the loop, so years[0] is 2025 and years[1] is 2026; the period
    // loop and the opening entry rely on those positions. Both years start with rounding account 1
    // and tolerance 0, which insertRoundingAccountAndYear replaces.
    QList<QVariant> years;
    for (const int year : {2025, 2026})
        years.append(database.insertReturning(
            insertYear, {year, u"Ejercicio %1"_qs.arg(year), date(year, 1, 1), date(year, 12, 31), year == 2026 ? 2 : 1},
            u"CBL_EJER_ID"_qs));
    for (int index = 0; index < years.size(); ++index) {
        const int year = 2025 + index;
        for (int month = 1; month <= 12; ++month) {
            const TDateTime first = TDateTime::encodeDate(year, month, 1);
            // The last day of a month is the day before the first of the next one, which takes
            // care of month lengths. December moves on to January of the following year: for 2025
            // that is 2026-01-01 less one day, 2025-12-31.
            const TDateTime last = TDateTime::encodeDate(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1).addDays(-1);
            // The state of a period is separate from that of its year: the twelve periods of 2025
            // are closed though the year is "Abierto", while in 2026 January to June are closed
            // and July onwards stay open.
            database.exec(u"INSERT INTO CBL_EJERCICIOS_DET (CBL_EJER_ID, FEC_INI_DET, FEC_FIN_DET, IS_CLOSED) "
                          "VALUES (?, ?, ?, ?)"_qs,
                          {years[index], SqlDialect::dateText(first), SqlDialect::dateText(last),
                           year == 2025 || month <= 6 ? u"S"_qs : u"N"_qs});
        }
    }

    // Entry 1 of 2026: manual (2), definitive (1), classified as opening (1) and dated on the
    // first day of the year. Its lines follow, since they need its id.
    const QVariant entry = database.insertReturning(
        u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, NRO_MINUTA, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_ASI_CLASIF_ID, "
        "CBL_EJER_ID, CBL_ASIENTO_DSCR) VALUES (1, 1, ?, 2, 1, 1, ?, ?)"_qs,
        {date(2026, 1, 1), years[1], u"Asiento de apertura"_qs}, u"CBL_ASI_ID"_qs);
    // The entry must balance: 150000 in cash plus 350000 in the bank on the debit side equal the
    // 500000 of subscribed capital on the credit side. Change one amount and another has to
    // follow.
    insertRows(database, u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs,
               {{entry, ids.value(u"1.1.01.001"_qs), 150000, 0},
                {entry, ids.value(u"1.1.01.002"_qs), 350000, 0},
                {entry, ids.value(u"3.1.01.001"_qs), 0, 500000}});
}

QVariant accountOf(Database& database, QStringView code)
{
    return database.scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = ?"_qs, {code.toString()});
}

// An account of the default chart below the parent of that code, its
// internal code the digits of its own code without the levels below it
// ("2.1.02.000" is "2102"); a leaf, taking entries, when it has a group,
// which is made when the chart has none of that name. Nothing when the code
// is taken or the parent is missing.
void insertAccount(Database& database, QStringView parentCode, QStringView code, const QString& description,
                   const QString& group = {})
{
    QStringList segments = code.toString().split(u'.');
    while (segments.size() > 1 && segments.last().count(u'0') == segments.last().size())
        segments.removeLast();
    QVariant groupId;
    if (!group.isEmpty()) {
        // The group is looked up again after the conditional insert because the insert may have
        // added nothing. MIN settles on one id should several groups share the name.
        database.exec(u"INSERT INTO CBL_GRUPOS (CBL_GRUPO_DSCR) SELECT ? WHERE NOT EXISTS "
                      "(SELECT 1 FROM CBL_GRUPOS WHERE CBL_GRUPO_DSCR = ?)"_qs,
                      {group, group});
        groupId = database.scalar(u"SELECT MIN(CBL_GRP_ID) FROM CBL_GRUPOS WHERE CBL_GRUPO_DSCR = ?"_qs, {group});
    }
    // Selecting from the parent's row does two jobs: it supplies the chart, the root and the level
    // (the parent's plus one), and it yields no row, hence no insert, when the parent is missing.
    // Callers get no sign of that, so a title has to be inserted before the accounts below it.
    database.exec(u"INSERT INTO CBLS (CBL_DSCR, CBL_CODCTA, CBL_COD, CBL_GRP_ID, RECIBE_ASIENTO, ACTIVA, PARENT_ID, "
                  "ROOT_ID, NRO_NIVEL, CBL_PLAN_ID) SELECT ?, ?, ?, ?, ?, 'S', p.CBL_ID, p.ROOT_ID, p.NRO_NIVEL + 1, "
                  "p.CBL_PLAN_ID FROM CBLS p WHERE p.CBL_PLAN_ID = ? AND p.CBL_CODCTA = ? AND NOT EXISTS "
                  "(SELECT 1 FROM CBLS c WHERE c.CBL_PLAN_ID = p.CBL_PLAN_ID AND c.CBL_CODCTA = ?)"_qs,
                  {description, code.toString(), segments.join(QString()), groupId,
                   group.isEmpty() ? u"N"_qs : u"S"_qs, DemoAccounting::PlanGeneral, parentCode.toString(),
                   code.toString()});
}

void insertRoundingAccountAndYear(Database& database)
{
    insertAccount(database, u"5.1.01", DemoAccounting::RoundingAccount, u"Diferencias de redondeo"_qs, u"Gastos"_qs);
    const QVariant rounding = accountOf(database, DemoAccounting::RoundingAccount);
    database.exec(u"INSERT INTO CBL_ASI_TIPOS (CBL_ASI_TIPO_ID, CBL_ASI_TIPO) VALUES (3, ?)"_qs, {u"Agrupador"_qs});

    // A year in state 3, "Cerrado", with its twelve periods closed as well, beside the open and
    // current years insertChart made.
    const QVariant year = database.insertReturning(
        u"INSERT INTO CBL_EJERCICIOS (NRO_EJERCICIO, CBL_EJER_DSCR, FEC_INI, FEC_FIN, CBL_EJER_EST_ID, CBL_PLAN_ID, "
        "CBL_ROUND_ID, ROUND_ERROR_TOLER) VALUES (2024, ?, ?, ?, 3, 1, ?, 0)"_qs,
        {u"Ejercicio 2024"_qs, date(2024, 1, 1), date(2024, 12, 31), rounding}, u"CBL_EJER_ID"_qs);
    for (int month = 1; month <= 12; ++month) {
        // February shows why the day is computed: 2024-03-01 less one day is the 29th, as 2024 is
        // a leap year. December takes the first of January 2025.
        const TDateTime last = TDateTime::encodeDate(month == 12 ? 2025 : 2024, month == 12 ? 1 : month + 1, 1).addDays(-1);
        database.exec(u"INSERT INTO CBL_EJERCICIOS_DET (CBL_EJER_ID, FEC_INI_DET, FEC_FIN_DET, IS_CLOSED) "
                      "VALUES (?, ?, ?, 'S')"_qs,
                      {year, date(2024, month, 1), SqlDialect::dateText(last)});
    }
    // Without a WHERE this reaches the fiscal years already there too, replacing the provisional
    // account 1 and zero tolerance of 2025 and 2026. The tolerance goes through the dialect as a
    // decimal so that 0.05 is not passed as a binary fraction.
    database.exec(u"UPDATE CBL_EJERCICIOS SET CBL_ROUND_ID = ?, ROUND_ERROR_TOLER = ?"_qs,
                  {rounding, database.dialect().toSqlValue(Variant(Currency::parse(u"0.05")), ftBCD,
                                                           u"ROUND_ERROR_TOLER"_qs)});
}

// Operation 1 ("Venta") for every demo assignment.
void insertAssignments(Database& database)
{
    for (const int definition : {1, 2, 3, 4, 6, 7, 33, 34, 107})
        AssignDemoAccount(database, DemoAccounting::DefinitionsKind, definition, DemoAccounting::DebtorsAccount);
    const QVariant sales = accountOf(database, DemoAccounting::SalesAccount);
    // Gives the sales account to every article that has no assignment yet. As AssignDemoAccount
    // leaves existing assignments alone, articles present at this point stay on sales until an
    // UPDATE moves them, as the later steps do for RGAN94 and REFINAN.
    database.exec(u"INSERT INTO CBL_BZO (BZO_ID, ID, CBL_OPER_ID, CBL_ID) SELECT 3, ART_ID, 1, ? FROM ARTICULOS "
                  "WHERE NOT EXISTS (SELECT 1 FROM CBL_BZO b WHERE b.BZO_ID = 3 AND b.ID = ARTICULOS.ART_ID)"_qs,
                  {sales});
    // Every tax goes to the VAT account. There is no NOT EXISTS test as for the articles, so this
    // counts on running once, before any tax has an assignment.
    database.exec(u"INSERT INTO CBL_BZO (BZO_ID, ID, CBL_OPER_ID, CBL_ID) SELECT ?, IMPTO_ID, 1, ? FROM IMPUESTOS"_qs,
                  {DemoAccounting::TaxesKind, accountOf(database, DemoAccounting::VatAccount)});
    AssignDemoAccount(database, DemoAccounting::ValueTypesKind, 1, DemoAccounting::CashAccount);
    AssignDemoAccount(database, DemoAccounting::ValueTypesKind, 6, DemoAccounting::BankAccount);
    // Debit card payments are credited to the bank by the card processor.
    AssignDemoAccount(database, DemoAccounting::ValueTypesKind, 5, DemoAccounting::BankAccount);
}

// Every code carries one segment per level of its chart, the levels below
// the account's own in zeros ("1.1.00.000"), so that it is the pattern of
// its children's codes.
void padChartCodes(Database& database, const QVariant& chart)
{
    // The digit widths by level; ORDER BY NIVEL matters because the position in the list is taken
    // as the level.
    QList<int> digits;
    database.select(u"SELECT DIGITO FROM CBL_PLANES_DET WHERE CBL_PLAN_ID = ? ORDER BY NIVEL"_qs, {chart},
                    [&](const QSqlQuery& row) { digits.append(row.value(0).toInt()); });
    // The accounts are read in full before the first update, so that no row is changed while the
    // query over the same table is still being read.
    QList<std::pair<QVariant, QString>> accounts;
    database.select(u"SELECT CBL_ID, CBL_CODCTA FROM CBLS WHERE CBL_PLAN_ID = ?"_qs, {chart},
                    [&](const QSqlQuery& row) { accounts.append({row.value(0), row.value(1).toString()}); });
    for (const auto& [id, code] : accounts) {
        QStringList segments = code.split(u'.');
        if (segments.size() >= digits.size())
            continue;
        while (segments.size() < digits.size())
            segments.append(QString(digits[segments.size()], u'0'));
        database.exec(u"UPDATE CBLS SET CBL_CODCTA = ? WHERE CBL_ID = ?"_qs, {segments.join(u'.'), id});
    }
}

// A second chart, not the default one, of widths 1, 2 and 3; no fiscal
// year uses it, but its accounts keep its levels as they are.
void insertSecondChart(Database& database)
{
    const QVariant chart = database.insertReturning(
        u"INSERT INTO CBL_PLANES (CBL_PLAN, CBL_CODCTA_EDIT, DEFECTO) VALUES (?, 'N', 'N')"_qs,
        {u"Plan de cuentas simplificado"_qs}, u"CBL_PLAN_ID"_qs);
    insertRows(database, u"INSERT INTO CBL_PLANES_DET (CBL_PLAN_ID, NIVEL, DIGITO, SEPARADOR) VALUES (?, ?, ?, '.')"_qs,
               {{chart, 1, 1}, {chart, 2, 2}, {chart, 3, 3}});
    // Takes the general chart's group, so insertChart must have run; both charts share the groups.
    const QVariant group = database.scalar(u"SELECT CBL_GRP_ID FROM CBL_GRUPOS WHERE CBL_GRUPO_DSCR = 'Disponibilidades'"_qs);
    // code, description, parent code; the third level takes entries.
    const QList<std::tuple<QString, QString, QString>> accounts{
        {u"1.00.000"_qs, u"Activo"_qs, {}},
        {u"1.01.000"_qs, u"Disponibilidades"_qs, u"1.00.000"_qs},
        {u"1.01.001"_qs, u"Caja"_qs, u"1.01.000"_qs},
        {u"1.01.002"_qs, u"Bancos"_qs, u"1.01.000"_qs},
        {u"1.02.000"_qs, u"Créditos"_qs, u"1.00.000"_qs},
        {u"1.02.001"_qs, u"Deudores varios"_qs, u"1.02.000"_qs},
    };
    QHash<QString, QVariant> ids;
    for (const auto& [code, description, parentCode] : accounts) {
        // The order of the tests matters: "1.00.000" also ends in "000" and is told apart as the
        // root by its empty parent. "1.01.000" is then level 2 and "1.01.001" level 3.
        const int level = parentCode.isEmpty() ? 1 : code.endsWith(u"000"_qs) ? 2 : 3;
        const QVariant parent = parentCode.isEmpty() ? QVariant() : ids.value(parentCode);
        // The "S" sets these internal codes apart from the general chart's bare digits: "1.01.001"
        // gives "S101001". For the root itself the root lookup is still null, which the update
        // below corrects.
        const QVariant id = database.insertReturning(
            u"INSERT INTO CBLS (CBL_DSCR, CBL_CODCTA, CBL_COD, CBL_GRP_ID, RECIBE_ASIENTO, ACTIVA, PARENT_ID, ROOT_ID, "
            "NRO_NIVEL, CBL_PLAN_ID) VALUES (?, ?, ?, ?, ?, 'S', ?, ?, ?, ?)"_qs,
            {description, code, u"S"_qs + QString(code).remove(u'.'), level == 3 ? group : QVariant(),
             level == 3 ? u"S"_qs : u"N"_qs, parent, ids.value(u"1.00.000"_qs), level, chart},
            u"CBL_ID"_qs);
        ids.insert(code, id);
        if (level == 1)
            database.exec(u"UPDATE CBLS SET ROOT_ID = CBL_ID WHERE CBL_ID = ?"_qs, {id});
    }
}

// The definition's vouchers book their entries as they are saved; a
// definition someone set either way keeps it.
void bookAsSaved(Database& database, int definition)
{
    constexpr int DefinitionsBzo = 6;
    // Both properties are set to 'S', found by name because their ids are not fixed here. If the
    // definition or the property does not exist, the join yields nothing and no row is written.
    for (const QString& property : {u"GENERA_ASIENTO"_qs, u"GEN_ASI_ONLINE"_qs})
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT p.BZO_ID, p.BZOPROP_ID, "
                      "d.CBTEDEF_ID, 'S' FROM BZO_PROPS p JOIN CBTE_DEF d ON d.CBTEDEF_ID = ? WHERE p.BZO_ID = ? "
                      "AND p.PROP_NAME = ? AND NOT EXISTS (SELECT 1 FROM BZO_PROP_DEF v "
                      "WHERE v.BZO_ID = p.BZO_ID AND v.BZOPROP_ID = p.BZOPROP_ID AND v.ID = d.CBTEDEF_ID)"_qs,
                      {definition, DefinitionsBzo, property});
}

} // namespace AccountingDemoDetail

// The catalogs go in first because the chart's model and opening entry use their ids.
void InsertAccountingDemo(Database& database)
{
    AccountingDemoDetail::insertCatalogs(database);
    AccountingDemoDetail::insertChart(database);
}

// Needs the chart of InsertAccountingDemo with its codes still unpadded, and the articles and
// taxes already in place, since insertAssignments covers just those it finds.
void InsertJournalEntryDemo(Database& database)
{
    AccountingDemoDetail::insertRoundingAccountAndYear(database);
    AccountingDemoDetail::insertAssignments(database);
}

void InsertAccountingCataloguesDemo(Database& database)
{
    using namespace AccountingDemoDetail;
    insertRows(database, u"INSERT INTO CBL_DEVENG_TIPOS (CBL_DEVENG_TIPO_ID, CBL_DEVENG_TIPO) VALUES (?, ?)"_qs,
               {{1, u"Devengamiento mensual"_qs}, {2, u"Devengamiento al vencimiento"_qs}});
    insertRows(database,
               u"INSERT INTO CBL_BZO_FIELDS (CBL_BZO_FIELD_ID, CBL_BZO_FIELD_DSCR, CBL_BZO_FIELD_NAME) VALUES (?, ?, ?)"_qs,
               {{1, u"Importe"_qs, u"IMPORTE"_qs}, {2, u"Precio neto"_qs, u"PR_NETO"_qs},
                {3, u"Precio final"_qs, u"PR_FINAL"_qs}, {4, u"Saldo"_qs, u"SALDO"_qs}});
    padChartCodes(database, DemoAccounting::PlanGeneral);
    insertSecondChart(database);
    // The voucher definitions are listed with the accounts assigned to them.
    database.exec(u"INSERT INTO CBL_BZO_SQL (BZO_ID, SQL_TEXT) VALUES (?, ?)"_qs,
                  {DemoAccounting::DefinitionsKind,
                   u"SELECT CBTEDEF_ID AS ID, CBTE_DSCR AS DESCRIPCION FROM CBTE_DEF ORDER BY CBTE_DSCR"_qs});
    // Taxes: one more kind of business object with an account and its instances.
    database.exec(u"INSERT INTO CBL_BZO_SQL (BZO_ID, SQL_TEXT) VALUES (?, ?)"_qs,
                  {DemoAccounting::TaxesKind,
                   u"SELECT IMPTO_ID AS ID, IMPUESTO AS DESCRIPCION FROM IMPUESTOS ORDER BY IMPUESTO"_qs});
}

// Ties one object of a kind to an account of the general chart for operation 1. The first
// assignment wins: if the object already has one to an account of that chart, nothing changes,
// whichever account it is. An unknown account code also inserts nothing. The object's own
// existence is not checked, so callers that are unsure of it look first.
void AssignDemoAccount(Database& database, int kind, qint64 id, const char16_t* accountCode)
{
    // A value type's assignment also names the type it refines.
    const QVariant valueType = kind == DemoAccounting::ValueTypesKind ? QVariant(id) : QVariant();
    // The account comes from the SELECT, so a code that is not in the chart gives no row. The NOT
    // EXISTS joins through CBLS because CBL_BZO does not hold the chart: an assignment to an
    // account of another chart does not block this one.
    database.exec(u"INSERT INTO CBL_BZO (BZO_ID, ID, CBL_OPER_ID, CBL_ID, VAL_TIPO_ID) SELECT ?, ?, 1, c.CBL_ID, ? "
                  "FROM CBLS c WHERE c.CBL_PLAN_ID = ? AND c.CBL_CODCTA = ? AND NOT EXISTS (SELECT 1 FROM CBL_BZO b "
                  "JOIN CBLS a ON a.CBL_ID = b.CBL_ID WHERE b.BZO_ID = ? AND b.ID = ? AND a.CBL_PLAN_ID = ?)"_qs,
                  {kind, id, valueType, DemoAccounting::PlanGeneral, QString::fromUtf16(accountCode), kind, id,
                   DemoAccounting::PlanGeneral});
}

void InsertDemoYearAccounts(Database& database)
{
    using namespace AccountingDemoDetail;
    using namespace DemoAccounting;
    insertAccount(database, u"1.1.01.000", ValuesToDepositAccount, u"Valores a depositar"_qs, u"Disponibilidades"_qs);
    // Has no group, so it is a title that takes no entries. It must precede the providers'
    // account, which is inserted below it and would be skipped without it.
    insertAccount(database, u"2.1.00.000", u"2.1.02.000", u"Deudas comerciales"_qs);
    insertAccount(database, u"2.1.02.000", CreditorsAccount, u"Proveedores"_qs, u"Deudas comerciales"_qs);

    // Third-party cheques wait in the portfolio until they are deposited.
    AssignDemoAccount(database, ValueTypesKind, ThirdPartyCheque, ValuesToDepositAccount);
    // The members' vouchers of the bank's debits and the aids paid out.
    for (const int definition : {DebitedInvoiceDefinition, InternalReceiptDefinition, ClientPaymentOrderDefinition})
        AssignDemoAccount(database, DefinitionsKind, definition, DebtorsAccount);
    AssignDemoAccount(database, DefinitionsKind, ReconciliationDefinition, BankAccount);
    // What the association owes its providers, and pays or withholds from it.
    for (const int definition : {PaymentOrderDefinition, ProviderPaymentOrderDefinition, ProviderNonFiscalDefinition,
                                 WithholdingCertificateDefinition})
        AssignDemoAccount(database, DefinitionsKind, definition, CreditorsAccount);
    // The legalization sheets are sold as the other articles are.
    const QVariant sheet = database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE COD_ART = 'FOJALEG'"_qs);
    // MIN returns a row even when no article matches, holding NULL, so the test for null is what
    // tells that the article is missing.
    if (!sheet.isNull())
        AssignDemoAccount(database, ArticlesKind, sheet.toLongLong(), SalesAccount);
}

// Adds the accounts the billed concepts need and assigns the articles to them by code. Articles
// that insertAssignments already gave the sales account keep it, as AssignDemoAccount does not
// replace; this reaches the ones without an assignment.
void InsertDemoArticleAccounts(Database& database)
{
    using namespace AccountingDemoDetail;
    using namespace DemoAccounting;
    // code, parent, description, group (empty for a title)
    const QList<std::tuple<const char16_t*, const char16_t*, QString, QString>> accounts{
        {LoansAccount, u"1.1.02.000", u"Préstamos a asociados"_qs, u"Préstamos a asociados"_qs},
        {WithholdingsAccount, u"2.1.01.000", u"Retenciones a depositar"_qs, u"Deudas fiscales"_qs},
        {u"2.1.03.000", u"2.1.00.000", u"Deudas con asociados"_qs, {}},
        {SavingsAccount, u"2.1.03.000", u"Depósitos de ahorro de asociados"_qs, u"Deudas con asociados"_qs},
        {FixedTermAccount, u"2.1.03.000", u"Depósitos a plazo fijo de asociados"_qs, u"Deudas con asociados"_qs},
        {u"4.1.02.000", u"4.1.00.000", u"Ingresos por servicios"_qs, {}},
        {FeesAccount, u"4.1.02.000", u"Cuotas sociales y servicios de ayuda"_qs, u"Ingresos por servicios"_qs},
        {ServicesAccount, u"4.1.02.000", u"Servicios a asociados"_qs, u"Ingresos por servicios"_qs},
        {RentsAccount, u"4.1.02.000", u"Alquileres y expensas"_qs, u"Ingresos por servicios"_qs},
        {u"4.1.03.000", u"4.1.00.000", u"Ingresos financieros"_qs, {}},
        {InterestAccount, u"4.1.03.000", u"Intereses, recargos y comisiones ganados"_qs, u"Ingresos financieros"_qs},
        {u"4.1.04.000", u"4.1.00.000", u"Otros ingresos"_qs, {}},
        {OtherIncomeAccount, u"4.1.04.000", u"Ingresos varios y donaciones"_qs, u"Otros ingresos"_qs},
        {GeneralExpensesAccount, u"5.1.01.000", u"Gastos generales"_qs, u"Gastos"_qs},
        {BankExpensesAccount, u"5.1.01.000", u"Gastos e impuestos bancarios"_qs, u"Gastos"_qs},
        {RefundsAccount, u"5.1.01.000", u"Subsidios y reintegros a asociados"_qs, u"Gastos"_qs},
        {SavingsInterestAccount, u"5.1.01.000", u"Estímulos pagados a ahorristas"_qs, u"Gastos"_qs},
    };
    for (const auto& [code, parent, description, group] : accounts)
        insertAccount(database, parent, code, description, group);

    // Each concept the demo bills, pays or moves, by what it is to the
    // association: what it earns, owes, lends, holds or spends.
    const QList<std::pair<const char16_t*, QList<const char16_t*>>> articles{
        {InterestAccount, {u"RGOVTO", u"INTCOMP", u"INTPUNIT", u"INTCUOTA", u"TASASERV", u"INTFIN", u"COMPROV", u"INTBCO",
                           u"GTOCHQ", u"GTOTORG", u"COMLIQ", u"COMMANT"}},
        {LoansAccount, {u"CAPITAL", u"CAPPERS"}},
        {FeesAccount, {u"CUOTASOC", u"CSOCIAL", u"CUOTASOCAEC", u"FSOLID", u"SEGVIDA"}},
        {ServicesAccount, {u"SRVINET", u"SRVAGUA", u"SRVTASA"}},
        {RentsAccount, {u"ALQMENS", u"EXPENSAS"}},
        {SavingsAccount, {u"DEPCA", u"EXTCA", u"AJUCRED"}},
        {SavingsInterestAccount, {u"ESTIMCA", u"ESTPF"}},
        {WithholdingsAccount, {u"RIVA01", u"RIB01", u"RET8201", u"RET8202"}},
        // Money moved between the association's own cash, values and banks.
        {CashAccount, {u"BCO30", u"BCO31", u"TRFCAJA", u"CANJEVAL"}},
        {ValuesToDepositAccount, {u"COBCHQ", u"BCO32"}},
        {BankAccount, {u"BCO85", u"TRFCTAS"}},
        {u"3.1.01.001", {u"SALDOINI"}},
        {DebtorsAccount, {u"BCO70"}},
        {CreditorsAccount, {u"ORDPAG"}},
        {BankExpensesAccount, {u"COMBCO", u"IMPDEBCRED", u"COMTRJ"}},
        {u"5.1.01.001", {u"CAJ-LIB"}},
        {GeneralExpensesAccount, {u"GASVAR", u"GASLIMP", u"GASCAF", u"CAJ-VIA", u"CAJ-LIM", u"RENDFF"}},
        {OtherIncomeAccount, {u"INGVAR", u"CAJ-ING", u"DONAC"}},
        {RefundsAccount, {u"REINTSEP"}},
    };
    for (const auto& [account, codes] : articles)
        for (const char16_t* code : codes) {
            // If several articles share a code, the one with the lowest id gets the account. A
            // code that no article has is skipped, so the list may name concepts a given database
            // lacks.
            const QVariant article =
                database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE COD_ART = ?"_qs, {QString::fromUtf16(code)});
            if (!article.isNull())
                AssignDemoAccount(database, ArticlesKind, article.toLongLong(), account);
        }
    constexpr int FixedTermDepositProcess = 23;
    // A fixed-term deposit's capital is what the association owes the
    // depositor, though its article is a loan's capital too.
    QList<qint64> fixedTermCapital;
    // Finds the capital concept in the credit lines whose voucher definition belongs to process
    // 23. The assignment is made to the line's concept, under its own kind, so it stands beside
    // the article's general one to the loans account and does not clash with it.
    database.select(u"SELECT a.LN_ART_ID FROM LINEA_ART a JOIN LINEAS_CREDITO l ON l.LN_CRED_ID = a.LN_CRED_ID "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = l.CBTEDEF_ID WHERE a.ART_ID = ? AND d.PRC_ID = ? ORDER BY a.LN_ART_ID"_qs,
                    {DemoCreditConcepts::Capital, FixedTermDepositProcess},
                    [&](const QSqlQuery& row) { fixedTermCapital.append(row.value(0).toLongLong()); });
    for (const qint64 lineConcept : fixedTermCapital)
        AssignDemoAccount(database, LineConceptsKind, lineConcept, FixedTermAccount);
}

// Sets up the process that generates entries and the list of definitions it covers, each only if
// missing.
void InsertJournalEntryProcessDemo(Database& database)
{
    constexpr int EntriesProcess = 63;
    constexpr int DefinitionsList = 14;
    constexpr int InvoiceDefinition = 1;
    if (database.scalar(u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {EntriesProcess}).toInt() == 0)
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO) VALUES (?, 'Generación de asientos')"_qs,
                      {EntriesProcess});
    // The list is filled only while it is empty, so one that already has definitions keeps them.
    // The invoice is taken from CBTE_DEF, so nothing is added if that definition does not exist.
    if (database.scalar(u"SELECT COUNT(*) FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = ?"_qs,
                        {EntriesProcess, DefinitionsList})
            .toInt()
        == 0)
        database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) SELECT ?, ?, CBTEDEF_ID FROM CBTE_DEF "
                      "WHERE CBTEDEF_ID = ?"_qs,
                      {EntriesProcess, DefinitionsList, InvoiceDefinition});
}

// Must follow InsertDemoArticleAccounts, which creates the withholdings account the update below
// looks up.
void BookNotesAndPaymentsOnline(Database& database)
{
    using namespace AccountingDemoDetail;
    using namespace DemoAccounting;
    constexpr int CreditNoteDefinition = 3;
    constexpr int ProviderInvoiceDefinition = 116;
    // These definitions get both properties through bookAsSaved, which leaves a value already set,
    // even one that turns booking off.
    for (const int definition :
         {CreditNoteDefinition, ProviderInvoiceDefinition, PaymentOrderDefinition, ProviderPaymentOrderDefinition})
        bookAsSaved(database, definition);
    // The income-tax withholding was given the sales account with every
    // article of the first demo; it is owed to the tax agency.
    database.exec(u"UPDATE CBL_BZO SET CBL_ID = ? WHERE BZO_ID = ? AND CBL_ID = ? AND ID IN "
                  "(SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'RGAN94')"_qs,
                  {accountOf(database, WithholdingsAccount), ArticlesKind, accountOf(database, SalesAccount)});
}

// Assigns the bank account to the deposit and extraction vouchers. AssignDemoAccount would store a
// row even for a definition that does not exist, hence the lookup before each one.
void InsertBankVoucherAccounts(Database& database)
{
    constexpr int BankDepositDefinition = 81;
    constexpr int BankExtractionDefinition = 82;
    for (const int definition : {BankDepositDefinition, BankExtractionDefinition})
        if (!database.scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition}).isNull())
            AssignDemoAccount(database, DemoAccounting::DefinitionsKind, definition, DemoAccounting::BankAccount);
}

// An UPDATE is needed because AssignDemoAccount would keep the sales account. The test on the old
// account limits it to rows still on sales, so an assignment changed since then is respected, and
// a second run finds nothing to move.
void BookRefinancingOnTheMembersAccount(Database& database)
{
    using namespace AccountingDemoDetail;
    using namespace DemoAccounting;
    // The first demo gave the refinancing concept the sales account with
    // every article it billed; what it keeps of a new aid pays the debt the
    // member still owes on the aid it refinances.
    database.exec(u"UPDATE CBL_BZO SET CBL_ID = ? WHERE BZO_ID = ? AND CBL_ID = ? AND ID IN "
                  "(SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'REFINAN')"_qs,
                  {accountOf(database, DebtorsAccount), ArticlesKind, accountOf(database, SalesAccount)});
}

// Turns on booking for the cashier's payments; it has no effect if definition 9003 does not exist
// or already has both properties.
void BookCashierPaymentsOnline(Database& database)
{
    constexpr int CashierPaymentDefinition = 9003;
    AccountingDemoDetail::bookAsSaved(database, CashierPaymentDefinition);
}

void AddDemoYearAccountsMigrations(Migrations& migrations)
{
    // The order of the steps carries dependencies: step 2 assigns articles to the
    // values-to-deposit and providers' accounts of step 1, and step 4 moves a withholding to an
    // account made in step 2. All of them count on the chart already being padded and on the first
    // assignments being in place.
    migrations.add(u"demo_year_accounts"_qs,
                   {MigrationStep(1, {}, InsertDemoYearAccounts), MigrationStep(2, {}, InsertDemoArticleAccounts),
                    MigrationStep(3, {}, InsertJournalEntryProcessDemo),
                    MigrationStep(4, {}, BookNotesAndPaymentsOnline),
                    MigrationStep(5, {}, InsertBankVoucherAccounts),
                    MigrationStep(6, {}, BookRefinancingOnTheMembersAccount),
                    MigrationStep(7, {}, BookCashierPaymentsOnline)});
}
