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

void RegisterFiscalMenuActions()
{
    RegisterWindowClass<TwndExtFunctions>();
    RegisterWindowClass<TwndImpuestos>();
    RegisterWindowClass<TwndRetTipos>();
    RegisterWindowClass<TwndRetEscalas>();
    RegisterWindowClass<TwndRetenciones>();
    RegisterWindowClass<TwndCbtesRet>();
    RegisterWindowClass<TwndCliUifMatrices>();
    ArticuloDispatch::SetWithholdingDefinitionEditor(EditRetencionOfArticle);
}
