/*
 * Maps an ordered pair of VAT classes, issuer and receiver, to a voucher letter and an itemisation
 * flag, and fills the holiday table. One migration creates IVA_CLASIF_DEF in its first step and
 * seeds it and FERIADOS in the second. The seeds find the classes by their codes in IVA_CLASIF, so
 * those rows must be there before the second step runs. The letter and itemisation calls of the
 * voucher service read the pairs at run time.
 */
#include "server/vouchers/VoucherServiceSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/persons/PersonCatalogsSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace VoucherServiceSchemaDetail {

// Classes as the demo catalog numbers them: 1 RI, 2 MT, 3 CF, 4 EX, 5 NR.
void insertLettersByClass(Database& database)
{
    // Each row reads issuer code, receiver code, letter, itemised. The direction counts: RI to MT
    // gives A with S, while MT to RI gives C with N. A pair left out, such as EX to MT, gets no
    // row; the letter lookup then answers an empty string unless the voucher type has a single
    // letter, and the itemisation call answers false.
    const QList<std::tuple<QString, QString, QString, QString>> rows{
        {u"RI"_qs, u"RI"_qs, u"A"_qs, u"S"_qs}, {u"RI"_qs, u"MT"_qs, u"A"_qs, u"S"_qs},
        {u"RI"_qs, u"CF"_qs, u"B"_qs, u"N"_qs}, {u"RI"_qs, u"EX"_qs, u"B"_qs, u"N"_qs},
        {u"RI"_qs, u"NR"_qs, u"B"_qs, u"N"_qs}, {u"MT"_qs, u"RI"_qs, u"C"_qs, u"N"_qs},
        {u"MT"_qs, u"MT"_qs, u"C"_qs, u"N"_qs}, {u"MT"_qs, u"CF"_qs, u"C"_qs, u"N"_qs},
        {u"MT"_qs, u"EX"_qs, u"C"_qs, u"N"_qs}, {u"EX"_qs, u"RI"_qs, u"C"_qs, u"N"_qs},
        {u"EX"_qs, u"CF"_qs, u"C"_qs, u"N"_qs},
    };
    // The join turns the two codes into keys, so nothing here depends on how IVA_CLASIF numbers
    // its rows. A code the table lacks makes the SELECT empty, and the pair is skipped without an
    // error. Letter and flag are bound first because their placeholders stand in the select list,
    // ahead of the WHERE.
    for (const auto& [issuer, receiver, letter, itemised] : rows)
        database.exec(u"INSERT INTO IVA_CLASIF_DEF (IVA_EMISOR_ID, IVA_RECEPTOR_ID, CBTE_LETRA, DISCRIMINA_IVA) "
                      "SELECT e.IVA_CLASIF_ID, r.IVA_CLASIF_ID, ?, ? FROM IVA_CLASIF e, IVA_CLASIF r "
                      "WHERE e.COD_IVA = ? AND r.COD_IVA = ?"_qs,
                      {letter, itemised, issuer, receiver});
}

