#include "server/treasury/GenericValueDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

namespace GenericValueDemoDetail {

constexpr int DebitCard = 5;
// The section of a process definition that names its value-state rules.
constexpr int ValuesSection = 3;

void insertDemoRows(Database& database)
{
    // The bank rule credits the value to a bank account: a deposit.
    database.exec(u"UPDATE VAL_TIPOS SET VAL_TIPO = ? WHERE VAL_TIPO_ID = 6"_qs, {u"Depósito bancario"_qs});
    const int rule = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (?, ?, NULL, 1, 101, 1, 1, NULL)"_qs,
                  {rule, DebitCard});
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) SELECT p.PRC_ID, ?, ? FROM PROCESOS p "
                  "WHERE p.PRC_ID IN (3, 35, 39, 58, 143) ORDER BY p.PRC_ID"_qs,
                  {ValuesSection, rule});
}

} // namespace GenericValueDemoDetail

MigrationStep GenericValueDemoMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.code = GenericValueDemoDetail::insertDemoRows;
    return step;
}
