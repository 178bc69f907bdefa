#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& Paises();
const TableDecl& Provincias();
const TableDecl& Departamentos();
const TableDecl& Zonas();
const TableDecl& Localidades();
const TableDecl& DocTipos();
const TableDecl& EstCivil();
const TableDecl& IvaClasif();
const TableDecl& TelClasif();
const TableDecl& MailClasif();
const TableDecl& DomClasif();
const TableDecl& Hobbies();
const TableDecl& Profesiones();
const TableDecl& ObSociales();
const TableDecl& SitLaboral();
const TableDecl& AvisosPrioridad();
const TableDecl& ImptoGanClasif();
const TableDecl& ImptoSsClasif();
} // namespace Tables

// Module "person_catalogs": geography (countries, provinces, departments,
// zones, localities with their postal codes) and the classifications a
// person's record chooses from, with Argentine demo rows.
void AddPersonCatalogsMigrations(Migrations& migrations);
