/*
 * Registers the window classes of the fiscal area in one call, so that they can be opened by
 * class, and hands the article dispatch its editor for withholding definitions. A new window of
 * this area needs its own line here.
 */
#include "qntrcli/fiscal/FiscalMenuActions.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/fiscal/uCbtesRet.h"
#include "qntrcli/fiscal/uCliUifMatrices.h"
#include "qntrcli/fiscal/uExtFunctions.h"
#include "qntrcli/fiscal/uImpuestos.h"
#include "qntrcli/fiscal/uRetEscalas.h"
#include "qntrcli/fiscal/uRetencion.h"
#include "qntrcli/fiscal/uRetenciones.h"
#include "qntrcli/stock/uArticuloDispatch.h"
#include "qntrcli/fiscal/uRetTipos.h"
#include "qntrcli/fiscal/uAfipOper.h"
#include "qntrcli/fiscal/uInaesAnexos.h"
#include "qntrcli/fiscal/uRegCompras.h"
#include "qntrcli/fiscal/uRegVentas.h"
#include "qntrcli/fiscal/uUifConsultaROS.h"

void RegisterFiscalMenuActions()
{
    RegisterWindowClass<TwndExtFunctions>();
    RegisterWindowClass<TwndImpuestos>();
    RegisterWindowClass<TwndRetTipos>();
    RegisterWindowClass<TwndRetEscalas>();
    RegisterWindowClass<TwndRetenciones>();
    RegisterWindowClass<TwndCbtesRet>();
    RegisterWindowClass<TwndCliUifMatrices>();
    RegisterWindowClass<TwndRegVentas>();
    RegisterWindowClass<TwndRegCompras>();
    RegisterWindowClass<TwndAfipOper>();
    RegisterWindowClass<TwndUifConsultaROS>();
    RegisterWindowClass<TwndInaesAnexos>();
    // The function itself is handed over, not called: the dispatch can open the editor later
    // without its own code depending on the fiscal dialogs.
    ArticuloDispatch::SetWithholdingDefinitionEditor(EditRetencionOfArticle);
}
