#pragma once

class Migrations;
class TableDecl;

namespace Tables {
// The risk levels a matrix's score falls in, each with the colour it shows in.
const TableDecl& UifNivelRiesgo();
// The kinds of risk matrix.
const TableDecl& UifMatrices();
// The classifications a matrix's options are grouped by: one option each.
const TableDecl& UifFacClasif();
// The options of each matrix, with the score each adds.
const TableDecl& UifFacRiesgo();
// The score bounds of each level of a matrix, both included.
const TableDecl& UifMatrizNivelRgo();
// The risk matrices stored for each member, the last one in force.
const TableDecl& CliUifMatriz();
// The options chosen in a stored matrix.
const TableDecl& CliUifMatrizDet();
} // namespace Tables

// The risk levels, matrix kinds, their options and level bounds (with demo
// rows) and the members' stored matrices.
void AddRiskMatricesMigrations(Migrations& migrations);
