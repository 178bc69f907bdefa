/*
 * Declares the data providers through which properties, their units, rental contracts and
 * guarantees are listed, opened and saved, and holds the rules of those saves. A row rule runs
 * before each record is written and fills in or refuses its values. Once the rows are stored, a
 * check reads them back by SQL and throws an Exception when the property or contract as a whole
 * breaks a rule. The list providers are read-only and share their joins, place columns and surface
 * formats through the helpers at the top. The availability query at the end puts to a planned
 * period the questions about the unit that the save check asks of a stored contract.
 */
#include "server/services/RentalProviders.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/credit/SavedMasterKeys.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/services/RentalSchema.h"

#include <QSqlQuery>

namespace RentalProvidersDetail {

// Both are values of ALQ_GARANTIAS.FZA_GRP_ID. guaranteeRule refuses kind 3 and lets only kind 2
// keep its number, and checkStoredRental looks for repeated numbers among kind 2 alone.
constexpr int MortgageKind = 3;
constexpr int BondKind = 2;

// Meant for statements that give one number, such as a COUNT(*). The binds fill the question marks
// from left to right.
int count(Database& database, const QString& sql, const QVariantList& binds)
{
    return database.scalar(sql, binds).toInt();
}

// The property's locality and department, joined as LOCALIDADES and
// DEPARTAMENTOS.
const QString PropertyPlace =
    u"LEFT JOIN LOCALIDADES LOCALIDADES ON LOCALIDADES.LOC_ID = INMUEBLES.LOC_ID "
    "LEFT JOIN DEPARTAMENTOS DEPARTAMENTOS ON DEPARTAMENTOS.DEPTO_ID = LOCALIDADES.DEPTO_ID"_qs;

// The columns are read through the aliases LOCALIDADES and DEPARTAMENTOS, so the provider passed
// in must have PropertyPlace among its joins, after a table with the alias INMUEBLES.
ProviderBuilder& withPlace(ProviderBuilder& provider)
{
    return provider.show(Tables::Localidades(), u"LOCALIDADES", {u"LOCALIDAD"})
        .show(Tables::Departamentos(), u"DEPARTAMENTOS", {u"DEPARTAMENTO"});
}

// Four decimals, as many as the surface columns store: they are declared with 18 digits, 4 of them
// decimals.
ProviderBuilder& surfacesShown(ProviderBuilder& provider, std::initializer_list<QStringView> names)
{
    for (QStringView name : names)
        provider.format(name, u",0.0000");
    return provider;
}

// The server keeps the property's address text and each unit's type name.
void propertyRule(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    // Written on every save that isn't a delete, over whatever the client sent, so the text can't
    // drift from its two parts. A street " Córdoba " with door "1250" gives "Córdoba 1250". Both
    // texts go into one arg() call, which replaces the two marks in a single pass, so a street
    // that itself contains "%2" stays as typed.
    row.values.insert(u"DOMICILIO"_qs, Variant(u"%1 %2"_qs.arg(row.current(u"CALLE"_qs).toString().trimmed(),
                                                               row.current(u"NRO_PUERTA"_qs).toString().trimmed())));
}

// Copies the type's name into the unit, so the unit lists show and search INMUEBLE_TIPO without a
// join to INMUEBLE_TIPOS. A unit keeps the name its type had when the unit was last saved.
void unitRule(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    const QVariant name = row.database.scalar(u"SELECT INMUEBLE_TIPO FROM INMUEBLE_TIPOS WHERE INMUEBLE_TIPO_ID = ?"_qs,
                                              {row.current(u"INMUEBLE_TIPO_ID"_qs).toInt()});
    // A type that isn't in the catalog and one whose name is null end the same way: the save is
    // refused, with the id in the message.
    if (name.isNull() || !name.isValid())
        throw Exception(u"El tipo de unidad %1 no existe."_qs.arg(row.current(u"INMUEBLE_TIPO_ID"_qs).toInt()));
    row.values.insert(u"INMUEBLE_TIPO"_qs, Variant(name.toString()));
}

// Counts what is stored after the whole save instead of the rows that were sent. A property that
// loses its only unit and gains another in one save passes, and one left with no unit is refused.
void checkStoredProperties(ApplyCompanions& companions)
{
    for (const int property : SavedMasterKeys(companions, u"INMUEBLE_ID"))
        if (count(companions.database, u"SELECT COUNT(*) FROM INMUEBLES_UNIDAD WHERE INMUEBLE_ID = ?"_qs, {property})
            == 0)
            throw Exception(u"Debe ingresar al menos una unidad para el inmueble."_qs);
}

// A contract's lists go with it.
void rentalRule(ApplyRow& row)
{
    // Inserts and updates pass untouched. They are judged later, when checkStoredRentals reads the
    // stored contract.
    if (row.kind != ApplyKind::Delete)
        return;
    const int rental = row.current(u"ALQUILER_ID"_qs).toInt();
    // Concepts and guarantees both reference ALQUILERES, so they must be gone before the
    // contract's own row is deleted. This rule runs before that delete.
    row.database.exec(u"DELETE FROM ALQ_CONCEPTOS WHERE ALQUILER_ID = ?"_qs, {rental});
    row.database.exec(u"DELETE FROM ALQ_GARANTIAS WHERE ALQUILER_ID = ?"_qs, {rental});
}

// A flag a new row leaves empty takes its table's default.
void defaultFlag(ApplyRow& row, const QString& flag, const QString& value)
{
    // value() gives an empty Variant for a key that isn't there, so a flag that was never sent
    // counts as empty too. An update that clears the flag is left as it is.
    if (row.kind == ApplyKind::Insert && row.values.value(flag).isEmptyOrNull())
        row.values.insert(flag, Variant(value));
}

// 'S' is also the default the ALQ_CONCEPTOS table declares for this flag. The two must be changed
// together.
void conceptRule(ApplyRow& row) { defaultFlag(row, u"CALC_PROPORC"_qs, u"S"_qs); }

// Fills the flags and the number of a guarantee, and refuses the kinds that can't be recorded.
// What takes other rows to decide, such as a repeated bond number, waits for checkStoredRental.
void guaranteeRule(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    // The same defaults as in the declaration of ALQ_GARANTIAS: not new, and active.
    defaultFlag(row, u"NUEVO"_qs, u"N"_qs);
    defaultFlag(row, u"ACTIVO"_qs, u"S"_qs);
    const int kind = row.current(u"FZA_GRP_ID"_qs).toInt();
    // Tested before the range, because 3 lies between 1 and 4 and would pass the test below. Kinds
    // 1, 2 and 4 are the ones that get through.
    if (kind == MortgageKind)
        throw Exception(u"Por el momento, no se permite emitir garantías hipotecarias."_qs);
    if (kind < 1 || kind > 4)
        throw Exception(u"El tipo de garantía %1 no existe."_qs.arg(kind));
    // Only a bond carries a number.
    if (kind != BondKind)
        row.values.insert(u"NRO_GTIA"_qs, Variant(0));
}

// The stored contract, read inside the save: its period, its concepts inside
// it, a bond number no other guarantee has, and its unit free of other
// contracts. The unit's row is locked first, so that two saves of contracts
// of one unit check one after the other.
void checkStoredRental(Database& database, int rental)
{
    // Taken from the stored row, so it is the unit the contract has after this save, even if the
    // save moved it to another one.
    const QVariant unit = database.scalar(u"SELECT INMUEBLE_UNIDAD_ID FROM ALQUILERES WHERE ALQUILER_ID = ?"_qs, {rental});
    // PostgreSQL holds the row lock until the transaction ends, so a second save for the same unit
    // waits here until the first has finished. The lock must stay above the overlap query: taken
    // after it, two saves could each find the unit free. On another dialect no lock is asked for.
    if (database.dialect().isPostgres())
        database.scalar(u"SELECT INMUEBLE_UNIDAD_ID FROM INMUEBLES_UNIDAD WHERE INMUEBLE_UNIDAD_ID = ? FOR UPDATE"_qs,
                        {unit});
    // Equal dates pass, so a contract may last a single day.
    if (count(database, u"SELECT COUNT(*) FROM ALQUILERES WHERE ALQUILER_ID = ? AND FEC_INI > FEC_FIN"_qs, {rental}) > 0)
        throw Exception(u"La fecha de inicio del alquiler no puede ser mayor que la fecha fin."_qs);
    // Two periods overlap when each starts no later than the other ends, both last days included.
    // Against a contract from 2025-03-01 to 2027-02-28, one that starts on 2027-02-28 is refused
    // and one that starts on 2027-03-01 passes. The contract itself is left out by its id. The
    // second count refuses a unit whose removal falls on or before the contract's last day: with a
    // removal on 2025-12-31, the contract must end by 2025-12-30.
    if (count(database,
              u"SELECT COUNT(*) FROM ALQUILERES o JOIN ALQUILERES a ON a.ALQUILER_ID = ? "
              "WHERE o.INMUEBLE_UNIDAD_ID = a.INMUEBLE_UNIDAD_ID AND o.ALQUILER_ID <> a.ALQUILER_ID "
              "AND o.FEC_INI <= a.FEC_FIN AND o.FEC_FIN >= a.FEC_INI"_qs,
              {rental})
            > 0
        || count(database,
                 u"SELECT COUNT(*) FROM INMUEBLES_UNIDAD u JOIN ALQUILERES a ON a.INMUEBLE_UNIDAD_ID = "
                 "u.INMUEBLE_UNIDAD_ID WHERE a.ALQUILER_ID = ? AND u.FEC_BAJA IS NOT NULL AND u.FEC_BAJA <= a.FEC_FIN"_qs,
                 {rental})
               > 0)
        throw Exception(u"El inmueble no está disponible en este período."_qs);
    // Covers every stored concept of the contract, including those this save didn't touch.
    // Shortening a contract is therefore refused until its concepts are shortened too. A concept
    // may start and end on the same days as the contract.
    if (count(database,
              u"SELECT COUNT(*) FROM ALQ_CONCEPTOS c JOIN ALQUILERES a ON a.ALQUILER_ID = c.ALQUILER_ID "
              "WHERE c.ALQUILER_ID = ? AND (c.FEC_INI < a.FEC_INI OR c.FEC_FIN > a.FEC_FIN OR c.FEC_INI > c.FEC_FIN)"_qs,
              {rental})
        > 0)
        throw Exception(u"Los períodos de los conceptos deben estar dentro del período de vigencia del alquiler."_qs);
    // Needs a query of its own, because a contract with no concepts gives zero in the period check
    // above and passes it.
    if (count(database, u"SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE ALQUILER_ID = ?"_qs, {rental}) == 0)
        throw Exception(u"Debe ingresar al menos un concepto en el alquiler."_qs);
    // With a function the amount may be null or 0, as neither is greater than 0. The demo's
    // expenses concept is such a row.
    if (count(database,
              u"SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE ALQUILER_ID = ? AND EXT_FUNC_ID IS NOT NULL AND IMPORTE > 0"_qs,
              {rental})
        > 0)
        throw Exception(u"No puede seleccionar una función e ingresar un importe neto mayor a 0 a la vez."_qs);
    // A null amount passes as well, since a comparison with null isn't true and the column isn't
    // required.
    if (count(database, u"SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE ALQUILER_ID = ? AND IMPORTE < 0"_qs, {rental}) > 0)
        throw Exception(u"El importe neto debe ser mayor o igual que 0."_qs);
    // Bonds are compared across all contracts, this one included, and inactive guarantees count
    // too. Excluding the guarantee's own id keeps a row from matching itself. The other kinds stay
    // out because guaranteeRule gives them all the number 0, which would always repeat.
    database.select(u"SELECT g.NRO_GTIA FROM ALQ_GARANTIAS g WHERE g.ALQUILER_ID = ? AND g.FZA_GRP_ID = ? "
                    "AND EXISTS (SELECT 1 FROM ALQ_GARANTIAS o WHERE o.FZA_GRP_ID = g.FZA_GRP_ID "
                    "AND o.NRO_GTIA = g.NRO_GTIA AND o.ALQ_GTIA_ID <> g.ALQ_GTIA_ID)"_qs,
                    {rental, BondKind}, [](const QSqlQuery& repeated) {
                        // Reached only when the query returns a row. The exception carries the
                        // repeated number out of the select and ends the check.
                        throw Exception(u"El Nº de fianza %1 ya fue asignado a otra garantía."_qs.arg(
                            repeated.value(0).toInt()));
                    });
}

// The first contract that fails ends the loop with its exception, so the user sees one message at
// a time.
void checkStoredRentals(ApplyCompanions& companions)
{
    for (const int rental : SavedMasterKeys(companions, u"ALQUILER_ID"))
        checkStoredRental(companions.database, rental);
}

// Has no condition of its own. propertyRecord hangs it as a detail and ties it to the property
// through INMUEBLE_ID.
std::shared_ptr<const ProviderDecl> units()
{
    return ProviderBuilder(u"qrInmuebleUnidad", Tables::InmueblesUnidad(), u"INMUEBLES_UNIDAD")
        .takeAll()
        .beforeUpdateRecord(unitRule)
        .build();
}

std::shared_ptr<const ProviderDecl> propertyRecord()
{
    // Opens one property by its key, with its units as detail rows. On a save propertyRule and
    // unitRule handle the single rows, and checkStoredProperties then judges the stored result.
    return ProviderBuilder(u"prInmueble", Tables::Inmuebles(), u"INMUEBLES")
        .takeAll()
        .where(u"INMUEBLES.INMUEBLE_ID = :INMUEBLE_ID")
        .param(u"INMUEBLE_ID")
        .describedBy(u"DESCRIPCION")
        .detail(u"qrInmuebleUnidad", units(), {u"INMUEBLE_ID"}, {u"INMUEBLE_ID"})
        .beforeUpdateRecord(propertyRule)
        .afterApply(checkStoredProperties)
        .build();
}

std::shared_ptr<const ProviderDecl> propertyList()
{
    ProviderBuilder provider(u"prInmuebles", Tables::Inmuebles(), u"INMUEBLES");
    // The join comes from PropertyPlace, which withPlace relies on in the next statement.
    provider.takeAll().join(PropertyPlace);
    withPlace(provider)
        .label(u"INMUEBLE_ID", u"Id.")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"DOMICILIO", u"Domicilio")
        .label(u"SUPERFICIE_TOTAL", u"Superficie (m2)")
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"DOMICILIO", u"Domicilio")
        .searchable(u"LOCALIDAD", u"Localidad")
        .readOnly();
    return surfacesShown(provider, {u"SUPERFICIE_TOTAL"}).build();
}

