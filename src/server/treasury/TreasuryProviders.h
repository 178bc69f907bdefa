#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The account types (parameter PARENT_ID), states and authorised persons'
// classes: lists of rdmMDL.
QList<std::shared_ptr<const ProviderDecl>> TreasuryLookupProviders();
// The account view by conditions ("prCuenta") and an account's currencies
// ("prCtasMdas", parameter CTA_ID): rdmMDO.
QList<std::shared_ptr<const ProviderDecl>> AccountReadProviders();
// The accounts the pickers search ("prCuentas"): rdmMDG.
std::shared_ptr<const ProviderDecl> AccountPickerProvider();
// One account of the account view by CTA_ID ("prCuenta"), read only: rdmMDG.
// Accounts are written with their owner through rdmMDP's "prCuenta".
std::shared_ptr<const ProviderDecl> AccountRecordProvider();
// The values an account holds, from its movements ("prCtasMovVal"): rdmMDC.
// Each row is a movement into the account of a value that has not gone out of
// it since; the caller narrows them by CTASMOV.CTA_ID and CTASMOV.CTAMOV_EST_ID.
std::shared_ptr<const ProviderDecl> AccountValuesProvider();
// The value types a process's vouchers are paid with ("prValTipos", parameter
// PRC_ID): one row per value-state rule of the process, with the names of the
// state the value gets and of the account type it moves in. rdmMDC.
std::shared_ptr<const ProviderDecl> ValueTypesProvider();
