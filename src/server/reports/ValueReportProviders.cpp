/*
 * Describes the cheque, fixed-term certificate, imputation and issued voucher datasets as joined
 * queries with named, typed and formatted columns. All of them append the same counterparty join,
 * which yields the client or provider behind a voucher through fixed aliases that their computed
 * columns then read. None declares a parameter, so the conditions written here are only those that
 * define the dataset itself.
 */
#include "server/reports/ValueReportProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/treasury/AccountReportProviders.h"
#include "server/treasury/ValueDataSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace ValueReportProvidersDetail {

// Compared with the voucher's own process first, and with that of its definition when the voucher
// has none.
constexpr int FixedTermProcess = 23;

// The counterparty of the voucher under alias: a client's or a provider's.
QString counterpartyJoin(const QString& alias)
{
    // The leading space matters because callers append this to a join text that ends without one.
    // Clients and providers are numbered in separate tables, so the test on BZO_ID keeps an equal
    // ID in the other table from matching: a voucher with BZO_ID 2 and ID 12 leaves VC null, finds
    // provider 12 as VV and takes the person from VV.PER_ID. With another BZO_ID the row stays and
    // the names are null. The aliases D, VC, VV and VP are fixed, so a query can append this once
    // and must not use them for anything else.
    return u" LEFT JOIN CBTE_DEF D ON D.CBTEDEF_ID = %1.CBTEDEF_ID "
           "LEFT JOIN CLIENTES VC ON D.BZO_ID = 1 AND VC.CLI_ID = %1.ID "
           "LEFT JOIN PROVEEDORES VV ON D.BZO_ID = 2 AND VV.PROV_ID = %1.ID "
           "LEFT JOIN PERSONAS VP ON VP.PER_ID = COALESCE(VC.PER_ID, VV.PER_ID)"_qs.arg(alias);
}

// Returns the builder unbuilt, so the caller chooses the name and two datasets can share one
// definition. The join to the value is an inner one and drops a cheque without it, while a cheque
// whose value never moved stays, with a null FECHA and no voucher.
ProviderBuilder cheques(QStringView name)
{
    // The derived table carries the name VALORES so that FECHA can be addressed beside the value's
    // real columns. FECHA is the earliest movement date and PRIMER_MOV the lowest movement number,
    // each found on its own: with movement 10 dated 5 March and movement 11 dated 2 March, FECHA
    // is 2 March and the voucher is that of movement 10.
    ProviderBuilder builder(name, Tables::ValCheques(), u"VALCHQ");
    builder
        .take({u"VAL_CHQ_ID", u"NRO_CHQ", u"BCO_ID", u"BCO_NRO_SUC", u"BCO_NRO_CTA", u"CP", u"FEC_EMISION", u"FEC_CD",
               u"CUIT", u"A_LA_ORDEN", u"CHQ_3ROS", u"CHQ_DIF", u"CHEQUERA_ID", u"BENEF_CHQ", u"LIBRADOR_CHQ"})
        .join(u"JOIN (SELECT v.VAL_ID, v.VAL_TIPO_ID, v.VAL_EST_ID, v.IMPORTE, (SELECT MIN(m.FEC_MOV) FROM CTASMOV m "
              "WHERE m.VAL_ID = v.VAL_ID) AS FECHA, (SELECT MIN(m.CTA_MOV_ID) FROM CTASMOV m WHERE m.VAL_ID = v.VAL_ID) "
              "AS PRIMER_MOV FROM VALORES v) VALORES ON VALORES.VAL_ID = VALCHQ.VAL_ID "
              "LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = VALORES.VAL_EST_ID "
              "LEFT JOIN BANCOS B ON B.BCO_ID = VALCHQ.BCO_ID LEFT JOIN PERSONAS BP ON BP.PER_ID = B.PER_ID "
              "LEFT JOIN CTASMOV M1 ON M1.CTA_MOV_ID = VALORES.PRIMER_MOV "
              "LEFT JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = M1.CBTE_ID"_qs
              + counterpartyJoin(u"VW_CBTES"_qs))
        .computed(u"VAL_ID", u"VALORES.VAL_ID", ftInteger)
        .computed(u"VAL_EST_ID", u"VALORES.VAL_EST_ID", ftSmallint)
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 30)
        .computed(u"IMPORTE", u"VALORES.IMPORTE", ftBCD)
        .computed(u"FECHA", u"VALORES.FECHA", ftDate)
        .computed(u"BANCO", u"BP.RZ_SOC", ftString, 170)
        .computed(u"CBTE_ID", u"VW_CBTES.CBTE_ID", ftInteger)
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"ID", u"VW_CBTES.ID", ftInteger)
        .computed(u"COD_BZO", u"COALESCE(VC.COD_CLI, VV.COD_PROV)", ftString, 15)
        .computed(u"RZ_SOC", u"VP.RZ_SOC", ftString, 170)
        .format(u"IMPORTE", u"#,##0.00")
        .readOnly();
    return builder;
}