// The Argentine national holidays, movable ones on the day they were
// observed, bridge days included; the non-working Holy Thursday is not one.
void insertNationalHolidays(Database& database)
{
    // Days are yyyy-MM-dd text, bound both as the value to store and as the one to look for, so a
    // new entry must keep that form. A second entry for the same day would be skipped and its
    // description lost. The list ends with 2026; later years need entries of their own.
    const QList<std::pair<const char16_t*, const char16_t*>> holidays{
        {u"2024-01-01", u"Año Nuevo"},
        {u"2024-02-12", u"Carnaval"},
        {u"2024-02-13", u"Carnaval"},
        {u"2024-03-24", u"Día Nacional de la Memoria por la Verdad y la Justicia"},
        {u"2024-03-29", u"Viernes Santo"},
        {u"2024-04-01", u"Feriado con fines turísticos"},
        {u"2024-04-02", u"Día del Veterano y de los Caídos en la Guerra de Malvinas"},
        {u"2024-05-01", u"Día del Trabajador"},
        {u"2024-05-25", u"Día de la Revolución de Mayo"},
        {u"2024-06-17", u"Paso a la Inmortalidad del Gral. Martín Miguel de Güemes"},
        {u"2024-06-20", u"Paso a la Inmortalidad del Gral. Manuel Belgrano"},
        {u"2024-06-21", u"Feriado con fines turísticos"},
        {u"2024-07-09", u"Día de la Independencia"},
        {u"2024-08-17", u"Paso a la Inmortalidad del Gral. José de San Martín"},
        {u"2024-10-11", u"Feriado con fines turísticos"},
        {u"2024-10-12", u"Día del Respeto a la Diversidad Cultural"},
        {u"2024-11-18", u"Día de la Soberanía Nacional"},
        {u"2024-12-08", u"Inmaculada Concepción de María"},
        {u"2024-12-25", u"Navidad"},
        {u"2025-01-01", u"Año Nuevo"},
        {u"2025-03-03", u"Carnaval"},
        {u"2025-03-04", u"Carnaval"},
        {u"2025-03-24", u"Día Nacional de la Memoria por la Verdad y la Justicia"},
        {u"2025-04-02", u"Día del Veterano y de los Caídos en la Guerra de Malvinas"},
        {u"2025-04-18", u"Viernes Santo"},
        {u"2025-05-01", u"Día del Trabajador"},
        {u"2025-05-02", u"Feriado con fines turísticos"},
        {u"2025-05-25", u"Día de la Revolución de Mayo"},
        {u"2025-06-16", u"Paso a la Inmortalidad del Gral. Martín Miguel de Güemes"},
        {u"2025-06-20", u"Paso a la Inmortalidad del Gral. Manuel Belgrano"},
        {u"2025-07-09", u"Día de la Independencia"},
        {u"2025-08-15", u"Feriado con fines turísticos"},
        {u"2025-08-17", u"Paso a la Inmortalidad del Gral. José de San Martín"},
        {u"2025-10-12", u"Día del Respeto a la Diversidad Cultural"},
        {u"2025-11-21", u"Feriado con fines turísticos"},
        {u"2025-11-24", u"Día de la Soberanía Nacional"},
        {u"2025-12-08", u"Inmaculada Concepción de María"},
        {u"2025-12-25", u"Navidad"},
        {u"2026-01-01", u"Año Nuevo"},
        {u"2026-02-16", u"Carnaval"},
        {u"2026-02-17", u"Carnaval"},
        {u"2026-03-23", u"Feriado con fines turísticos"},
        {u"2026-03-24", u"Día Nacional de la Memoria por la Verdad y la Justicia"},
        {u"2026-04-02", u"Día del Veterano y de los Caídos en la Guerra de Malvinas"},
        {u"2026-04-03", u"Viernes Santo"},
        {u"2026-05-01", u"Día del Trabajador"},
        {u"2026-05-25", u"Día de la Revolución de Mayo"},
        {u"2026-06-15", u"Paso a la Inmortalidad del Gral. Martín Miguel de Güemes"},
        {u"2026-06-20", u"Paso a la Inmortalidad del Gral. Manuel Belgrano"},
        {u"2026-07-09", u"Día de la Independencia"},
        {u"2026-07-10", u"Feriado con fines turísticos"},
        {u"2026-08-17", u"Paso a la Inmortalidad del Gral. José de San Martín"},
        {u"2026-10-12", u"Día del Respeto a la Diversidad Cultural"},
        {u"2026-11-23", u"Día de la Soberanía Nacional"},
        {u"2026-12-07", u"Feriado con fines turísticos"},
        {u"2026-12-08", u"Inmaculada Concepción de María"},
        {u"2026-12-25", u"Navidad"},
    };
    // The general catalogs already hold the fixed-date holidays of 2026.
    for (const auto& [day, description] : holidays)
        database.exec(u"INSERT INTO FERIADOS (FECHA, DESCRIPCION) SELECT ?, ? WHERE NOT EXISTS "
                      "(SELECT 1 FROM FERIADOS WHERE FECHA = ?)"_qs,
                      {QString::fromUtf16(day), QString::fromUtf16(description), QString::fromUtf16(day)});
}

} // namespace VoucherServiceSchemaDetail

// The unique index keeps one row per ordered pair, which the letter lookup counts on when it reads
// a single value.
const TableDecl& Tables::IvaClasifDef()
{
    using namespace TableColumns;
    // Static because the migration step keeps a pointer to it: it is built on the first call and
    // lives until the program ends.
    static const TableDecl table{u"IVA_CLASIF_DEF", {
        Key(u"IVA_CLASIF_DEF_ID", ftSmallint),
        Smallint(u"IVA_EMISOR_ID").required().references(IvaClasif()),
        Smallint(u"IVA_RECEPTOR_ID").required().references(IvaClasif()),
        Text(u"CBTE_LETRA", 1).required(),
        Flag(u"DISCRIMINA_IVA", u'N'),
    }, {UniqueIndex(u"IVA_CLASIF_DEF_PAR", u"IVA_EMISOR_ID, IVA_RECEPTOR_ID")}};
    return table;
}

void AddVoucherServiceMigrations(Migrations& migrations)
{
    using namespace VoucherServiceSchemaDetail;
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::IvaClasifDef()};
    MigrationStep demo;
    demo.version = 2;
    // Runs as step 2, after step 1 has made the table. The two seeds do not depend on each other.
    demo.code = [](Database& database) {
        insertLettersByClass(database);
        insertNationalHolidays(database);
    };
    migrations.add(u"voucher_service"_qs, {schema, demo});
}
