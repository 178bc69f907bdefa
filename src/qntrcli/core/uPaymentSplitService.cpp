/*
 * Keeps one replaceable function pointer through which a lower module reaches code installed from
 * above.
 */
#include "qntrcli/core/uPaymentSplitService.h"

#include <utility>

namespace PaymentSplitServiceUnit {

TPaymentSplit Installed = nullptr;

} // namespace PaymentSplitServiceUnit

// Null until a split is installed, so test the result before calling it.
TPaymentSplit PaymentSplit()
{
    return PaymentSplitServiceUnit::Installed;
}

TPaymentSplit SetPaymentSplit(TPaymentSplit Split)
{
    return std::exchange(PaymentSplitServiceUnit::Installed, Split);
}
