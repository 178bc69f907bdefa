#include "qntrcli/purchases/PurchasesWindowClasses.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/purchases/uProvFactura.h"

void RegisterPurchasesWindowClasses() { RegisterWindowClass<TdlgProvFactura>(); }
