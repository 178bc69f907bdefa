/*
 * Migration steps that fill a demo database with value types, withholding operations and the rules
 * by which processes take values. A rule is always written as two rows: the rule itself, and the
 * entry that attaches it to a process. Together the steps give a received cheque a full path:
 * process 3 takes it into the cash box in state 1, and process 30 takes it out again in state 2.
 * Types, account types and processes must be in place before a rule that names them.
 */
#include "server/treasury/ValueKindsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

#include <QVariant>

#include <utility>

namespace ValueKindsDemoDetail {

// The section of a process definition that names its value-state rules.
constexpr int ValuesSection = 3;
constexpr int ReceiptProcess = 3;
constexpr int CashBoxType = 101;
constexpr int SavingsType = 302;
constexpr int BankDepositProcess = 30;
constexpr int ReceivedCheque = 2;
// Value states.
constexpr int InPortfolio = 1;
constexpr int Deposited = 2;

// A value-state rule of the process: the state a value is taken in (0: a new
// value), the state it gets, the account type it moves in and how.
struct Rule
{
    int valueType;
    // Zero is written as NULL, which stands for a value that did not exist before.
    int initialState;
    int finalState;
    int accountType;
    // 1 brings the value into the account, 2 takes it out.
    int direction;
    int movementState;
};

void insertRule(Database& database, const Rule& rule, int process = ReceiptProcess)
{
    // The rule table does not number its own rows. With 2 as the highest id the new rule gets 3;
    // in an empty table it gets 1. The id is needed again for the process entry below.
    const int id = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, "
                  "CTA_TIPO_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (?, ?, ?, ?, ?, ?, ?, NULL)"_qs,
                  {id, rule.valueType, rule.initialState > 0 ? QVariant(rule.initialState) : QVariant(), rule.finalState,
                   rule.accountType, rule.direction, rule.movementState});
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs, {process, ValuesSection, id});
}

// Short form for a value that is new to the receipt process: no initial state, final state 1 and
// movement state 1. Type 4 with account type 101 and direction 1 is stored as (4, NULL, 1, 101, 1,
// 1) after its id.
void insertRule(Database& database, int valueType, int accountType, int direction)
{
    insertRule(database, {valueType, 0, 1, accountType, direction, 1});
}

void insertDemoRows(Database& database)
{
    const std::pair<int, const char16_t*> kinds[] = {
        {7, u"Transferencia bancaria"}, {8, u"Débito automático"}, {9, u"Retención"}, {16, u"Ahorro mutual"}};
    // The types go in first because the rules refer to them. Type 4 is not among them, so it must
    // exist already.
    for (const auto& [id, name] : kinds)
        database.exec(u"INSERT INTO VAL_TIPOS (VAL_TIPO_ID, VAL_TIPO) VALUES (?, ?)"_qs, {id, QString::fromUtf16(name)});
    // type, account type, direction
    const int rules[][3] = {{4, CashBoxType, 1}, {9, CashBoxType, 1}, {8, CashBoxType, 1}, {16, SavingsType, 2}};
    for (const auto& rule : rules)
        insertRule(database, rule[0], rule[1], rule[2]);
}

} // namespace ValueKindsDemoDetail

MigrationStep ValueKindsDemoMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.code = ValueKindsDemoDetail::insertDemoRows;
    return step;
}

MigrationStep PortfolioChequeDemoMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.code = [](Database& database) {
        using namespace ValueKindsDemoDetail;
        // The process is added only if missing, so an existing one keeps its name. This comes
        // before the rule, whose process entry refers to PROCESOS.
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO) SELECT ?, ? WHERE NOT EXISTS "
                      "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                      {BankDepositProcess, u"Depósito bancario"_qs, BankDepositProcess});
        // Received cheques in the cash box leave it deposited.
        insertRule(database, {ReceivedCheque, InPortfolio, Deposited, CashBoxType, 2, 1}, BankDepositProcess);
    };
    return step;
}

MigrationStep WithholdingOperationsDemoMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.code = [](Database& database) {
        // The classification is looked up by its name, the last bind, as its id is not known here.
        // If no classification has that name, the SELECT is empty and nothing is inserted, without
        // an error.
        const QString insert = u"INSERT INTO IMPTO_TIPO_OPER (CODIGO, IMPTOCLASIF_ID, MOTIVO, OPERACION, ALICUOTA) "
                               "SELECT ?, IMPTOCLASIF_ID, ?, ?, ? FROM IMPTO_CLASIF WHERE IMPTO_CLASIF = ?"_qs;
        database.exec(insert, {767, u"Retención de IVA"_qs, u"Prestaciones de servicios"_qs, u"21.0000"_qs,
                               u"IVA tasa general"_qs});
        database.exec(insert, {1, u"Retención de IIBB"_qs, u"Actividades comerciales"_qs, u"2.5000"_qs,
                               u"Percepciones de IIBB"_qs});
    };
    return step;
}

MigrationStep ReceivedChequeDemoMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.code = [](Database& database) {
        // Leaves the cheque in state 1, the state PortfolioChequeDemoMigration's rule starts from.
        ValueKindsDemoDetail::insertRule(database, 2, ValueKindsDemoDetail::CashBoxType, 1);
    };
    return step;
}
