/*
 * Registers the reports window class, which must precede opening it by name.
 */
#include "qntrcli/reports/ReportsMenuActions.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/reports/uReportes.h"

void RegisterReportsMenuActions()
{
    RegisterWindowClass<TwndReportes>();
}
