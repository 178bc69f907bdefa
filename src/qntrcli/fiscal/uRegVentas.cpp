/*
 * Configures the shared report browser for the sales book; everything beyond the VatBookReport
 * values comes from the base class.
 */
#include "qntrcli/fiscal/uRegVentas.h"

TwndRegVentas::TwndRegVentas(QWidget* owner)
    : TGovernmentReportBrowser(VatBookReport(QStringLiteral("Registro de Ventas"), QStringLiteral("tbRegVentas"),
                                             QStringLiteral("prRegVentas"), 101, 136, QStringLiteral("Registros Ventas")),
                               owner)
{
}

#include "moc_uRegVentas.cpp"
