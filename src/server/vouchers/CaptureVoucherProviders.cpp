/*
 * Declares two read-only lists over the vouchers table, both opened by one shared header of joins
 * and columns. Each list then adds its own joins, amounts, parameters and conditions before it is
 * built. The capture list shows vouchers as they stand now, while the certificates list works back
 * to a consult date through two derived tables joined to the header. Capital and incentive are
 * taken from the voucher's lines in both.
 */
#include "server/vouchers/CaptureVoucherProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/AccountReportProviders.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

namespace CaptureVoucherProvidersDetail {

// The capture list falls back to this value; the client join in voucherHeader writes the same 1 as
// a literal, so the two must stay alike.
constexpr int ClientsBzoId = 1;

// The columns both lists open with: the voucher, its definition and state.
ProviderBuilder voucherHeader(QStringView name, const QString& joins)
{
    // CBTE.ID is matched to a client only when the definition's BZO_ID is 1, since the same number
    // under another BZO_ID could hit an unrelated client. Being left joins, CLI and PER keep such
    // vouchers in the list with null client columns. The caller's joins come last and may
    // therefore refer to any alias above them.
    ProviderBuilder provider(name, Tables::Cbtes(), u"CBTE");
    provider
        .join(u"JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = DEF.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
              "LEFT JOIN CLIENTES CLI ON DEF.BZO_ID = 1 AND CLI.CLI_ID = CBTE.ID "
              "LEFT JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID "_qs
              + joins)
        .take({u"CBTE_ID"})
        .label(u"CBTE_ID", u"CID")
        .show(Tables::CbteDef(), u"DEF", {u"BZO_ID"})
        .take({u"CBTEDEF_ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC"})
        .show(Tables::CbteDef(), u"DEF", {u"CBTETIPO_ID"})
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .show(Tables::CbteDef(), u"DEF", {u"CBTE_DSCR"})
        .show(Tables::CbtesClasif(), u"CLASIF", {u"CBTE_CLASIF"})
        .take({u"CBTE_EST_ID"})
        .show(Tables::CbteEstados(), u"EST", {u"CBTE_ESTADO"})
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"});
    return provider;
}

std::shared_ptr<ProviderDecl> captureVouchers()
{
    ProviderBuilder provider = voucherHeader(u"prCliCbtesCaptacion",
                                             u"LEFT JOIN CBTE_GRUPOS GRP ON GRP.CBTEGRP_ID = CBTE.CBTEGRP_ID "
                                             "LEFT JOIN USUARIOS USR ON USR.USR_ID = CBTE.USR_ID"_qs);
    // A BZO_ID that is null, 0 or negative selects the clients' vouchers; with 2, the list holds
    // the vouchers of definitions of BZO_ID 2, whose client columns are null.
    return provider.show(Tables::CbteDef(), u"DEF", {u"CBTECLASIF_ID"})
        .computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 15)
        .computed(u"CLI_ID", u"CLI.CLI_ID", ftInteger)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"NOM_FANTASIA", u"CLI.NOM_FANTASIA", ftString, 110)
        .take({u"CBTEGRP_ID", u"IMPORTE", u"SALDO", u"TAL_ID", u"CTA_ID"})
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .computed(u"ImpCapital", VoucherLinesAmount(u"CBTE.CBTE_ID"_qs, InstalmentPart::Capital), ftBCD)
        .computed(u"ImpEstimulo", VoucherLinesAmount(u"CBTE.CBTE_ID"_qs, InstalmentPart::Interest), ftBCD)
        .computed(u"GRP_DSCR", u"GRP.CBTE_GRUPO", ftString, 70)
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"COD_CLI", u"Cód. Cli.")
        .where(u"DEF.BZO_ID = CASE WHEN COALESCE(CAST(:BZO_ID AS INTEGER), 0) > 0 THEN CAST(:BZO_ID AS INTEGER) "
               "ELSE %1 END"_qs.arg(ClientsBzoId))
        .param(u"BZO_ID", ftSmallint)
        .readOnly()
        .build();
}

