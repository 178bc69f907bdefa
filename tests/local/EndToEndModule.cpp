/*
 * Describes a small set of test tables twice, once as providers the server offers to clients and
 * once as the SQL that creates them, so names, sizes and required columns have to be changed on
 * both sides together. MakeEndToEndModules hands the providers to a module that joins the
 * application's own, and MigrateEndToEndSchema creates the tables and then fills them. The seed
 * rows take their number and categories from the header's constants, which the tests use as well.
 */
#include "EndToEndModule.h"

#include "server/AppServerModules.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"

#include <QStringList>

namespace EndToEndModuleDetail {

// Columns read under their own names.
ProviderColumn column(const QString& name, const QString& table, TFieldType type, int size = 0)
{
    return ProviderColumns::column(name, name, table, type, size);
}

ProviderColumn keyColumn(const QString& name, const QString& table)
{
    return ProviderColumns::keyColumn(name, name, table);
}

// Four decimals of scale let an amount such as 1234.5678 travel without rounding.
ProviderColumn amountColumn(const QString& name, const QString& table)
{
    ProviderColumn amount = column(name, table, ftBCD);
    amount.precision = 18;
    amount.scale = 4;
    return amount;
}

// Reads and saves go to the same table, so a column given here must exist in it under that very
// name.
std::shared_ptr<ProviderDecl> provider(const QString& name, const QString& table, QList<ProviderColumn> columns)
{
    auto declared = std::make_shared<ProviderDecl>();
    declared->name = name;
    declared->from = table;
    declared->updateTable = table;
    declared->columns = std::move(columns);
    return declared;
}

// Built from the innermost level outwards, since each detail entry holds the finished provider of
// the level below: notes, then payments, then members. The columns[n] settings go by position in
// the lists, so a column inserted earlier in a list moves them to the wrong field.
std::shared_ptr<ProviderDecl> members()
{
    auto notes = provider(u"prPagoNotas"_qs, u"PR_PAGO_NOTAS"_qs,
                          {keyColumn(u"NOTA_ID"_qs, u"PR_PAGO_NOTAS"_qs),
                           column(u"PAGO_ID"_qs, u"PR_PAGO_NOTAS"_qs, ftInteger),
                           column(u"TEXTO"_qs, u"PR_PAGO_NOTAS"_qs, ftString, 100)});
    // Position 2 is TEXTO, which the table declares NOT NULL.
    notes->columns[2].required = true;

    auto payments = provider(u"prPagos"_qs, u"PR_PAGOS"_qs,
                             {keyColumn(u"PAGO_ID"_qs, u"PR_PAGOS"_qs), column(u"SOC_ID"_qs, u"PR_PAGOS"_qs, ftInteger),
                              amountColumn(u"IMPORTE"_qs, u"PR_PAGOS"_qs), column(u"FECHA"_qs, u"PR_PAGOS"_qs, ftDate)});
    payments->columns[2].required = true;
    // Notes hang from their payment through PAGO_ID, which has the same name on both sides.
    payments->details = {{u"NOTAS"_qs, notes, {u"PAGO_ID"_qs}, {u"PAGO_ID"_qs}}};

    auto members = provider(u"prSocios"_qs, u"PR_SOCIOS"_qs,
                            {keyColumn(u"SOC_ID"_qs, u"PR_SOCIOS"_qs), column(u"NOMBRE"_qs, u"PR_SOCIOS"_qs, ftString, 60),
                             column(u"CATEGORIA"_qs, u"PR_SOCIOS"_qs, ftInteger),
                             amountColumn(u"CUOTA"_qs, u"PR_SOCIOS"_qs), column(u"FEC_ALTA"_qs, u"PR_SOCIOS"_qs, ftDate),
                             column(u"CUIT"_qs, u"PR_SOCIOS"_qs, ftString, 11)});
    // Position 1 is NOMBRE, the column the search tests filter on.
    members->columns[1].required = true;
    members->columns[1].searchable = true;
    members->columns[1].caption = u"Nombre"_qs;
    members->columns[1].displayLabel = u"Nombre"_qs;
    members->details = {{u"PAGOS"_qs, payments, {u"SOC_ID"_qs}, {u"SOC_ID"_qs}}};
    return members;
}

// The key is column 0 and NOMBRE column 1, so the required mark below falls on NOMBRE.
std::shared_ptr<ProviderDecl> namedList(const QString& name, const QString& table, const QString& key)
{
    auto list = provider(name, table, {keyColumn(key, table), column(u"NOMBRE"_qs, table, ftString, 40)});
    list->columns[1].required = true;
    return list;
}

// Returns complete SQL statements with the values written into the text, which is why quotes need
// doubling here. No statement gives a key, so the {KEY} columns must be filled by the database.
QStringList seedRows()
{
    QStringList seed;
    // Padding to two digits makes 1 read 'Socio 01' and 45 'Socio 45'. CUIT is left null, so its
    // UNIQUE constraint does not stand in the way of many such rows.
    for (int i = 1; i <= PagingRows; ++i)
        seed << u"INSERT INTO PR_SOCIOS (NOMBRE, CATEGORIA, CUOTA, FEC_ALTA) VALUES ('Socio %1', %2, 1500.5, '2024-03-01')"_qs
                    .arg(QString::number(i).rightJustified(2, u'0'))
                    .arg(PagingCategory);
    // "50% Descuento" and "500 Pesos" go together: a search for "50%" finds both if the percent
    // sign acts as a wildcard, and just the first if it is literal. O'Brien is written as
    // 'O''Brien'.
    for (const QString& name : {u"50% Descuento"_qs, u"500 Pesos"_qs, u"Núñez Héctor"_qs, u"O'Brien"_qs})
        seed << u"INSERT INTO PR_SOCIOS (NOMBRE, CATEGORIA) VALUES ('%1', %2)"_qs.arg(QString(name).replace(u"'"_qs, u"''"_qs))
                    .arg(TextCategory);
    // A test inserts 'Almacén' again to run into the UNIQUE constraint on NOMBRE.
    seed << u"INSERT INTO PR_RUBROS (NOMBRE) VALUES ('Almacén')"_qs << u"INSERT INTO PR_ZONAS (NOMBRE) VALUES ('Centro')"_qs;
    return seed;
}

} // namespace EndToEndModuleDetail

