#include "qntrcli/treasury/TreasuryWindowClasses.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/treasury/uValEstEvols.h"

void RegisterTreasuryWindowClasses()
{
    RegisterWindowClass<TwndValEstEvol>();
}
