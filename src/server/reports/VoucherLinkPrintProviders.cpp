/*
 * Declares the read-only datasets that print what hangs from a voucher: its lines, related
 * vouchers, fixed-fund renditions, account movements, card coupons, withholdings and instalments.
 * Two helpers return unfinished builders with the common columns, and the datasets built on them
 * add the filter, the parameters and any further joins. Two lists publish the result, one for the
 * report module and one whose last two entries are copies of providers that the credit modules
 * already declare. The datasets built here are filtered by a CBTE_ID parameter, the voucher being
 * printed.
 */
#include "server/reports/VoucherLinkPrintProviders.h"

#include "common/QntrAssert.h"
#include "server/ProviderColumns.h"
#include "server/credit/LoanVoucherProviders.h"
#include "server/credit/PaymentOrderProviders.h"
#include "server/treasury/CardLiquidationSchema.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace VoucherLinkPrintProvidersDetail {

// Leaves the builder open, without filter or parameters, so that one voucher's lines and a
// rendition's lines share the same columns. Conditions added by callers must use the alias
// CBTEDET.
ProviderBuilder lineColumns(QStringView name)
{
    ProviderBuilder builder(name, Tables::CbteDet(), u"CBTEDET");
    builder.take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"PR_NETO", u"PR_FINAL",
                  u"PORC_DTO_RGO", u"IMP_DTO_RGO", u"IMPORTE", u"SALDO"})
        .format(u"IMPORTE", u"#,##0.00");
    return builder;
}

// Here the parameter is the voucher that owns the lines, unlike in renditionLines(), where it is
// the rendition.
std::shared_ptr<const ProviderDecl> lines()
{
    return lineColumns(u"prCbtedet").where(u"CBTEDET.CBTE_ID = :CBTE_ID").param(u"CBTE_ID").readOnly().build();
}

// The vouchers related to CBTE_ID as VW_CBTES, the relation as CBTE_CBTE.
ProviderBuilder relations(QStringView name)
{
    // Relations are read in one direction: for voucher 7, a row with CBTE_ID 7 and CBTE_REL_ID 9
    // shows voucher 9, but a row from 9 to 7 does not appear. The CBTE_ID column returned is
    // therefore that of the related voucher, 9, while the parameter of the same name is 7. The
    // relation's own CBTE_ID is left out of the taken columns because the computed one uses that
    // name.
    ProviderBuilder builder(name, Tables::CbteCbte(), u"CBTE_CBTE");
    builder.take({u"CBTE_CBTE_ID", u"CBTE_REL_ID", u"CBTEREL_CLASIF_ID"})
        .join(u"JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = CBTE_CBTE.CBTE_REL_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID")
        .computed(u"CBTE_ID", u"VW_CBTES.CBTE_ID", ftInteger)
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"VW_CBTES.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"FEC_VENC", u"VW_CBTES.FEC_VENC", ftDate)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"IMPORTE", u"VW_CBTES.IMPORTE", ftBCD)
        .computed(u"SALDO", u"VW_CBTES.SALDO", ftBCD)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00");
    return builder;
}

// Returns relations of every class, with CBTEREL_CLASIF_ID as a column to tell them apart.
std::shared_ptr<const ProviderDecl> related()
{
    return relations(u"prCbteCbte").where(u"CBTE_CBTE.CBTE_ID = :CBTE_ID").param(u"CBTE_ID").readOnly().build();
}

// The same rows as related(), narrowed to one class of relation, so the caller has to supply both
// parameters.
std::shared_ptr<const ProviderDecl> linked()
{
    return relations(u"prCbtesLink")
        .where(u"CBTE_CBTE.CBTE_ID = :CBTE_ID AND CBTE_CBTE.CBTEREL_CLASIF_ID = :CBTEREL_CLASIF_ID")
        .param(u"CBTE_ID")
        .param(u"CBTEREL_CLASIF_ID", ftSmallint)
        .readOnly()
        .build();
}