// Every unit with its property: the joins of the unit lists.
ProviderBuilder unitsWithProperty(QStringView name)
{
    ProviderBuilder provider(name, Tables::InmueblesUnidad(), u"INMUEBLES_UNIDAD");
    // OBSERVACIONES is left out for both tables, since the unit and its property each have a
    // column of that name. Callers that want the notes add them under distinct names.
    provider
        .take({u"INMUEBLE_UNIDAD_ID", u"INMUEBLE_ID", u"INMUEBLE_TIPO_ID", u"INMUEBLE_TIPO", u"PISO", u"DPTO",
               u"NRO_COCHERA", u"PARTIDA_NRO", u"PARTIDA_DPTO", u"SUPERFICIE", u"SUPERFICIE_PROPIA",
               u"SUPERFICIE_COMUN", u"SUPERFICIE_PORC", u"FEC_BAJA"})
        .join(u"JOIN INMUEBLES INMUEBLES ON INMUEBLES.INMUEBLE_ID = INMUEBLES_UNIDAD.INMUEBLE_ID "_qs + PropertyPlace)
        .show(Tables::Inmuebles(), u"INMUEBLES",
              {u"DESCRIPCION", u"DOMICILIO", u"CP_NEW", u"CALLE", u"NRO_PUERTA", u"MANZANA", u"ENTRE_CALLE", u"Y_CALLE",
               u"BARRIO", u"MUNICIPIO", u"SUPERFICIE_TOTAL"});
    withPlace(provider)
        .label(u"INMUEBLE_UNIDAD_ID", u"Id.")
        .label(u"INMUEBLE_TIPO", u"Tipo unidad")
        .label(u"DESCRIPCION", u"Inmueble")
        .searchable(u"DESCRIPCION", u"Inmueble")
        .searchable(u"DOMICILIO", u"Domicilio")
        .searchable(u"INMUEBLE_TIPO", u"Tipo unidad")
        .readOnly();
    // Returns the builder before build(), so that each caller can still add joins, computed
    // columns and parameters to the shared list.
    return surfacesShown(provider,
                         {u"SUPERFICIE", u"SUPERFICIE_PROPIA", u"SUPERFICIE_COMUN", u"SUPERFICIE_PORC", u"SUPERFICIE_TOTAL"});
}

