/*
 * Configures the shared report browser for the purchases book by passing one VatBookReport to the
 * base class, which supplies all the behaviour.
 */
#include "qntrcli/fiscal/uRegCompras.h"

TwndRegCompras::TwndRegCompras(QWidget* owner)
    : TGovernmentReportBrowser(VatBookReport(QStringLiteral("Registro de Compras"), QStringLiteral("tbRegCompras"),
                                             QStringLiteral("prRegCompras"), 102, 137,
                                             QStringLiteral("Registros Compras")),
                               owner)
{
}

#include "moc_uRegCompras.cpp"
