#include "server/reports/SystemReportTemplatesDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/reports/ReportDemoTemplates.h"

#include <QList>

#include <utility>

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

const QList<DemoReport> StockAndBooks{
    {40, u"Movimientos de stock valorizados", u"Las salidas de stock del período, valorizadas."},
    {41, u"Ventas de mercaderías", u"Las mercaderías que el usuario vendió en el período."},
    {42, u"Stock valorizado", u"Lo que había de cada artículo a la fecha, a su costo promedio."},
    {75, u"Stock a una fecha", u"El stock de cada artículo en cada depósito a la fecha."},
    {82, u"Operaciones para la AFIP", u"Las operaciones del período que se informan a la AFIP."},
    {83, u"Operaciones sospechosas (UIF)", u"Las operaciones del período que superan su calificación."},
    {84, u"Libro IVA Ventas", u"Los comprobantes de venta del período con sus impuestos."},
    {85, u"Libro IVA Compras", u"Los comprobantes de compra del período con sus impuestos."},
    {103, u"Pagos a proveedores", u"Lo que las órdenes de pago del período pagaron de cada comprobante."},
    {104, u"Pagos a proveedores por fondo fijo", u"Los pagos del período de comprobantes rendidos por un fondo fijo."},
    {105, u"Pagos a proveedores sin fondo fijo", u"Los pagos del período de comprobantes fuera de todo fondo fijo."},
};

const QList<DemoReport> Accounting{
    {67, u"Libro diario", u"Los asientos registrados del período del ejercicio."},
    {108, u"Asientos agrupados", u"Los asientos agrupadores del período por tipo de agrupación."},
    {110, u"Libro diario borrador", u"Todos los asientos del período del ejercicio."},
    {112, u"Balance de sumas y saldos", u"Las sumas y saldos de las cuentas hasta el nivel elegido."},
};

const QList<DemoReport> Statements{
    {49, u"Estado de deuda", u"Lo que el cliente adeuda al fin del mes, con lo vencido."},
    {64, u"Resumen de cuenta", u"El saldo anterior, los pagos y los comprobantes del período de cada socio."},
    {111, u"Resumen de cuenta detallado", u"El resumen del mes de cada socio con sus comprobantes."},
};

// What "Imprimir" of the membership fees prints.
const QList<DemoReport> Fees{
    {3, u"Cuotas emitidas", u"Las cuotas sociales de los socios elegidos que vencen en el mes."},
};

// The reports each window's "Listados" offers, by the process it opens them with.
const QList<std::pair<int, QList<int>>> ProcessReports{
    {43, {40, 41, 42, 75}}, {73, {67, 108}}, {89, {82}},   {90, {83}},
    {136, {84}},            {137, {85}},     {139, {110}}, {141, {112}},
};

// The membership fees dialog (process 15) lists its members and their fees;
// the services browser (process 83) the period's service vouchers.
const QList<std::pair<int, QList<int>>> MemberProcessReports{{15, {2, 4, 5, 6, 7, 8}}, {83, {20, 77}}};

// The treasury lists: the cash movements (process 8) and the savings
// accounts (27) an account's or an account type's movements, balances and
// vouchers, the cash also its collections; the fixed-term certificates (26)
// the certificates by state; the cheques (36) the cheques by crediting date
// and those of loans paid by cheque; the fixed fund (115) the payments it
// rendered.
const QList<std::pair<int, QList<int>>> TreasuryProcessReports{
    {8, {22, 23, 25, 26, 27, 28, 86, 102, 107}},
    {27, {22, 23, 25, 27, 28, 86, 102}},
    {26, {29}},
    {36, {37, 38, 44}},
    {115, {104}},
};

// The loans query and the approval trays (process 12) hand their reports the
// period, agreement, state, group and selected loans: every loan report but
// the settlements', which need a settlement voucher.
const QList<std::pair<int, QList<int>>> LoanProcessReports{
    {12, {12, 13, 14, 15, 17, 18, 19, 30, 32, 39, 43, 45, 65, 87}},
};

// A process whose list someone set up already keeps it; a report taken out
// of the database is not offered again.
MigrationStep processReports(int version, const QList<std::pair<int, QList<int>>>& offered)
{
    MigrationStep step;
    step.version = version;
    step.code = [offered](Database& database) {
        for (const auto& [process, reports] : offered) {
            if (database.scalar(u"SELECT COUNT(*) FROM REP_SYS_PRC WHERE PRC_ID = ?"_qs, {process}).toInt() > 0)
                continue;
            for (int report : reports)
                database.exec(u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) SELECT REP_SYS_ID, ? FROM REP_SYS "
                              "WHERE REP_SYS_ID = ?"_qs,
                              {process, report});
        }
    };
    return step;
}

// Print option 1 prints without asking (the statements and the voucher
// books read it so); 2 asks first, 3 prints nothing, 4 previews.
MigrationStep printOptionTexts(int version)
{
    MigrationStep step;
    step.version = version;
    step.statements = {
        u"UPDATE OPC_IMPR SET OPCION = 'Imprimir sin preguntar' WHERE OPC_IMP_ID = 1"_qs,
        u"UPDATE OPC_IMPR SET OPCION = 'Preguntar antes de imprimir' WHERE OPC_IMP_ID = 2"_qs,
        u"UPDATE OPC_IMPR SET OPCION = 'No imprimir' WHERE OPC_IMP_ID = 3"_qs,
    };
    return step;
}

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

// Databases made before take these reports' template files anew.
MigrationStep refreshed(int version, const QList<int>& reports)
{
    MigrationStep step;
    step.version = version;
    step.code = [reports](Database& database) {
        for (const int report : reports)
            RefreshDemoReportTemplate(database, report);
    };
    return step;
}

} // namespace SystemReportTemplatesDemoDetail

void AddSystemReportTemplatesMigrations(Migrations& migrations)
{
    using namespace SystemReportTemplatesDemoDetail;
    migrations.add(u"system_report_templates"_qs,
                   {family(1, Loans), family(2, Treasury), family(3, Values), family(4, StockAndBooks),
                    family(5, Accounting), family(6, Statements), processReports(7, ProcessReports), printOptionTexts(8),
                    // The totals of the lists read as amounts, with thousands and two decimals.
                    refreshed(9, {12, 13, 14, 17, 18, 19, 27, 29, 30, 33, 34, 37, 38, 42, 43, 44, 45, 47, 48, 51, 62,
                                  67, 86, 102, 103, 104, 105, 107, 108, 110}),
                    // The VAT books count and sum each voucher once, their amounts whole.
                    refreshed(10, {84, 85}), family(11, Fees),
                    // The balances and totals the lists are handed read as amounts too, no
                    // figure or heading is cut to its column, the statements' CUIT reads whole.
                    refreshed(12, {9, 12, 14, 18, 22, 23, 25, 26, 29, 37, 38, 44, 45, 49, 64, 87}),
                    processReports(13, MemberProcessReports),
                    // No code, holder, number or heading runs into its neighbour, and
                    // the VAT books print a voucher's point of sale with its number.
                    refreshed(14, {12, 14, 18, 29, 33, 37, 38, 44, 45, 84, 85, 88}),
                    // The payments to providers print each order's date whole beside its number.
                    refreshed(15, {103, 105}), processReports(16, TreasuryProcessReports),
                    processReports(17, LoanProcessReports)});
}