// A unit's state on FECHA: removed from rent, rented, or free. The date is
// bound in the joins, where the provider's parameters go.
std::shared_ptr<const ProviderDecl> unitStates()
{
    // GROUP BY leaves one row per unit in RENTED, so the join can't repeat a unit. Units with a
    // null FEC_BAJA never enter REMOVED. The CASE asks for removal first, so a unit both removed
    // and rented shows as removed. A unit removed on 2025-12-31 and without a contract is
    // 'Disponible' for 2025-12-30 and 'Dada de baja' from the next day on.
    return unitsWithProperty(u"prInmueblesUnidades")
        .join(u"LEFT JOIN (SELECT a.INMUEBLE_UNIDAD_ID AS UNIDAD FROM ALQUILERES a WHERE a.FEC_INI <= :FECHA "
              "AND a.FEC_FIN >= :FECHA GROUP BY a.INMUEBLE_UNIDAD_ID) RENTED ON RENTED.UNIDAD = "
              "INMUEBLES_UNIDAD.INMUEBLE_UNIDAD_ID "
              "LEFT JOIN (SELECT r.INMUEBLE_UNIDAD_ID AS UNIDAD FROM INMUEBLES_UNIDAD r WHERE r.FEC_BAJA <= :FECHA) "
              "REMOVED ON REMOVED.UNIDAD = INMUEBLES_UNIDAD.INMUEBLE_UNIDAD_ID")
        .computed(u"ESTADO",
                  u"CASE WHEN REMOVED.UNIDAD IS NOT NULL THEN 'Dada de baja' WHEN RENTED.UNIDAD IS NOT NULL "
                  "THEN 'Alquilada' ELSE 'Disponible' END",
                  ftString, 50)
        .computed(u"UNIDAD_OBSERVACIONES", u"INMUEBLES_UNIDAD.OBSERVACIONES", ftString, 200)
        .show(Tables::Inmuebles(), u"INMUEBLES", {u"OBSERVACIONES"})
        .param(u"FECHA", ftDate)
        .label(u"ESTADO", u"Estado")
        .build();
}

