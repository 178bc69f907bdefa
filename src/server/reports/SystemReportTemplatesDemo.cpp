#include "server/reports/SystemReportTemplatesDemo.h"

#include "server/Migrations.h"
#include "server/reports/ReportDemoTemplates.h"

#include <QList>

namespace SystemReportTemplatesDemoDetail {

struct DemoReport
{
    int id;
    const char16_t* name;
    const char16_t* description;
};

const QList<DemoReport> Loans{
    {12, u"Ayudas económicas emitidas", u"Las ayudas económicas emitidas en el período."},
    {13, u"Pagos de ayudas económicas", u"Lo que los recibos del período pagaron de las cuotas de ayudas."},
    {14, u"Cuotas de ayudas emitidas", u"Las cuotas de ayudas emitidas en el período."},
    {15, u"Ayuda económica y sus cuotas", u"La ayuda seleccionada con su plan de cuotas."},
    {17, u"Saldos de ayudas a una fecha", u"Lo que cada ayuda adeudaba a la fecha."},
    {18, u"Cuotas de ayudas por grupo", u"Las cuotas de ayudas del período de un grupo."},
    {19, u"Cuotas vencidas", u"Las cuotas vencidas e impagas a la fecha."},
    {30, u"Ayudas económicas vigentes", u"Las ayudas vigentes emitidas hasta la fecha."},
    {32, u"Pagos a cuenta de ayudas", u"Los pagos parciales de cuotas, repartidos en sus conceptos."},
    {39, u"Ayudas canceladas", u"Las ayudas pagadas por completo hasta la fecha."},
    {43, u"Saldos de ayudas por convenio", u"Lo que cada ayuda de un convenio adeudaba a la fecha."},
    {45, u"Cuotas de ayudas con saldo", u"Las cuotas de ayudas del período según su saldo."},
    {47, u"Detalle de la liquidación", u"Las filas de la liquidación por código de socio."},
    {48, u"Detalle de la liquidación por línea", u"Las filas de la liquidación por línea y socio."},
    {62, u"Imputaciones de la liquidación", u"Las filas de la liquidación que imputaron un importe."},
    {65, u"Resumen de ayudas económicas", u"Las ayudas por línea de crédito a la fecha."},
    {87, u"Constancia de pago íntegro con cheque", u"Los totales y el cheque de las ayudas pagadas en un solo pago."},
};

const QList<DemoReport> Treasury{
    {22, u"Movimientos de la cuenta", u"Los movimientos de una cuenta en el período, con su saldo."},
    {23, u"Resumen de movimientos de la cuenta", u"Los movimientos de una cuenta en el período por tipo de valor."},
    {25, u"Movimientos por tipo de cuenta", u"Los movimientos del período de las cuentas de un tipo, con su saldo."},
    {26, u"Movimientos de las cuentas elegidas", u"Los movimientos del período de las cuentas elegidas y la caja de seguridad."},
    {27, u"Saldos de las cuentas", u"El saldo de cada cuenta de un tipo a la fecha."},
    {28, u"Comprobantes de las cuentas", u"Los comprobantes del período de las cuentas de un tipo."},
    {81, u"Datos de la cuenta", u"Los datos de una cuenta y su titular."},
    {86, u"Depósitos de la cuenta", u"Los movimientos y depósitos del período de una cuenta."},
    {88, u"Remitos internos anulados", u"Los remitos internos del usuario anulados en el período."},
    {102, u"Ingresos y valores de la cuenta", u"Los ingresos, notas de crédito y valores del período de una cuenta."},
    {107, u"Cobranzas de servicios", u"Las cobranzas del período de una cuenta."},
};

const QList<DemoReport> Values{
    {29, u"Certificados de plazo fijo", u"Los certificados de plazo fijo del período según su estado."},
    {33, u"Comprobantes emitidos", u"Los comprobantes emitidos en el período por usuario y cuenta."},
    {34, u"Imputaciones", u"Lo que cada comprobante imputó en el período."},
    {37, u"Cheques por fecha de acreditación", u"Los cheques que se acreditan en el período."},
    {38, u"Cheques de ayudas pagadas con cheque", u"Los cheques entregados o depositados de las ayudas pagadas con cheque."},
    {44, u"Cheques entregados de ayudas", u"Los cheques entregados de las ayudas pagadas con cheque."},
    {51, u"Cheques", u"Los cheques elegidos de la chequera."},
    {99, u"Foja de legalización del escribano", u"El formulario de la legalización para el escribano."},
};

MigrationStep family(int version, const QList<DemoReport>& reports)
{
    MigrationStep step;
    step.version = version;
    step.code = [reports](Database& database) {
        for (const DemoReport& report : reports)
            InsertDemoReportTemplate(database, report.id, QString::fromUtf16(report.name),
                                     QString::fromUtf16(report.description));
    };
    return step;
}

} // namespace SystemReportTemplatesDemoDetail

void AddSystemReportTemplatesMigrations(Migrations& migrations)
{
    using namespace SystemReportTemplatesDemoDetail;
    migrations.add(u"system_report_templates"_qs, {family(1, Loans), family(2, Treasury), family(3, Values)});
}
