/*
 * Computes, without touching any dataset, the amounts of an aid paid through a provider: the
 * provider's payments, the commission and a local plan. The payments are made to add up to the
 * capital, whereas the plan's rows are plain equal shares.
 */
#include "qntrcli/credit/uAyudaProvCalc.h"

#include "common/ToolBox.h"

QList<TCbteProveedor> CbtesProveedorTasa(int ConvCuotas, int ConvDias, int Cuotas, TDateTime FecEmision,
                                        TDateTime PrimerVenc, Currency Capital)
{
    const bool withInstalments = ConvCuotas == 0 && ConvDias == 0;
    const int count = withInstalments ? Cuotas : ConvCuotas;
    QList<TCbteProveedor> payments;
    if (count <= 0)
        return payments;
    // For 100 in 3 payments the share is 33.33 and the last payment is 100 - 66.66 = 33.34.
    const Currency share = RoundDecimals(2, Capital / qint64(count));
    for (int i = 1; i <= count; ++i) {
        TCbteProveedor payment;
        payment.Nro = i;
        // With ConvDias 30 the payments fall 30, 60 and 90 days after the issue; otherwise the
        // first falls on PrimerVenc itself.
        payment.FecVenc = withInstalments ? PrimerVenc.addMonths(i - 1) : FecEmision.addDays(i * ConvDias);
        payment.Importe = i < count ? share : Capital - share * qint64(count - 1);
        payments.append(payment);
    }
    return payments;
}

Currency ComisionGrilla(Currency CuotaCliente, Currency CuotaProveedor, int Cuotas)
{
    // A member's instalment of 110 against 100 for the provider gives 10 x 12 = 120 over 12
    // instalments.
    if (CuotaProveedor >= CuotaCliente || Cuotas <= 0)
        return Currency();
    return (CuotaCliente - CuotaProveedor) * qint64(Cuotas);
}

QList<TCuotaProv> CuotasProveedor(int Cuotas, TDateTime PrimerVenc, Currency Capital, Currency Interes,
                                  Currency Conceptos)
{
    QList<TCuotaProv> rows;
    for (int n = 1; n <= Cuotas; ++n) {
        TCuotaProv row;
        row.NroCuota = n;
        row.FecVenc = PrimerVenc.addMonths(n - 1);
        row.ImpCap = Capital / qint64(Cuotas);
        row.ImpInt = qMax(Currency(), Interes / qint64(Cuotas));
        row.ImpGasto = Conceptos / qint64(Cuotas);
        row.TotCuota = row.ImpCap + row.ImpInt + row.ImpGasto;
        rows.append(row);
    }
    return rows;
}