// The grouped join yields at most one row per certificate, so adding it does not repeat
// certificates. Both dates are inclusive: an imputing voucher issued on the consult date counts,
// and a certificate due that day has matured.
std::shared_ptr<ProviderDecl> certificatesAtDate()
{
    // What was imputed to each certificate by the consult date, by vouchers
    // that still stand, and the certificates matured by then. Parameters bind
    // only in FROM and WHERE, so the date works through these two joins.
    const QString byDate =
        u"LEFT JOIN (SELECT I.CBTE_CANCEL_ID, %1 AS IMPUTADO FROM CBTE_IMPUT I JOIN CBTES A ON A.CBTE_ID = "
        "I.CBTE_APLIC_ID WHERE A.CBTE_EST_ID <> 0 AND A.FEC_EMISION <= :FEC_CONS GROUP BY I.CBTE_CANCEL_ID) IMP "
        "ON IMP.CBTE_CANCEL_ID = CBTE.CBTE_ID "
        "LEFT JOIN (SELECT M.CBTE_ID FROM CBTES M WHERE M.FEC_VENC <= :FEC_CONS) MAT ON MAT.CBTE_ID = CBTE.CBTE_ID"_qs
            .arg(AmountSum(u"I.MONTO_IMPUT"_qs));
    // A certificate with nothing imputed has no IMP row; without the COALESCE its balance at the
    // date would be null and the filter for balances above 0 would drop it.
    const QString imputed = u"COALESCE(IMP.IMPUTADO, 0)"_qs;
    // Shared by the full incentive and the accrued one, so that the second is either 0 or exactly
    // the first.
    const QString incentive = VoucherLinesAmount(u"CBTE.CBTE_ID"_qs, InstalmentPart::Interest);
    ProviderBuilder provider = voucherHeader(u"prCertFecha", byDate);
    return provider.computed(u"CLI_ID", u"CLI.CLI_ID", ftInteger)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .take({u"IMPORTE"})
        .label(u"IMPORTE", u"Importe")
        .computed(u"SALDO_ACTUAL", u"CBTE.SALDO", ftBCD)
        .label(u"SALDO_ACTUAL", u"Saldo actual")
        .computed(u"IMPESTIMULO", incentive, ftBCD)
        .label(u"IMPESTIMULO", u"Estímulo")
        .computed(u"IMPUTFECHA", imputed, ftBCD)
        .label(u"IMPUTFECHA", u"Monto Imputado")
        .computed(u"Saldo_Fecha", u"CBTE.IMPORTE - "_qs + imputed, ftBCD)
        .label(u"Saldo_Fecha", u"Saldo a fecha")
        .computed(u"ImpCapital", VoucherLinesAmount(u"CBTE.CBTE_ID"_qs, InstalmentPart::Capital), ftBCD)
        .label(u"ImpCapital", u"Capital")
        .computed(u"ESTIMULOS_DEVENGADOS", u"CASE WHEN MAT.CBTE_ID IS NULL THEN 0 ELSE "_qs + incentive + u" END"_qs,
                  ftBCD)
        .label(u"ESTIMULOS_DEVENGADOS", u"Estimulos Devengados")
        .label(u"CBTE_ESTADO", u"Estado actual")
        .label(u"CBTE_PTOVTA", u"Pto. Vta.")
        .label(u"CBTE_NRO", u"Nro.")
        .label(u"CBTE_DSCR", u"Comprobante")
        .label(u"RZ_SOC", u"Razón Social")
        .where(u"DEF.BZO_ID = :BZO_ID AND CBTE.CBTEDEF_ID = :CBTEDEF_ID AND CBTE.CBTE_EST_ID <> 0 "
               "AND CBTE.FEC_EMISION <= :FEC_CONS AND (COALESCE(CAST(:TODOS AS INTEGER), 1) = 1 OR CBTE.IMPORTE - "_qs
               + imputed + u" > 0)"_qs)
        .param(u"FEC_CONS", ftDate)
        .param(u"BZO_ID", ftSmallint)
        .param(u"CBTEDEF_ID", ftSmallint)
        .callerDataParam(u"TODOS", ftSmallint)
        .readOnly()
        .build();
}

} // namespace CaptureVoucherProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> CaptureVoucherProviders()
{
    using namespace CaptureVoucherProvidersDetail;
    return {captureVouchers(), certificatesAtDate()};
}
