/*
 * Declares the read-only data sets that list, show and print withholdings and their certificates.
 * Two of them start from the rows of CBTE_RETENCIONES; the other four start from the certificate's
 * voucher and share one builder, certificates(), which hands back an unfinished declaration for
 * its caller to narrow, mark read-only and build. The functions only describe columns, joins and
 * conditions; no query runs here. The name prCbteRet is used by three different declarations, so a
 * name alone does not tell which one is meant.
 */
#include "server/fiscal/WithholdingRowsProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/fiscal/WithholdingsSchema.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/VouchersSchema.h"

namespace WithholdingRowsProvidersDetail {

using namespace Tables;

// A certificate voucher (read under Alias) with the withholding it
// certifies (R).
ProviderBuilder certificates(QStringView Name, QStringView Alias = u"CBTE")
{
    ProviderBuilder provider(Name, Cbtes(), Alias);
    // The inner join on R keeps just the vouchers some withholding names in CBTE_RET_ID, and gives
    // a voucher one row for each withholding it certifies. The payment order is joined with LEFT,
    // so a certificate still shows when its order is not found, with the CBTE_OP_ columns empty.
    // The arg call binds to the literal alone: %1 is replaced there and not in the text of
    // VoucherListJoins.
    provider.join(VoucherListJoins(Alias) +
                  u"JOIN CBTE_RETENCIONES R ON R.CBTE_RET_ID = %1.CBTE_ID "
                  "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = DEF.BZO_ID "
                  "LEFT JOIN CBTES OP ON OP.CBTE_ID = R.CBTE_ID "
                  "LEFT JOIN CBTE_DEF OPDEF ON OPDEF.CBTEDEF_ID = OP.CBTEDEF_ID "_qs.arg(Alias));
    // The chain changes provider in place, so its result can be dropped. R.CBTE_ID goes out as
    // CBTE_OP_ID to keep the order's id apart from the certificate's own.
    VoucherListHead(provider)
        .take({u"CBTEDEF_ID", u"ID", u"FEC_ALTA", u"IMPORTE", u"SALDO", u"TAL_ID", u"FEC_MAIL"})
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .show(CbteRetenciones(), u"R",
              {u"CBTE_RETENCION_ID", u"RZ_SOC", u"CUIT", u"RET_ID", u"COD_RET", u"COD_REG", u"DESCRIPCION",
               u"BASE_IMPONIBLE", u"ALICUOTA", u"PAGOS_SUJ_RET", u"PAGOS_ANT", u"RET_ANT", u"IMPORTE_RET",
               u"IMPORTE_CALC", u"RET_TIPO_ID", u"CBTE_ORG_DSCR", u"FEC_INI_PERIODO", u"FEC_FIN_PERIODO"})
        .computed(u"CBTE_OP_ID", u"R.CBTE_ID", ftInteger)
        // The payment order that withheld, as its certificate names it.
        .computed(u"CBTE_OP_DSCR", u"OPDEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_OP_PTOVTA", u"OP.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_OP_NRO", u"OP.CBTE_NRO", ftInteger);
    // The rate is stored with four decimals but shown with two, like the amounts: 10.5000 appears
    // as 10.50.
    for (const char16_t* figure : {u"IMPORTE", u"SALDO", u"BASE_IMPONIBLE", u"ALICUOTA", u"PAGOS_SUJ_RET",
                                   u"PAGOS_ANT", u"RET_ANT", u"IMPORTE_RET", u"IMPORTE_CALC"})
        provider.format(figure, u"#,##0.00");
    // Returned before build(), because each caller still has its own condition, parameters or
    // search columns to add.
    return provider;
}

} // namespace WithholdingRowsProvidersDetail