std::shared_ptr<const ProviderDecl> unitPicker()
{
    // Offers every unit, rented and removed ones included, and gives the notes of property and
    // unit separate names.
    return unitsWithProperty(u"prInmuebleUnidades")
        .computed(u"OBS_INMUEBLE", u"INMUEBLES.OBSERVACIONES", ftString, 200)
        .computed(u"OBS_UNIDAD", u"INMUEBLES_UNIDAD.OBSERVACIONES", ftString, 200)
        .build();
}

std::shared_ptr<const ProviderDecl> concepts()
{
    ProviderBuilder provider(u"qrAlquilerCpto", Tables::AlqConceptos(), u"ALQ_CONCEPTOS");
    // EXT_FUNC_ID is empty for a concept with a manual amount, so an inner join to EXT_FUNCTIONS
    // would drop that concept from the contract.
    provider.takeAll().join(
        u"LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = ALQ_CONCEPTOS.ART_ID "
        "LEFT JOIN EXT_FUNCTIONS EXT_FUNCTIONS ON EXT_FUNCTIONS.EXT_FUNC_ID = ALQ_CONCEPTOS.EXT_FUNC_ID "
        "LEFT JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = ALQ_CONCEPTOS.CLI_FACT_ID "
        "LEFT JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID");
    // The clientOnly columns come from the joined tables. ALQ_CONCEPTOS stores only the ids they
    // are looked up by.
    return provider.clientOnly(u"ARTICULO", u"ARTICULOS.DESCRIPCION", ftString, 150)
        .clientOnly(u"COD_ART", u"ARTICULOS.COD_ART", ftString, 15)
        .clientOnly(u"FUNCION", u"EXT_FUNCTIONS.DESCRIPCION", ftString, 100)
        .clientOnly(u"COD_CLI", u"CLIENTES.COD_CLI", ftString, 15)
        .clientOnly(u"RZ_SOC", u"PERSONAS.RZ_SOC", ftString, 170)
        .label(u"TEXTO", u"Texto")
        .label(u"FEC_INI", u"Fec. Inicio")
        .label(u"FEC_FIN", u"Fec. Fin")
        .label(u"IMPORTE", u"Manual")
        .label(u"FUNCION", u"Función")
        .label(u"RZ_SOC", u"Inquilino")
        .label(u"CALC_PROPORC", u"Imp. Proporc.")
        .format(u"IMPORTE", u"$ ,0.00;$-,0.00")
        .beforeUpdateRecord(conceptRule)
        .build();
}