// A fixed-fund rendition's rows, the voucher each settles as VW_CBTES.
std::shared_ptr<const ProviderDecl> renditionVouchers()
{
    // L.CBTE_ID is the rendition and L.CBTE_CANCEL_ID the voucher it settles, so the filter goes
    // on the first and the voucher's columns come through the second. Name and tax number are read
    // from CBTE_DATOS, the data kept per voucher, and are null when the voucher has no row there.
    // IMPORTE is the amount of the rendition's row, not the total of the voucher.
    return ProviderBuilder(u"prCbteLiqFF", Tables::CbteLiq(), u"L")
        .take({u"CBTE_LIQ_ID", u"CBTE_ID", u"CBTE_CANCEL_ID", u"SALDO_CBTE", u"IMP_DTO", u"IMP_RGO", u"IMPORTE",
               u"MONTO_IMPUT"})
        .join(u"JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = L.CBTE_CANCEL_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN CBTE_DATOS CBTE_DATOS ON CBTE_DATOS.CBTE_ID = VW_CBTES.CBTE_ID")
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"ID", u"VW_CBTES.ID", ftInteger)
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"RZ_SOC", u"CBTE_DATOS.RZ_SOC", ftString, 170)
        .computed(u"CUIT", u"CBTE_DATOS.CUIT", ftString, 11)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"MONTO_IMPUT", u"#,##0.00")
        .where(u"L.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// A voucher module's provider as the report module reads it from rdmMDO:
// the same rows, never written there.
std::shared_ptr<const ProviderDecl> readOnlyCopy(const QList<std::shared_ptr<const ProviderDecl>>& providers,
                                                 QStringView name)
{
    // The name must match exactly, including case, and the first match is taken.
    for (const auto& provider : providers)
        if (provider->name == name) {
            // The listed declaration is const and shared, so the update table is cleared on a copy
            // and the voucher module's own provider stays writable. The copy is made on each call,
            // so it carries the columns and filters that the provider has at that moment.
            auto copy = std::make_shared<ProviderDecl>(*provider);
            copy->updateTable.clear();
            return copy;
        }
    // Reached when the credit module no longer lists the name, so renaming a provider there means
    // changing it in VoucherLinkObjectProviders() too.
    QNTR_ASSERT(false, "the voucher module serves the provider the report module copies");
    return {};
}

// The lines of the vouchers a rendition settles, each with its voucher's number.
std::shared_ptr<const ProviderDecl> renditionLines()
{
    return lineColumns(u"prCbteLiqDetFF")
        .join(u"JOIN CBTE_LIQ L ON L.CBTE_CANCEL_ID = CBTEDET.CBTE_ID JOIN CBTES R ON R.CBTE_ID = L.CBTE_CANCEL_ID")
        .computed(u"CBTE_LIQ_ID", u"L.CBTE_LIQ_ID", ftInteger)
        .computed(u"CBTE_PTOVTA", u"R.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"R.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"R.CBTE_LETRA", ftString, 1)
        .where(u"L.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .keys({u"CBTE_LIQ_ID", u"CBTEDET_ID"})
        .readOnly()
        .build();
}

// One row per account movement of the voucher, so a transfer that takes money from one account and
// puts it in another shows both sides. Operation 1 reads as income and anything else as expense.
// The joins to account and value are inner, so a movement without a value is not listed, and
// movements of any state are, with CTAMOV_EST_ID as a column.
std::shared_ptr<const ProviderDecl> transferMovements()
{
    return ProviderBuilder(u"prTrsfIcta", Tables::CtasMov(), u"CTASMOV")
        .take({u"CTA_MOV_ID", u"CBTE_ID", u"CTA_ID", u"VAL_ID", u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID", u"FEC_MOV",
               u"IMPORTE"})
        .join(u"JOIN CUENTAS CTA ON CTA.CTA_ID = CTASMOV.CTA_ID "
              "JOIN VALORES VALORES ON VALORES.VAL_ID = CTASMOV.VAL_ID "
              "JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = VALORES.VAL_TIPO_ID")
        .computed(u"NRO_CTA", u"CTA.NRO_CTA", ftString, 30)
        .computed(u"CUENTA", u"CTA.CUENTA", ftString, 100)
        .computed(u"CTA_TIPO_ID", u"CTA.CTA_TIPO_ID", ftSmallint)
        .computed(u"VAL_TIPO", u"VT.VAL_TIPO", ftString, 50)
        .computed(u"OPERACION", u"CASE WHEN CTASMOV.CTAMOV_OPER_ID = 1 THEN 'Ingreso' ELSE 'Egreso' END", ftString, 10)
        .format(u"IMPORTE", u"#,##0.00")
        .where(u"CTASMOV.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// Starts from all the columns of the coupon table and adds descriptions of the card, account and
// value. These are left joins, so a coupon still prints when one of them is not set, with the
// matching descriptions null.
std::shared_ptr<const ProviderDecl> settledCoupons()
{
    return ProviderBuilder(u"prCbteLiqCupView", Tables::CbteLiqTrj(), u"CBTE_LIQ_TRJ")
        .takeAll()
        .join(u"LEFT JOIN TARJETAS T ON T.TRJ_ID = CBTE_LIQ_TRJ.TRJ_ID "
              "LEFT JOIN TARJETAS_TIPOS TT ON TT.TRJ_TIPO_ID = T.TRJ_TIPO_ID "
              "LEFT JOIN VW_CTAS C ON C.CTA_ID = CBTE_LIQ_TRJ.CTA_ID "
              "LEFT JOIN VALORES V ON V.VAL_ID = CBTE_LIQ_TRJ.VAL_ID "
              "LEFT JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID")
        .computed(u"TRJ_DESCRIPCION", u"T.TRJ_DESCRIPCION", ftString, 50)
        .computed(u"TARJETA_TIPO", u"TT.TARJETA_TIPO", ftString, 25)
        .computed(u"CTA_TIPO_RAIZ", u"C.CTA_TIPO_RAIZ", ftSmallint)
        .computed(u"CUENTA", u"C.CUENTA", ftString, 90)
        .computed(u"VAL_TIPO_ID", u"V.VAL_TIPO_ID", ftSmallint)
        .computed(u"VAL_TIPO", u"VT.VAL_TIPO", ftString, 50)
        .format(u"IMPORTE", u"#,##0.00")
        .where(u"CBTE_LIQ_TRJ.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

} // namespace VoucherLinkPrintProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> VoucherLinkReportProviders()
{
    using namespace VoucherLinkPrintProvidersDetail;
    return {lines(), related(), linked(), renditionVouchers(), renditionLines()};
}

// The withholdings and instalments are taken by name from the credit modules' lists, so their
// columns are maintained there and not here.
QList<std::shared_ptr<const ProviderDecl>> VoucherLinkObjectProviders()
{
    using namespace VoucherLinkPrintProvidersDetail;
    return {transferMovements(), settledCoupons(), readOnlyCopy(PaymentOrderProviders(), u"prCbteRetenc"),
            readOnlyCopy(LoanVoucherProviders(), u"prCbteCuota")};
}