std::shared_ptr<const ProviderDecl> OrderWithholdingsProvider()
{
    using namespace Tables;
    ProviderBuilder provider(u"prCbteRet", CbteRetenciones(), u"CBTE_RETENCIONES");
    // Taking the columns from the table's declaration means that one added to CbteRetenciones()
    // reaches this provider without a change here.
    for (const TableColumn& column : CbteRetenciones().columns)
        provider.take({QStringView(column.name)});
    // RET_TIPO_ID is a required column, so its join can be an inner one; base, function, province
    // and period may be null and need LEFT, or their rows would vanish. The function's text is
    // renamed EF_DESCRIPCION because the withholding has a DESCRIPCION of its own.
    return provider
        .join(u"JOIN RET_TIPOS RET_TIPOS ON RET_TIPOS.RET_TIPO_ID = CBTE_RETENCIONES.RET_TIPO_ID "
              "LEFT JOIN BASE_CALCULO BASE_CALCULO ON BASE_CALCULO.BASE_CALC_ID = CBTE_RETENCIONES.BASE_CALC_ID "
              "LEFT JOIN EXT_FUNCTIONS EXT_FUNCTIONS ON EXT_FUNCTIONS.EXT_FUNC_ID = CBTE_RETENCIONES.EXT_FUNC_ID "
              "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = CBTE_RETENCIONES.PCIA_ID "
              "LEFT JOIN PERIODOS PERIODOS ON PERIODOS.PERIODO_ID = CBTE_RETENCIONES.ACUM_PERIODO_ID")
        .show(RetTipos(), u"RET_TIPOS", {u"RET_ABREV", u"RET_TIPO"})
        .computed(u"EF_DESCRIPCION", u"EXT_FUNCTIONS.DESCRIPCION", ftString, 100)
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 50)
        .show(BaseCalculo(), u"BASE_CALCULO", {u"BC_ABREV", u"BC_DESCRIPCION"})
        .computed(u"PERIODO_DSCR", u"PERIODOS.PERIODO_DSCR", ftString, 50)
        .where(u"CBTE_RETENCIONES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> CertificateWithholdingsProvider()
{
    using namespace Tables;
    // The origin voucher may be gone or never set (-1): the row still shows.
    ProviderBuilder provider(u"prCbteRet", CbteRetenciones(), u"R");
    // Each join hangs on the one before it: with CBTE_ORG_ID at -1 no ORG row matches, so DEF,
    // CLASIF and BO stay empty too, and OBJ_NAME with them.
    return provider
        .join(u"LEFT JOIN CBTES ORG ON ORG.CBTE_ID = R.CBTE_ORG_ID "
              "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = ORG.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = DEF.BZO_ID"_qs)
        .take({u"CBTE_RETENCION_ID", u"CBTE_ID", u"CBTE_ORG_ID", u"CBTE_RET_ID", u"BZO_ID", u"ID", u"RZ_SOC",
               u"CUIT", u"RET_ID", u"BASE_IMPONIBLE", u"ALICUOTA", u"IMPORTE_CALC", u"IMPORTE_RET", u"NOTA"})
        .show(Cbtes(), u"ORG", {u"CBTEDEF_ID", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"})
        .show(CbteDef(), u"DEF", {u"CBTETIPO_ID", u"CBTECLASIF_ID", u"CBTE_DSCR"})
        .show(CbtesClasif(), u"CLASIF", {u"CBTE_CLASIF"})
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .format(u"BASE_IMPONIBLE", u"#,##0.00")
        .format(u"IMPORTE_CALC", u"#,##0.00")
        .format(u"IMPORTE_RET", u"#,##0.00")
        .where(u"R.CBTE_RET_ID = :CBTE_RET_ID")
        .param(u"CBTE_RET_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> CertificatesListProvider()
{
    // The default alias CBTE is kept, since conditions added from outside name columns such as
    // CBTE.FEC_EMISION.
    return WithholdingRowsProvidersDetail::certificates(u"prCbtesRet")
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"CBTE_NRO", u"Número")
        .readOnly()
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> CertificateReportProviders()
{
    using namespace WithholdingRowsProvidersDetail;
    // The first report finds a certificate by its own voucher id, the other two find certificates
    // by the order in R.CBTE_ID. An order with three certified withholdings therefore gives three
    // rows in the latter.
    return {
        certificates(u"prCbteRet").where(u"CBTE.CBTE_ID = :CBTE_RET_ID").param(u"CBTE_RET_ID").readOnly().build(),
        certificates(u"prCbteOrgRet", u"VW_CBTES")
            .where(u"R.CBTE_ID = :CBTE_ID")
            .param(u"CBTE_ID")
            .param(u"CBTEREL_CLASIF_ID")
            .param(u"CBTETIPO_ID")
            .readOnly()
            .build(),
        certificates(u"prCbteRetPrint").where(u"R.CBTE_ID = :CBTE_ID").param(u"CBTE_ID").readOnly().build(),
    };
}