std::shared_ptr<const ProviderDecl> guarantees()
{
    ProviderBuilder provider(u"qrAlquilerGtia", Tables::AlqGarantias(), u"ALQ_GARANTIAS");
    // PER_ID may be null, as in the demo's guarantee by a vehicle. The left join keeps such a row,
    // with an empty name and document.
    provider.takeAll().join(u"LEFT JOIN FZA_GRUPOS FZA_GRUPOS ON FZA_GRUPOS.FZA_GRP_ID = ALQ_GARANTIAS.FZA_GRP_ID "
                            "LEFT JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = ALQ_GARANTIAS.PER_ID");
    return provider.clientOnly(u"FZA_GRUPO", u"FZA_GRUPOS.FZA_GRUPO", ftString, 50)
        .clientOnly(u"RZ_SOC", u"PERSONAS.RZ_SOC", ftString, 170)
        .clientOnly(u"NRO_DOC", u"PERSONAS.NRO_DOC", ftLargeint)
        .label(u"FZA_GRUPO", u"Tipo")
        .label(u"NRO_GTIA", u"Nº Garantía")
        .label(u"RZ_SOC", u"Garante")
        .label(u"NRO_DOC", u"Nro. Doc.")
        .label(u"FEC_VENC", u"Vencimiento")
        .label(u"ACTIVO", u"Activa")
        .format(u"IMPORTE", u"$ #,##0.00;-$ #,##0.00")
        .format(u"VALOR", u"$ #,##0.00;-$ #,##0.00")
        .beforeUpdateRecord(guaranteeRule)
        .build();
}

