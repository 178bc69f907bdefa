/*
 * Declares the queries behind a client's current account; nothing is run here. The balance list
 * starts from the shared client rows and gains a derived table of net balances, while the pending
 * list works line by line over the vouchers. The two imputation lists share one base query and
 * differ in their columns and filters. The parameter names in the SQL are those a request has to
 * fill in.
 */
#include "server/vouchers/CurrentAccountProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/persons/ClientListProviders.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/VouchersSchema.h"

namespace CurrentAccountProvidersDetail {

// What each client owes, net of what is in the client's favour: the
// balances of the live vouchers that raise the debt less those that lower
// it, a loan through its instalments. With P_AUX 2 only the debt due by
// today counts. Parameters bind only in FROM and WHERE, so the balance comes
// through a join.
QString clientBalances()
{
    // Grouping by SC.ID yields one row per client, so the join cannot multiply clients. Vouchers
    // of SIGNO 1 with balances of 1000 (due) and 500 (not yet due) and one of SIGNO -1 with 300
    // give 1200 under P_AUX 1 and 700 under 2: what lowers the debt counts whatever its due date.
    // A Null P_AUX works as 1. Under 2, a voucher that raises the debt and has no due date is left
    // out, as its comparison yields Null.
    return u"LEFT JOIN (SELECT SC.ID AS CLI_ID, %1 AS SALDO FROM CBTES SC "
           "JOIN CBTE_DEF SD ON SD.CBTEDEF_ID = SC.CBTEDEF_ID JOIN CBTE_TIPOS ST ON ST.CBTETIPO_ID = SD.CBTETIPO_ID "
           "WHERE SD.BZO_ID = 1 AND SC.CBTE_EST_ID NOT IN (0, 9) AND SC.SALDO > 0 AND ST.SIGNO <> 0 "
           "AND (COALESCE(CAST(:P_AUX AS INTEGER), 1) = 1 OR ST.SIGNO < 0 OR SC.FEC_VENC <= CURRENT_DATE) AND %2 "
           "GROUP BY SC.ID) BAL ON BAL.CLI_ID = CLIENTES.CLI_ID"_qs.arg(AmountSum(u"ST.SIGNO * SC.SALDO"_qs),
                                                                      CountsAsOwnDebtCondition(u"SC"_qs));
}

// Clients whose net balance is not zero, including those with a balance in their favour, which
// comes out negative.
std::shared_ptr<ProviderDecl> clientsWithBalance()
{
    ProviderBuilder rows = ClientListRows(u"prCliSaldoCtaCte");
    // BAL exists only once the join is appended below. A client without pending vouchers has no
    // BAL row, reads as 0 and is filtered out, as is one whose debts and credits cancel exactly.
    rows.computed(u"Saldo", u"COALESCE(BAL.SALDO, 0)", ftBCD)
        .label(u"Saldo", u"Saldo")
        .where(u"COALESCE(BAL.SALDO, 0) <> 0")
        .param(u"P_AUX", ftSmallint);
    std::shared_ptr<ProviderDecl> provider = ClientRowsProvider(rows);
    // The join refers to CLIENTES.CLI_ID, so it has to follow the client tables already in the
    // provider's FROM; the leading space keeps the two texts apart.
    provider->from += u" "_qs + clientBalances();
    return provider;
}

// One row per voucher line with a balance: CANT, IMPORTE and SALDO are the line's own, while
// dates, number and state repeat on each line of the same voucher.
std::shared_ptr<ProviderDecl> pendingLines()
{
    ProviderBuilder provider(u"prBzoCtaCte", Tables::CbteDet(), u"L");
    // The left joins keep lines that have no article, agreement, credit line or classification.
    // C.ID is matched to a client only when BZO_ID is 1; under other values RZ_SOC stays Null, so
    // an equal number cannot bring in an unrelated client's name. A Null, zero or negative ID
    // lifts the filter on C.ID, but FECHA is needed: a Null date matches no line.
    return provider
        .join(u"JOIN CBTES C ON C.CBTE_ID = L.CBTE_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID "
              "LEFT JOIN ARTICULOS A ON A.ART_ID = L.ART_ID "
              "LEFT JOIN ART_CLASIF AK ON AK.ART_CLASIF_ID = A.ART_CLASIF_ID "
              "LEFT JOIN CONVENIOS CV ON CV.CONV_ID = C.CONV_CLI_ID "
              "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = C.LN_CRED_ID "
              "LEFT JOIN CLIENTES CL ON D.BZO_ID = 1 AND CL.CLI_ID = C.ID "
              "LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID")
        .take({u"CBTEDET_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"IMPORTE", u"SALDO", u"CBTE_ID"})
        .label(u"COD_ART", u"Cód.")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"CANT", u"Cant.")
        .label(u"IMPORTE", u"Importe")
        .label(u"SALDO", u"Saldo")
        .label(u"CBTE_ID", u"CID")
        .computed(u"ID", u"C.ID", ftInteger)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .label(u"RZ_SOC", u"Razón Social")
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint)
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .computed(u"FEC_EMISION", u"C.FEC_EMISION", ftDate)
        .computed(u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate)
        .computed(u"FEC_VENC", u"C.FEC_VENC", ftDate)
        .computed(u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"C.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1)
        .computed(u"CONV_DSCR", u"CV.CONV_DSCR", ftString, 100)
        .computed(u"ART_CLASIF", u"AK.ART_CLASIF", ftString, 50)
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 70)
        .label(u"CBTE_NRO", u"Número")
        .label(u"CONV_DSCR", u"Convenio")
        .label(u"ART_CLASIF", u"Art. Clasif.")
        .where(u"D.BZO_ID = :BZO_ID AND (COALESCE(CAST(:ID AS INTEGER), 0) <= 0 OR C.ID = :ID) "
               "AND C.CBTE_EST_ID NOT IN (0, 9) AND L.SALDO > 0 AND C.FEC_VENC <= :FECHA")
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .param(u"FECHA", ftDate)
        .readOnly()
        .build();
}

// The imputations that cancelled the client's vouchers, by the voucher that
// records them.
ProviderBuilder clientImputations(QStringView name)
{
    ProviderBuilder provider(name, Tables::CbteImput(), u"I");
    provider.join(u"JOIN CBTES C ON C.CBTE_ID = I.CBTE_CANCEL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                  "LEFT JOIN CBTES A ON A.CBTE_ID = I.CBTE_APLIC_ID");
    return provider;
}

// One row per imputation. SALDO_CALC is the cancelled voucher's whole balance, so a voucher with
// 200 pending and two imputations shows 200 twice and must not be summed over the rows.
std::shared_ptr<ProviderDecl> statementHelper()
{
    // The imputation's key goes out under another name, which keys() then names. CBTEIMPUT_CBTE_ID
    // is the voucher recording the imputation, CBTE_ID the one cancelled.
    return clientImputations(u"prCliCtaCteAux")
        .computed(u"CBTESALDOSAUX_ID", u"I.CBTEIMPUT_ID", ftInteger)
        .computed(u"CBTE_TIPO_AUX", u"1", ftSmallint)
        .computed(u"CBTEIMPUT_CBTE_ID", u"I.CBTE_ID", ftInteger)
        .take({u"CBTE_CANCEL_ID"})
        .computed(u"CBTE_ID", u"C.CBTE_ID", ftInteger)
        .computed(u"FEC_EMISION", u"C.FEC_EMISION", ftDate)
        .computed(u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate)
        .computed(u"FEC_VENC", u"C.FEC_VENC", ftDate)
        .computed(u"SALDO_CALC", u"C.SALDO", ftBCD)
        .where(u"D.BZO_ID = :BZO_ID AND C.ID = :ID")
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .keys({u"CBTESALDOSAUX_ID"})
        .readOnly()
        .build();
}

// Covers vouchers issued on or after FEC_INI, whatever their state. MONTO_IMPUT belongs to the
// imputation, while IMPORTE is the cancelled voucher's total and repeats when it has several.
std::shared_ptr<ProviderDecl> balancesHelper()
{
    return clientImputations(u"prCliCtaCteSaldos")
        .take({u"CBTEIMPUT_ID"})
        .computed(u"CBTEIMPUT_CBTE_ID", u"I.CBTE_ID", ftInteger)
        .take({u"CBTE_APLIC_ID", u"CBTE_CANCEL_ID", u"MONTO_IMPUT"})
        .computed(u"CBTE_ID", u"C.CBTE_ID", ftInteger)
        .computed(u"IMPORTE", u"C.IMPORTE", ftBCD)
        .computed(u"CBTE_APLIC_CBTE_ID", u"A.CBTE_ID", ftInteger)
        .where(u"D.BZO_ID = :BZO_ID AND C.ID = :CLI_ID AND C.FEC_EMISION >= :FEC_INI")
        .param(u"BZO_ID", ftSmallint)
        .param(u"CLI_ID")
        .param(u"FEC_INI", ftDate)
        .readOnly()
        .build();
}

} // namespace CurrentAccountProvidersDetail

// Builds new declarations on each call; no state is shared between two results.
QList<std::shared_ptr<const ProviderDecl>> CurrentAccountProviders()
{
    using namespace CurrentAccountProvidersDetail;
    return {clientsWithBalance(), pendingLines(), statementHelper(), balancesHelper()};
}
