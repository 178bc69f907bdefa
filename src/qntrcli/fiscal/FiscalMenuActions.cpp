#include "qntrcli/fiscal/FiscalMenuActions.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/fiscal/uExtFunctions.h"
#include "qntrcli/fiscal/uImpuestos.h"

void RegisterFiscalMenuActions()
{
    RegisterWindowClass<TwndExtFunctions>();
    RegisterWindowClass<TwndImpuestos>();
}
