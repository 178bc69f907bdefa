#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDG's coefficient grid of a credit line ("prLineaGrilla", parameter
// LN_GRILLA_ID, its rows nested in "qrLineaGrillaDet"), written by the clerks
// who reach the line editor's menu entry. A grid is stored once and never
// changed: it belongs to a line offered on electronic channels, has at least
// one row and one row per number of instalments, and its capital step is
// above 0 and not above the line's highest capital. The server stamps it.
std::shared_ptr<const ProviderDecl> CreditLineGridProvider();

// The grids of a line, newest first ("prLineaGrillas", parameter
// LN_CRED_ID), and their coefficient rows ("prLineaGrillasCoef", narrowed by
// LN_GRILLA_ID), read only.
QList<std::shared_ptr<const ProviderDecl>> CreditLineGridListProviders();
