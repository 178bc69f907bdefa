#pragma once

#include <QList>

#include <memory>

class Migrations;
class TableDecl;
struct ProviderDecl;

namespace Tables {
// The risk levels a matrix's score falls in, each with the colour it shows in.
const TableDecl& UifNivelRiesgo();
// The kinds of risk matrix.
const TableDecl& UifMatrices();
// The risk matrices stored for each member, the last one in force.
const TableDecl& CliUifMatriz();
} // namespace Tables

// The risk levels and matrix kinds (with demo rows) and the members' stored
// matrices.
void AddRiskMatricesMigrations(Migrations& migrations);

// "prCliUifMatrices" of rdmMDP: the members' stored matrices with their kind,
// level and colour; the browser narrows by CLI_UIF_MATRIZ.CLI_ID.
QList<std::shared_ptr<const ProviderDecl>> RiskMatrixProviders();
