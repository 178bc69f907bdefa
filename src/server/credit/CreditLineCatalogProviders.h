#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDL's catalogues of a credit line's fields, read only: calculation
// systems ("prSisCalc"), line categories ("prLineaCateg") and rate
// classifications ("prTasasClasif").
QList<std::shared_ptr<const ProviderDecl>> CreditLineCatalogProviders();
