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

void insertRule(Database& database, int valueType, int accountType, int direction)
{
    const int id = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, "
                  "CTA_TIPO_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) "
                  "VALUES (?, ?, NULL, 1, ?, ?, 1, NULL)"_qs,
                  {id, valueType, accountType, direction});
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs,
                  {ReceiptProcess, ValuesSection, id});
}

void insertDemoRows(Database& database)
{
    const std::pair<int, const char16_t*> kinds[] = {
        {7, u"Transferencia bancaria"}, {8, u"Débito automático"}, {9, u"Retención"}, {16, u"Ahorro mutual"}};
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

MigrationStep ReceivedChequeDemoMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.code = [](Database& database) {
        ValueKindsDemoDetail::insertRule(database, 2, ValueKindsDemoDetail::CashBoxType, 1);
    };
    return step;
}