std::shared_ptr<ServerModules> MakeEndToEndModules()
{
    using namespace EndToEndModuleDetail;
    std::shared_ptr<ServerModules> modules = MakeAppServerModules();
    auto module = std::make_unique<ServerModule>(QString::fromUtf16(EndToEndModuleName));
    // The test's administrator (group 1) and clerk (group 3) both write.
    const QList<int> writers{1, 3};
    module->addProvider(members(), writers);
    module->addProvider(namedList(u"prRubros"_qs, u"PR_RUBROS"_qs, u"RUBRO_ID"_qs), writers);
    module->addProvider(namedList(u"prZonas"_qs, u"PR_ZONAS"_qs, u"ZONA_ID"_qs), writers);
    // The pointer is empty after the move, so providers have to be added before this.
    modules->add(std::move(module));
    return modules;
}

void MigrateEndToEndSchema(Database& database)
{
    Migrations migrations;
    // Step 1 creates each table after the one it references: members, payments, notes. Step 2
    // inserts the seed rows and so depends on the tables of step 1.
    migrations.add(u"prueba"_qs,
                   {{1,
                     {u"CREATE TABLE PR_SOCIOS (SOC_ID {KEY}, NOMBRE VARCHAR(60) NOT NULL, CATEGORIA INTEGER, "
                      "CUOTA {AMOUNT}, FEC_ALTA {DATE}, CUIT VARCHAR(11) UNIQUE)"_qs,
                      u"CREATE TABLE PR_PAGOS (PAGO_ID {KEY}, SOC_ID INTEGER NOT NULL REFERENCES PR_SOCIOS (SOC_ID), "
                      "IMPORTE {AMOUNT} NOT NULL, FECHA {DATE})"_qs,
                      u"CREATE TABLE PR_PAGO_NOTAS (NOTA_ID {KEY}, PAGO_ID INTEGER NOT NULL REFERENCES PR_PAGOS (PAGO_ID), "
                      "TEXTO VARCHAR(100) NOT NULL)"_qs,
                      u"CREATE TABLE PR_RUBROS (RUBRO_ID {KEY}, NOMBRE VARCHAR(40) NOT NULL UNIQUE)"_qs,
                      u"CREATE TABLE PR_ZONAS (ZONA_ID {KEY}, NOMBRE VARCHAR(40) NOT NULL UNIQUE)"_qs},
                     {}},
                    {2, EndToEndModuleDetail::seedRows(), {}}});
    migrations.run(database);
}
