#pragma once

class Migrations;
struct TableDecl;

// The business objects (BZO_ID) whose rows images, accounts and properties hang from.
namespace BusinessObject {
inline constexpr int Client = 1;
inline constexpr int Provider = 2;
inline constexpr int Bank = 4;
inline constexpr int Company = 5;
inline constexpr int Staff = 6;
inline constexpr int Person = 7;
inline constexpr int Account = 9;
} // namespace BusinessObject

namespace Tables {
// Catalogs of persons and their roles (the others are the core modules').
const TableDecl& CliClasif();
const TableDecl& ProvTipos();
// A person and its sub-records.
const TableDecl& Personas();
const TableDecl& PerDom();
const TableDecl& PerTel();
const TableDecl& PerMail();
const TableDecl& PerHobby();
const TableDecl& PerPer();
const TableDecl& PerTrab();
const TableDecl& PerDisc();
const TableDecl& PerEstud();
const TableDecl& PerProf();
const TableDecl& PerObSoc();
const TableDecl& PerBancos();
// Clients and members with their nested rows.
const TableDecl& Clientes();
const TableDecl& CliNotas();
const TableDecl& CliFianzas();
const TableDecl& CliPlanes();
const TableDecl& CliEstadosHist();
const TableDecl& CliConvenios();
const TableDecl& CliConvCod();
const TableDecl& CliServicios();
const TableDecl& CliCondVta();
const TableDecl& CliCliClasif();
const TableDecl& CliServExt();
const TableDecl& CliCliBenef();
const TableDecl& CliCliBenefDet();
const TableDecl& CliAdh();
const TableDecl& CliAdhDet();
// The other roles of a person.
const TableDecl& Proveedores();
const TableDecl& ProvRet();
const TableDecl& Bancos();
const TableDecl& Empresas();
const TableDecl& Personal();
const TableDecl& Sistema();
// Accounts of an entity.
const TableDecl& Cuentas();
const TableDecl& CtaMdas();
const TableDecl& CtaPer();
// Person views, the person-form menu, codes and synchronisation.
const TableDecl& PerView();
const TableDecl& PerMenu();
const TableDecl& CliCodNumeradores();
const TableDecl& SyncQueue();
} // namespace Tables

// Module "persons": persons with their sub-records, clients and members,
// providers, banks, companies, staff, the own company, accounts of an
// entity, with Argentine demo rows.
void AddPersonsMigrations(Migrations& migrations);