std::shared_ptr<const ProviderDecl> rentalRecord()
{
    // One contract by its key, with guarantees and concepts as two details that share ALQUILER_ID.
    // rentalRule empties both lists when the contract is deleted, and checkStoredRentals judges
    // master and details together once they are stored.
    return ProviderBuilder(u"prAlquiler", Tables::Alquileres(), u"ALQUILERES")
        .takeAll()
        .where(u"ALQUILERES.ALQUILER_ID = :ALQUILER_ID")
        .param(u"ALQUILER_ID")
        .label(u"FEC_INI", u"Inicio")
        .label(u"FEC_FIN", u"Fin")
        .detail(u"qrAlquilerGtia", guarantees(), {u"ALQUILER_ID"}, {u"ALQUILER_ID"})
        .detail(u"qrAlquilerCpto", concepts(), {u"ALQUILER_ID"}, {u"ALQUILER_ID"})
        .beforeUpdateRecord(rentalRule)
        .afterApply(checkStoredRentals)
        .build();
}

std::shared_ptr<const ProviderDecl> rentalList()
{
    ProviderBuilder provider(u"prAlquileres", Tables::Alquileres(), u"ALQUILERES");
    // Each join names tables joined before it: client, person, unit, property and last the place.
    // PropertyPlace has to stay at the end, as it starts from INMUEBLES.
    provider.take({u"ALQUILER_ID", u"CLI_ID"})
        .join(u"JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = ALQUILERES.CLI_ID "
              "JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID "
              "JOIN INMUEBLES_UNIDAD INMUEBLES_UNIDAD ON INMUEBLES_UNIDAD.INMUEBLE_UNIDAD_ID = "
              "ALQUILERES.INMUEBLE_UNIDAD_ID "
              "JOIN INMUEBLES INMUEBLES ON INMUEBLES.INMUEBLE_ID = INMUEBLES_UNIDAD.INMUEBLE_ID "_qs
              + PropertyPlace)
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC", u"APELLIDO", u"NOMBRES", u"CUIT"})
        .show(Tables::Clientes(), u"CLIENTES", {u"COD_CLI", u"NOM_FANTASIA"})
        .take({u"INMUEBLE_UNIDAD_ID"})
        .show(Tables::InmueblesUnidad(), u"INMUEBLES_UNIDAD",
              {u"PISO", u"DPTO", u"NRO_COCHERA", u"PARTIDA_NRO", u"PARTIDA_DPTO", u"SUPERFICIE", u"SUPERFICIE_PROPIA",
               u"SUPERFICIE_COMUN", u"SUPERFICIE_PORC"})
        .show(Tables::Inmuebles(), u"INMUEBLES", {u"DESCRIPCION", u"DOMICILIO"});
    withPlace(provider)
        .take({u"FEC_INI", u"FEC_FIN", u"OBSERVACIONES"})
        .label(u"RZ_SOC", u"Inquilino")
        .label(u"CUIT", u"C.U.I.T.")
        .label(u"DESCRIPCION", u"Inmueble")
        .label(u"LOCALIDAD", u"Localidad inmueble")
        .label(u"DEPARTAMENTO", u"Departamento inmueble")
        .label(u"FEC_INI", u"Fec. Inicio")
        .label(u"FEC_FIN", u"Fec. Fin")
        .searchable(u"RZ_SOC", u"Inquilino")
        .searchable(u"CUIT", u"C.U.I.T.")
        .searchable(u"DESCRIPCION", u"Inmueble")
        .searchable(u"DOMICILIO", u"Domicilio")
        .readOnly();
    return surfacesShown(provider, {u"SUPERFICIE", u"SUPERFICIE_PROPIA", u"SUPERFICIE_COMUN", u"SUPERFICIE_PORC"})
        .build();
}

