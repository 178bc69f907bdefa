#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// What the value viewers read of a stored value, each by VAL_ID: its account
// movements ("prValCbte"), the vouchers it went through ("prVal_Cbte"), and
// its kind's record: "prCheque", "prTarjeta", "prValDepBanc", "prValTrf",
// "prValCbteRet" and, for any other kind, "prValGen". rdmMDO.
QList<std::shared_ptr<const ProviderDecl>> ValueViewerProviders();
