/*
 * Sets up the general government report browser for the prUifConsultaRos provider, supplying just
 * its names, a number and one column, while the behaviour comes from the base class.
 */
#include "qntrcli/fiscal/uUifConsultaROS.h"

#include "vcl/grid/GridColumn.h"

namespace UifConsultaROSUnit {

GridColumn qualifyingAmount()
{
    // Only the field and the caption are set; the column's other properties keep their defaults.
    GridColumn column;
    column.fieldName = QStringLiteral("IMP_CALIFICACION");
    column.caption = QStringLiteral("Imp. Calificación");
    return column;
}

} // namespace UifConsultaROSUnit

TwndUifConsultaROS::TwndUifConsultaROS(QWidget* owner)
    : TGovernmentReportBrowser(OperationsReport(QStringLiteral("UIF Consulta ROS"), QStringLiteral("tbUifConsultaRos"),
                                                QStringLiteral("prUifConsultaRos"), 90,
                                                {UifConsultaROSUnit::qualifyingAmount()}),
                               owner)
{
}

#include "moc_uUifConsultaROS.cpp"
