#pragma once

#include <QStringView>

class ProviderBuilder;

// The bank (BANCO) and number (NRO_CHQ) of the cheque the value valueId names
// is, both Null for any other value; the cheque's row joins as CH.
ProviderBuilder& ShowChequeOfValue(ProviderBuilder& provider, QStringView valueId);
