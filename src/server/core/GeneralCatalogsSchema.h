#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& Sucursales();
const TableDecl& UsrSuc();
const TableDecl& Pcs();
const TableDecl& Feriados();
const TableDecl& Monedas();
const TableDecl& MdaCotz();
const TableDecl& Canales();
const TableDecl& FondoClasif();
const TableDecl& RechazoClasif();
const TableDecl& Tablas();
const TableDecl& Conjuntos();
const TableDecl& ConjuntosDet();
const TableDecl& Numeradores();
const TableDecl& CbteLiqFiltros();
const TableDecl& FileTipos();
const TableDecl& BzoDocFiles();
} // namespace Tables

class Database;
class QString;

// The demo's till (PC-CAJA-1) takes the name of the computer given, unless a
// computer of that name is known already; nothing for an empty name.
void NameDemoTillComputer(Database& database, const QString& computer);

// Module "general_catalogs": branches and each user's default branch, the
// computers, holidays, currencies and their rates, channels, fund and
// rejection classes, the tables record sets may be kept over, the record
// sets with their members, the counters that number new catalog rows and
// the settlement selections a clerk is loading, and the documents stored
// for business objects with their file types;
// with Argentine demo rows. Runs after the core and person catalogs, and
// registers after it the other catalog modules of this folder.
void AddGeneralCatalogsMigrations(Migrations& migrations);

// MDA_ID of the demo's base currency (the peso).
inline constexpr int DemoBaseCurrency = 1;

// PARENT_ID of the file types whose documents are pictures.
inline constexpr int ImageFileParent = 2;