// The rentals a person guarantees, with the tenant and the unit's address.
std::shared_ptr<const ProviderDecl> guaranteedBy()
{
    // PER_ID filters on the guarantor, while PERSONAS is joined through the contract's client, so
    // RZ_SOC is the tenant's name. There is one row per guarantee: a person who backs the same
    // contract with two of them sees it twice.
    return ProviderBuilder(u"prGaranteDe", Tables::AlqGarantias(), u"ALQ_GARANTIAS")
        .take({u"ALQ_GTIA_ID", u"ALQUILER_ID"})
        .join(u"JOIN ALQUILERES ALQUILERES ON ALQUILERES.ALQUILER_ID = ALQ_GARANTIAS.ALQUILER_ID "
              "JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = ALQUILERES.CLI_ID "
              "JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID "
              "JOIN INMUEBLES_UNIDAD INMUEBLES_UNIDAD ON INMUEBLES_UNIDAD.INMUEBLE_UNIDAD_ID = "
              "ALQUILERES.INMUEBLE_UNIDAD_ID "
              "JOIN INMUEBLES INMUEBLES ON INMUEBLES.INMUEBLE_ID = INMUEBLES_UNIDAD.INMUEBLE_ID")
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC"})
        .show(Tables::Alquileres(), u"ALQUILERES", {u"FEC_INI", u"FEC_FIN"})
        .show(Tables::Inmuebles(), u"INMUEBLES", {u"DESCRIPCION", u"DOMICILIO"})
        .show(Tables::InmueblesUnidad(), u"INMUEBLES_UNIDAD", {u"PISO", u"DPTO", u"NRO_COCHERA"})
        .where(u"ALQ_GARANTIAS.PER_ID = :PER_ID")
        .param(u"PER_ID")
        .readOnly()
        .build();
}

} // namespace RentalProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> RentalProviders()
{
    using namespace RentalProvidersDetail;
    return {propertyRecord(), propertyList(), unitStates(), unitPicker(), rentalRecord(), rentalList(), guaranteedBy()};
}