// Lists the vouchers of the fixed-term process in whatever state they are, with CBTE_EST_ID and
// its description there to tell them apart. Account and state are left joins, so a certificate
// lacking either still appears.
std::shared_ptr<const ProviderDecl> certificates()
{
    // The table CBTES itself gets the alias VW_CBTES, and the joins, the subselect for the
    // currency and both amount expressions refer to it by that name.
    ProviderBuilder builder(u"prCertificadoPF", Tables::Cbtes(), u"VW_CBTES");
    builder
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"CTA_ID", u"ID", u"FEC_EMISION", u"FEC_VENC", u"CBTE_PTOVTA",
               u"CBTE_NRO", u"CBTE_LETRA", u"NRO_CBTE", u"IMPORTE", u"SALDO", u"PORC_INTERES"})
        .join(u"LEFT JOIN CUENTAS CU ON CU.CTA_ID = VW_CBTES.CTA_ID "
              "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = VW_CBTES.CBTE_EST_ID"_qs
              + counterpartyJoin(u"VW_CBTES"_qs))
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .computed(u"NRO_CTA", u"CU.NRO_CTA", ftString, 30)
        .computed(u"CUENTA", u"CU.CUENTA", ftString, 100)
        .computed(u"COD_BZO", u"VC.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"VP.RZ_SOC", ftString, 170)
        .computed(u"NRO_DOC", u"VP.NRO_DOC", ftLargeint)
        .computed(u"CUIT", u"VP.CUIT", ftString, 11)
        // The account's first currency; the local one without any.
        .computed(u"MDA_ID", u"COALESCE((SELECT MIN(cm.MDA_ID) FROM CTA_MDAS cm WHERE cm.CTA_ID = VW_CBTES.CTA_ID), 1)",
                  ftSmallint)
        .computed(u"ImpCapital", VoucherLinesAmount(u"VW_CBTES.CBTE_ID"_qs, InstalmentPart::Capital), ftBCD)
        .computed(u"ImpEstimulo", VoucherLinesAmount(u"VW_CBTES.CBTE_ID"_qs, InstalmentPart::Interest), ftBCD)
        .where(u"COALESCE(VW_CBTES.PRC_ID, D.PRC_ID) = %1"_qs.arg(FixedTermProcess))
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"ImpCapital", u"#,##0.00")
        .format(u"ImpEstimulo", u"#,##0.00")
        .readOnly();
    return builder.build();
}

// What an imputing voucher paid of each voucher it imputed.
std::shared_ptr<const ProviderDecl> imputations()
{
    // Each row has two vouchers: CBTE_APLIC pays and VW_CBTES is paid. If voucher 50 pays 300 of
    // voucher 40, APLIC_NRO is the number of 50, CBTE_NRO and the counterparty are those of 40,
    // and IMPORTE repeats the 300 of MONTO_IMPUT. ImpNeto and ImpEstimulo are worked out for
    // voucher 40 as a whole, so they repeat on each row when several vouchers pay it and must not
    // be added up across rows. The paying voucher's definition is joined inside the derived table
    // because D belongs to the paid one.
    ProviderBuilder builder(u"prCbtesImput", Tables::CbteImput(), u"I");
    builder.take({u"CBTEIMPUT_ID", u"CBTE_CANCEL_ID", u"CBTE_APLIC_ID", u"MONTO_IMPUT"})
        .join(u"JOIN (SELECT a.CBTE_ID, a.FEC_EMISION, a.CBTE_NRO, a.CBTE_EST_ID, ad.CBTECLASIF_ID, ad.CBTE_DSCR "
              "FROM CBTES a JOIN CBTE_DEF ad ON ad.CBTEDEF_ID = a.CBTEDEF_ID) CBTE_APLIC "
              "ON CBTE_APLIC.CBTE_ID = I.CBTE_APLIC_ID "
              "JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = I.CBTE_CANCEL_ID"_qs
              + counterpartyJoin(u"VW_CBTES"_qs))
        .computed(u"FEC_EMISION", u"CBTE_APLIC.FEC_EMISION", ftDate)
        .computed(u"CBTECLASIF_ID", u"CBTE_APLIC.CBTECLASIF_ID", ftSmallint)
        .computed(u"APLIC_DSCR", u"CBTE_APLIC.CBTE_DSCR", ftString, 50)
        .computed(u"APLIC_NRO", u"CBTE_APLIC.CBTE_NRO", ftInteger)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"COD_BZO", u"COALESCE(VC.COD_CLI, VV.COD_PROV)", ftString, 15)
        .computed(u"RZ_SOC", u"VP.RZ_SOC", ftString, 170)
        // What the due-date fields read: from the imputation to the imputed voucher's due date.
        .computed(u"FEC_MOV", u"CBTE_APLIC.FEC_EMISION", ftDate)
        .computed(u"FEC_VENC", u"VW_CBTES.FEC_VENC", ftDate)
        .computed(u"IMPORTE", u"I.MONTO_IMPUT", ftBCD)
        .computed(u"ImpNeto", VoucherLinesAmount(u"VW_CBTES.CBTE_ID"_qs, InstalmentPart::Capital), ftBCD)
        .computed(u"ImpEstimulo", VoucherLinesAmount(u"VW_CBTES.CBTE_ID"_qs, InstalmentPart::Interest), ftBCD)
        .where(u"I.CBTE_APLIC_ID <> I.CBTE_CANCEL_ID AND CBTE_APLIC.CBTE_EST_ID <> 0")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"MONTO_IMPUT", u"#,##0.00")
        .readOnly();
    return builder.build();
}

