#include "qntrcli/sales/SalesWindowClasses.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/sales/uCliRecibo.h"

void RegisterSalesWindowClasses()
{
    RegisterWindowClass<TdlgCliRecibo>();
}