// Adds no condition to the shared unit list, which is read-only.
std::shared_ptr<const ProviderDecl> RentalUnitProvider()
{
    // The client names the unit by a condition on its key.
    return RentalProvidersDetail::unitsWithProperty(u"prInmuebleUnidad").build();
}

QList<std::shared_ptr<const ProviderDecl>> RentalLookupProviders()
{
    return {
        ProviderBuilder(u"prTiposInmuebles", Tables::InmuebleTipos()).takeAll().readOnly().build(),
        ProviderBuilder(u"prInmuebleUsos", Tables::InmuebleUsos()).takeAll().readOnly().build(),
    };
}

// rentalID keeps a contract from colliding with itself while it is being edited. With an id no
// contract has, every contract of the unit counts. checkStoredRental makes the same two tests
// inside the save, so a change to the limits belongs in both places.
bool IsRentalUnitAvailable(Database& database, int unitID, int rentalID, TDateTime start, TDateTime end)
{
    const QString from = SqlDialect::dateText(start);
    const QString to = SqlDialect::dateText(end);
    // The end is bound before the start, because the other contract's start is compared with this
    // end and its end with this start. A unit id that isn't in the tables matches neither EXISTS
    // and gives 1.
    return database
               .scalar(u"SELECT CASE WHEN EXISTS (SELECT 1 FROM ALQUILERES WHERE INMUEBLE_UNIDAD_ID = ? "
                       "AND ALQUILER_ID <> ? AND FEC_INI <= ? AND FEC_FIN >= ?) OR EXISTS (SELECT 1 FROM "
                       "INMUEBLES_UNIDAD WHERE INMUEBLE_UNIDAD_ID = ? AND FEC_BAJA IS NOT NULL AND FEC_BAJA <= ?) "
                       "THEN 0 ELSE 1 END"_qs,
                       {unitID, rentalID, to, from, unitID, to})
               .toInt()
           == 1;
}
