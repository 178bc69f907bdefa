/*
 * Declares the two read-only queries behind the view of one voucher: its header, a single row with
 * the names of everything it refers to, and its lines. Both are filtered by the same CBTE_ID
 * parameter, so a client opens them with one key. Each declaration combines columns of its base
 * table, columns shown from joined tables and computed SQL expressions, which refer to the joins
 * by alias; renaming an alias means changing every expression that uses it. The header declaration
 * is built once and shared, also with callers that want it alone.
 */
#include "server/vouchers/SingleVoucherProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/QueryProviders.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

namespace SingleVoucherProvidersDetail {

// The counterparty's name as the voucher printed it, else as its client or
// provider is named today.
const char16_t* const CounterpartyName =
    u"COALESCE((SELECT MAX(d.RZ_SOC) FROM CBTE_DATOS d WHERE d.CBTE_ID = CBTE.CBTE_ID), "
    "CASE VW_CBTES.BZO_ID "
    "WHEN 1 THEN (SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE c.CLI_ID = CBTE.ID) "
    "WHEN 2 THEN (SELECT p.RZ_SOC FROM PROVEEDORES v JOIN PERSONAS p ON p.PER_ID = v.PER_ID "
    "WHERE v.PROV_ID = CBTE.ID) END)";

// The joins must keep the header at one row. Optional parts such as terms, agreements or stub are
// left joined, so a voucher without them still appears, while its definition and state must exist.
// The letter is joined through MIN, so a type with the same letter twice does not double the
// voucher. TASA_INT_VAR is 'S' only for a rate marked as not fixed; a voucher with no rate gets
// 'N'. RZ_SOC falls back to a client for BZO_ID 1 and a provider for 2, and is null for other
// values when the voucher printed no name.
std::shared_ptr<ProviderDecl> header()
{
    // The conditions clients send name the voucher view's columns; the view
    // is rebuilt here from the voucher and its definition.
    return ProviderBuilder(u"prCbte", Tables::Cbtes(), u"CBTE")
        .join(u"JOIN (SELECT C.CBTE_ID, D.BZO_ID, C.CBTEDEF_ID, C.CBTE_EST_ID, C.ID FROM CBTES C "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID) VW_CBTES ON VW_CBTES.CBTE_ID = CBTE.CBTE_ID "
              "JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = DEF.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
              "LEFT JOIN COND_VTA COND ON COND.COND_VTA_ID = CBTE.COND_VTA_ID "
              "LEFT JOIN CONVENIOS CONV_CLI ON CONV_CLI.CONV_ID = CBTE.CONV_CLI_ID "
              "LEFT JOIN CONVENIOS CONV_PROV ON CONV_PROV.CONV_ID = CBTE.CONV_PROV_ID "
              "LEFT JOIN CUENTAS FF ON FF.CTA_ID = CBTE.CTA_FONDO_FIJO_ID "
              "LEFT JOIN TALONARIOS TAL ON TAL.TAL_ID = CBTE.TAL_ID "
              "LEFT JOIN TASAS_INT TASA ON TASA.TASAS_INT_ID = CBTE.TASA_INT_ID "
              "LEFT JOIN CBTE_TIPOS_LETRAS LETRA ON LETRA.CBTETIPO_LETRA_ID = "
              "(SELECT MIN(l.CBTETIPO_LETRA_ID) FROM CBTE_TIPOS_LETRAS l "
              "WHERE l.CBTETIPO_ID = DEF.CBTETIPO_ID AND l.CBTE_LETRA = CBTE.CBTE_LETRA)")
        .take({u"CBTE_ID", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"FEC_EMISION", u"FEC_VENC", u"FEC_IMPUT",
               u"IMPORTE", u"PORC_INTERES", u"TASA_INT_ID", u"SALDO"})
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint)
        .computed(u"ID", u"VW_CBTES.ID", ftInteger)
        .take({u"NOTA"})
        .computed(u"BZO_ID", u"VW_CBTES.BZO_ID", ftSmallint)
        .show(Tables::CbteDef(), u"DEF", {u"CBTETIPO_ID"})
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .show(Tables::CbteDef(), u"DEF", {u"CBTE_DSCR", u"CBTECLASIF_ID"})
        .show(Tables::CbtesClasif(), u"CLASIF", {u"CBTE_CLASIF"})
        .computed(u"CBTE_EST_ID", u"VW_CBTES.CBTE_EST_ID", ftSmallint)
        .show(Tables::CbteEstados(), u"EST", {u"CBTE_ESTADO"})
        .show(Tables::CondVta(), u"COND", {u"F_PAGO_ID"})
        .computed(u"FORMA_PAGO", u"(SELECT FP.F_PAGO FROM F_PAGOS FP WHERE FP.F_PAGO_ID = COND.F_PAGO_ID)", ftString,
                  15)
        .take({u"COND_VTA_ID"})
        .show(Tables::CondVta(), u"COND", {u"COND_VTA"})
        .take({u"DISCRIMINA_IVA", u"IMP_DOCUMENTADO", u"NRO_CBTE", u"TAL_ID", u"CTA_ID", u"CONV_CLI_ID"})
        .computed(u"CONV_CLI", u"CONV_CLI.CONV_DSCR", ftString, 50)
        .take({u"CONV_PROV_ID"})
        .computed(u"CONV_PROV", u"CONV_PROV.CONV_DSCR", ftString, 50)
        .computed(u"FEC_PAGO", VoucherPaymentDate(u"CBTE"_qs), ftDate)
        .computed(u"FEC_REVER", VoucherLastReversal(u"CBTE"_qs), ftDate)
        .take({u"CAE", u"CAE_FEC_VENC"})
        .computed(u"CAE_OBS", u"CBTE.CAE_OBS", ftString, 255)
        .computed(u"COD_BARRA", u"CBTE.COD_BARRA", ftString, 70)
        .show(Tables::Talonarios(), u"TAL", {u"WEB_SERV_ID"})
        .computed(u"CUENTA_FF", u"FF.CUENTA", ftString, 90)
        .show(Tables::CbteTiposLetras(), u"LETRA", {u"AFIP_CBTETIPO_ID"})
        .computed(u"AFIP_CBTE_DSCR",
                  u"(SELECT AT.AFIP_CBTE_DSCR FROM AFIP_CBTETIPOS AT WHERE AT.AFIP_CBTETIPO_ID = LETRA.AFIP_CBTETIPO_ID)",
                  ftString, 100)
        .take({u"FEC_INGRESO", u"REGISTRO_FISCAL", u"CBTE_ELECTR"})
        // The date of the voucher's first journal entry.
        .computed(u"FEC_CBL",
                  u"(SELECT MIN(ASI.FECHA) FROM CBL_ASI_CBTES AC JOIN CBL_ASIENTOS ASI ON ASI.CBL_ASI_ID = AC.CBL_ASI_ID "
                  "WHERE AC.CBTE_ID = CBTE.CBTE_ID)",
                  ftDate)
        .computed(u"TASA_INT_VAR", u"CASE WHEN TASA.IS_FIXED = 'N' THEN 'S' ELSE 'N' END", ftString, 1)
        .computed(u"RZ_SOC", CounterpartyName, ftString, 170)
        .where(u"CBTE.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}

// A line keeps its article's code and description as issued; the class the
// clients narrow by is the article's own. Lines come in the order they were
// issued, their key's.
std::shared_ptr<ProviderDecl> lines()
{
    // The article is left joined, so a line with no article, or whose article is gone, still
    // comes, with ART_CLASIF_ID and FEC_BAJA empty. Code and description are taken from the line
    // itself; reading them from ARTICULOS would alter old vouchers whenever an article is renamed.
    // ALICUOTA is the highest of the line's tax rates: rows at 10.5 and 21 give 21, and a line
    // with no tax rows gives null. Joining the taxes instead of using a subquery would repeat the
    // line once per tax.
    return ProviderBuilder(u"prCbteDet", Tables::CbteDet(), u"CBTEDET")
        .join(u"LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = CBTEDET.ART_ID")
        .take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"LST_PR_ID",
               u"PR_LST_NETO", u"PR_LST_FINAL", u"PR_NETO", u"PR_FINAL", u"PORC_DTO_RGO", u"IMP_DTO_RGO",
               u"PR_NETO_DET_DR", u"PR_FINAL_DET_DR", u"PR_NETO_DR", u"PR_FINAL_DR", u"SALDO", u"IMPORTE"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"ART_CLASIF_ID"})
        .take({u"LN_CRED_ID"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"FEC_BAJA"})
        // The rate a fiscal ticket prints with the line.
        .computed(u"ALICUOTA",
                  u"(SELECT MAX(i.ALICUOTA) FROM CBTE_DET_IMPTO i WHERE i.CBTEDET_ID = CBTEDET.CBTEDET_ID)", ftFloat)
        .label(u"COD_ART", u"Cód.")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"CANT", u"Cant.")
        .label(u"IMPORTE", u"Importe")
        .where(u"CBTEDET.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .keys({u"CBTEDET_ID"})
        .readOnly()
        .build();
}

} // namespace SingleVoucherProvidersDetail

// Gives every caller the same declaration, so it must stay unchanged once built; the pointer to
// const keeps it so.
std::shared_ptr<const ProviderDecl> SingleVoucherHeaderProvider()
{
    // Built on the first call and kept until the process ends. C++ makes this initialisation
    // happen once even when several threads arrive together.
    static const std::shared_ptr<const ProviderDecl> provider = SingleVoucherProvidersDetail::header();
    return provider;
}

// The header comes from the shared instance, while the lines are declared anew on each call, so
// two calls return the same header object but different line objects.
QList<std::shared_ptr<const ProviderDecl>> SingleVoucherProviders()
{
    return {SingleVoucherHeaderProvider(), SingleVoucherProvidersDetail::lines()};
}
