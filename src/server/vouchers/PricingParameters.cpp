#include "server/vouchers/PricingParameters.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"

#include <QVariant>

QString IibbPerceptionParameter()
{
    return u"IIBB_PercepPorc"_qs;
}

Currency IibbPerceptionRate(Database& database)
{
    const QString text =
        database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = ?"_qs, {IibbPerceptionParameter()}).toString();
    Currency rate;
    if (!Currency::tryParse(text.trimmed(), rate) || rate < Currency())
        return Currency();
    return rate;
}

void AddPricingMigrations(Migrations& migrations)
{
    MigrationStep step;
    step.version = 1;
    step.code = [](Database& database) {
        database.exec(u"INSERT INTO PARAM_SYS (PARAM, VALOR, FEC_HORA, NOTA) VALUES (?, '3', ?, ?)"_qs,
                      {IibbPerceptionParameter(), SqlDialect::dateTimeText(TDateTime::now()),
                       u"Alícuota de la percepción de IIBB (%)"_qs});
    };
    migrations.add(u"voucher_pricing"_qs, {step});
}
