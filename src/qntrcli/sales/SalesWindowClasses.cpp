#include "qntrcli/sales/SalesWindowClasses.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/sales/uCliFactura.h"

void RegisterSalesWindowClasses()
{
    RegisterWindowClass<TdlgCliFactura>();
}
