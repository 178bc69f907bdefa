#pragma once

class Database;
class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& InmuebleTipos();
const TableDecl& InmuebleUsos();
const TableDecl& Inmuebles();
const TableDecl& InmueblesUnidad();
const TableDecl& Alquileres();
const TableDecl& AlqConceptos();
const TableDecl& AlqGarantias();
} // namespace Tables

// The business objects the rentals hang pictures and documents from.
inline constexpr int PropertyObject = 19;
inline constexpr int RentalObject = 20;

// Module "rentals": the properties with their units, the rental contracts
// of a unit with their concepts and guarantees, and their demo rows (two
// properties, contracts with concepts and guarantees of every kind, the
// category 6 functions that price a concept, a picture and a document).
void AddRentalsMigrations(Migrations& migrations);
