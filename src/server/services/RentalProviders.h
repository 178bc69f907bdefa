#pragma once

#include <QList>

#include <memory>

class Database;
class TDateTime;
struct ProviderDecl;

// rdmMDG: a property with its units (prInmueble), the property list
// (prInmuebles), every unit with its state on a date (prInmueblesUnidades),
// the unit picker's list (prInmuebleUnidades), a contract with its concepts
// and guarantees (prAlquiler), the contract list (prAlquileres) and the
// rentals a person guarantees (prGaranteDe).
QList<std::shared_ptr<const ProviderDecl>> RentalProviders();
// rdmMDO: the units with their property's address, one asked by a condition
// on its key (prInmuebleUnidad).
std::shared_ptr<const ProviderDecl> RentalUnitProvider();
// rdmMDL: the unit types and uses.
QList<std::shared_ptr<const ProviderDecl>> RentalLookupProviders();

// True when no other contract than rentalID has the unit on a day of
// [start, end] (both included) and the unit is not removed by then.
bool IsRentalUnitAvailable(Database& database, int unitID, int rentalID, TDateTime start, TDateTime end);