// CBTEORIG is the same voucher as C, joined to itself by its key, so it adds no rows and only
// offers the date, user and definition under that alias. No state is filtered out, so annulled
// vouchers come too and CBTE_EST_ID distinguishes them. A voucher without an account keeps its row
// with null account columns.
std::shared_ptr<const ProviderDecl> issuedVouchers()
{
    ProviderBuilder builder(u"PrCbtesEmitidos", Tables::Cbtes(), u"C");
    builder.take({u"CBTE_ID", u"CBTE_EST_ID", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"NRO_CBTE"})
        .join(u"JOIN (SELECT o.CBTE_ID, o.FEC_EMISION, o.USR_ID, o.CBTEDEF_ID, o.ID, od.BZO_ID, od.CBTE_DSCR FROM CBTES o "
              "JOIN CBTE_DEF od ON od.CBTEDEF_ID = o.CBTEDEF_ID) CBTEORIG ON CBTEORIG.CBTE_ID = C.CBTE_ID "
              "LEFT JOIN VW_CTAS VW_CTAS ON VW_CTAS.CTA_ID = C.CTA_ID "
              "LEFT JOIN USUARIOS U ON U.USR_ID = CBTEORIG.USR_ID"_qs
              + counterpartyJoin(u"C"_qs))
        .computed(u"FEC_EMISION", u"CBTEORIG.FEC_EMISION", ftDate)
        .computed(u"USR_ID", u"CBTEORIG.USR_ID", ftSmallint)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 30)
        .computed(u"CBTEDEF_ID", u"CBTEORIG.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"CBTEORIG.CBTE_DSCR", ftString, 50)
        .computed(u"BZO_ID", u"CBTEORIG.BZO_ID", ftSmallint)
        .computed(u"ID", u"CBTEORIG.ID", ftInteger)
        .computed(u"CTA_ID", u"VW_CTAS.CTA_ID", ftInteger)
        .computed(u"CTA_TIPO_ID", u"VW_CTAS.CTA_TIPO_ID", ftSmallint)
        .computed(u"NRO_CTA", u"VW_CTAS.NRO_CTA", ftString, 30)
        .computed(u"CUENTA", u"VW_CTAS.CUENTA", ftString, 100)
        .computed(u"COD_BZO", u"COALESCE(VC.COD_CLI, VV.COD_PROV)", ftString, 15)
        .computed(u"RZ_SOC", u"VP.RZ_SOC", ftString, 170)
        .computed(u"CBTE_IMPORTE", u"C.IMPORTE", ftBCD)
        .format(u"CBTE_IMPORTE", u"#,##0.00")
        .readOnly();
    return builder.build();
}

} // namespace ValueReportProvidersDetail

// Every call builds new declarations. The two cheque datasets differ in name only, so a change in
// cheques() reaches both.
QList<std::shared_ptr<const ProviderDecl>> ValueReportProviders()
{
    using namespace ValueReportProvidersDetail;
    return {cheques(u"prValCheques").build(), cheques(u"prCheques").build(), certificates(), imputations(),
            issuedVouchers()};
}
