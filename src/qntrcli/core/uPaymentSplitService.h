#pragma once

class TFBClientDataSet;

// The voucher engine's split of imputed payments into surcharge, expenses,
// interest and capital (DistribuirImputacion), for the report module, which
// sits below the voucher engine. The voucher engine installs it.
using TPaymentSplit = void (*)(TFBClientDataSet& DataSet);
TPaymentSplit PaymentSplit();
// Returns the split replaced.
TPaymentSplit SetPaymentSplit(TPaymentSplit Split);
