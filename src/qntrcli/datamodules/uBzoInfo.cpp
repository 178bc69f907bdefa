/*
 * Fetches one account's monthly summary through the query module in a single server call and
 * copies the reply, by position, into the seven amounts.
 */
#include "qntrcli/datamodules/uBzoInfo.h"

#include "common/Exceptions.h"
#include "midas/AppServer.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDQ.h"

#include <algorithm>
#include <iterator>

void TBzoInfo::Load()
{
    TMDQ* queries = TCustomDM::Find<TMDQ>();
    if (!queries)
        throw Exception(QStringLiteral("El módulo de consultas no fue creado"));
    VariantArray arguments{UserSession().SID, BZO_ID, ID, Fecha, Param, CtaTipoFilter};
    Assign(queries->GetServer().Call(mqGetBzoResumen, arguments));
}

void TBzoInfo::Assign(const Variant& Reply)
{
    if (!Reply.isArray())
        return;
    // The order here must match the reply's. A reply of three elements ends at Saldo and leaves
    // the other four amounts unchanged; a Null element sets its amount to 0.
    Currency* const amounts[] = {&LimiteMensual, &SaldoMax,    &Saldo,       &SaldoVencido,
                                 &SaldoMes,      &PagosPeriodo, &SaldoAVencer};
    const int count = std::min<int>(Reply.count(), std::size(amounts));
    for (int i = 0; i < count; ++i)
        *amounts[i] = Reply[i].isEmptyOrNull() ? Currency() : Reply[i].toCurrency();
}
