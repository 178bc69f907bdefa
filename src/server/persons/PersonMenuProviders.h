#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The entity-form menu rows a person dialog reads by its form name (rdmMDU):
// visible items only, in their order.
QList<std::shared_ptr<const ProviderDecl>> PersonMenuUserProviders();

// What the persons module lists (rdmMDP): the person picker and browser rows,
// the bank-branch selector and banks list, and the menu rows with their
// forms for the menu administration.
QList<std::shared_ptr<const ProviderDecl>> PersonListProviders();
