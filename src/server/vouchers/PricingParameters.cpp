/*
 * Keeps the gross-income perception's settings in PARAM_SYS: two migration steps seed them and
 * LoadIibbPerception reads them back. Both sides take the parameter names from the same two
 * functions, so what is inserted is what is later looked up. The tax step stores the generated
 * IMPTO_ID as text, which the loader parses to an integer again.
 */
#include "server/vouchers/PricingParameters.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"

#include <QVariant>

namespace PricingParametersDetail {

// A NULL or invalid value comes out as an empty string, so the integer parsing in
// LoadIibbPerception fails and the tax stays absent.
QString parameter(Database& database, const QString& name)
{
    return database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = ?"_qs, {name}).toString().trimmed();
}

void insertParameter(Database& database, const QString& name, const QString& value, const QString& note)
{
    database.exec(u"INSERT INTO PARAM_SYS (PARAM, VALOR, FEC_HORA, NOTA) VALUES (?, ?, ?, ?)"_qs,
                  {name, value, SqlDialect::dateTimeText(TDateTime::now()), note});
}

// The perception's tax under a class of its own beside VAT, with the VAT's
// accounting assignment when the chart has one.
void insertPerceptionTax(Database& database)
{
    const QVariant root = database.scalar(u"SELECT MIN(IMPTOCLASIF_ID) FROM IMPTO_CLASIF WHERE PARENT_ID = IMPTOCLASIF_ID"_qs);
    // MIN over no rows is NULL: without a class that is its own parent, neither the tax nor its
    // parameter is created.
    if (!root.isValid() || root.isNull())
        return;
    const QVariant clasif = database.insertReturning(
        u"INSERT INTO IMPTO_CLASIF (PARENT_ID, IMPTO_CLASIF, AFIP_IMPTO_ID) VALUES (?, 'Percepciones de IIBB', 2)"_qs,
        {root}, u"IMPTOCLASIF_ID"_qs);
    const QVariant tax = database.insertReturning(
        u"INSERT INTO IMPUESTOS (IMPUESTO, IMPTOCLASIF_ID, ALICUOTA, MONTO_IMPTO) "
        "VALUES ('Percepción IIBB', ?, '3.0000', '0.0000')"_qs,
        {clasif}, u"IMPTO_ID"_qs);
    insertParameter(database, IibbPerceptionTaxParameter(), tax.toString(),
                    u"Impuesto de la percepción de IIBB (IMPTO_ID)"_qs);
    // Copies the rows that the lowest other IMPTO_ID has under BZO_ID 17, and inserts nothing when
    // it has none. The new tax is bound twice: as the ID of the copies and to keep it out of the
    // MIN.
    database.exec(u"INSERT INTO CBL_BZO (BZO_ID, ID, CBL_OPER_ID, CBL_ID) "
                  "SELECT b.BZO_ID, ?, b.CBL_OPER_ID, b.CBL_ID FROM CBL_BZO b WHERE b.BZO_ID = 17 "
                  "AND b.ID = (SELECT MIN(i.IMPTO_ID) FROM IMPUESTOS i WHERE i.IMPTO_ID <> ?)"_qs,
                  {tax, tax});
}

} // namespace PricingParametersDetail

using namespace PricingParametersDetail;

QString IibbPerceptionParameter()
{
    return u"IIBB_PercepPorc"_qs;
}

QString IibbPerceptionTaxParameter()
{
    return u"IIBB_PercepImptoID"_qs;
}

IibbPerception LoadIibbPerception(Database& database)
{
    IibbPerception perception;
    Currency rate;
    // A zero, negative or unreadable rate leaves the default of 0.
    if (Currency::tryParse(parameter(database, IibbPerceptionParameter()), rate) && rate > Currency())
        perception.rate = rate;
    bool ok = false;
    const int tax = parameter(database, IibbPerceptionTaxParameter()).toInt(&ok);
    if (ok && tax > 0)
        perception.imptoId = tax;
    return perception;
}

void AddPricingMigrations(Migrations& migrations)
{
    MigrationStep rate;
    rate.version = 1;
    rate.code = [](Database& database) {
        insertParameter(database, IibbPerceptionParameter(), u"3"_qs, u"Alícuota de la percepción de IIBB (%)"_qs);
    };
    MigrationStep tax;
    tax.version = 2;
    tax.code = insertPerceptionTax;
    migrations.add(u"voucher_pricing"_qs, {rate, tax});
}
