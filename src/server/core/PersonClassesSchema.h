#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& PerTipos();
const TableDecl& Sexos();
const TableDecl& CliTipos();
const TableDecl& CliEstados();
const TableDecl& DocumTipos();
const TableDecl& NivelEstudios();
const TableDecl& DiscTipos();
const TableDecl& PerRelTipos();
const TableDecl& PerRelEstados();
const TableDecl& PrtMotivos();
const TableDecl& CliBenef();
const TableDecl& CliBenefEst();
const TableDecl& CliAdhTipos();
} // namespace Tables

// Module "person_classes": the kinds and states persons and clients are
// classified by (person types and sexes, client types and states,
// supporting-document types, study levels, disabilities, relation types and
// states with their reasons, benefits and their states, adherent relation
// types), with Argentine demo rows.
void AddPersonClassesMigrations(Migrations& migrations);
