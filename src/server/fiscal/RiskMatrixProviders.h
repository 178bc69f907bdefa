#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDP: "prCliUifMatrices", the members' stored matrices with their kind,
// level, colour and member data ("CLI_UIF_MATRIZ.VIGENTE" = 'S' narrows to
// the ones in force); "prCliUifMatriz", the options of a matrix for a member,
// ticked as a stored matrix had them (CLI_MATRIZ_ID -1: none), with the
// member's matrix in force beside every row. Neither writes: a matrix is
// stored through rdmMDP 19.
QList<std::shared_ptr<const ProviderDecl>> RiskMatrixProviders();
// rdmMDO: "prUifMatrizNivelRgo" (a matrix's levels with their bounds and
// colour), "prCliUifMatrizView" (one stored matrix with its member) and
// "prCliUifMatrizDet" (its options, the chosen ones with their score).
QList<std::shared_ptr<const ProviderDecl>> RiskMatrixObjectProviders();
// rdmMDL: "prUifMatriz", the kinds of matrix with the report that prints each.
QList<std::shared_ptr<const ProviderDecl>> RiskMatrixLookupProviders();
