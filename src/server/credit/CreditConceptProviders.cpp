/*
 * Builds two read-only provider trees, one over the concepts of credit lines and one that gives
 * only the columns of a voucher set. Each nested level has a builder function of its own, and its
 * parent takes it in as a detail linked by a pair of key columns, so both sides must expose that
 * key. In the voucher tree each level carries its own condition that matches no row, because a
 * level selects from its own table. The closing function hands out the two roots.
 */
#include "server/credit/CreditConceptProviders.h"

#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace CreditConceptProvidersDetail {

// Sale (1) and purchase-and-sale (3) taxes of the concept's article, by
// the line concept they belong to.
std::shared_ptr<ProviderDecl> conceptTaxes()
{
    // The join to LINEA_ART repeats a tax for each line concept that uses the article: an article
    // with two taxes on two credit lines gives four rows. LN_ART_ID is added because ART_IMPTO has
    // no such link, and lineConcepts nests these rows by it.
    return ProviderBuilder(u"qrLineaCptosImptos", Tables::ArtImpto(), u"ART_IMPTO")
        .join(u"JOIN IMPUESTOS IMPUESTOS ON IMPUESTOS.IMPTO_ID = ART_IMPTO.IMPTO_ID "
              "JOIN LINEA_ART LINEA_ART ON LINEA_ART.ART_ID = ART_IMPTO.ART_ID")
        .computed(u"LN_ART_ID", u"LINEA_ART.LN_ART_ID", ftInteger)
        .take({u"ART_IMPTO_ID", u"ART_ID", u"IMPTO_ID"})
        .show(Tables::Impuestos(), u"IMPUESTOS", {u"IMPUESTO", u"ALICUOTA"})
        .where(u"ART_IMPTO.PERFIL_ID IN (1, 3)")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> lineConcepts()
{
    // The inner join leaves out a concept whose article does not exist. LN_ART_ID must stay among
    // the columns taken, as the nested taxes are matched by it.
    return ProviderBuilder(u"prLineaCptos", Tables::LineaArt(), u"LINEA_ART")
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = LINEA_ART.ART_ID")
        .take({u"LN_ART_ID", u"LN_CRED_ID", u"ART_ID", u"ART_ACCION_ID", u"CBTEDEF_ID", u"ENABLED",
               u"CANCELA_EN_EMISION", u"CBTEREL_CLASIF_ID", u"NRO_ORDEN", u"PORC_MAX_DTO"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION", u"ART_CLASIF_ID"})
        .detail(u"qrLineaCptosImptos", conceptTaxes(), {u"LN_ART_ID"}, {u"LN_ART_ID"})
        .readOnly()
        .build();
}

// Never a row: the set is built on the client.
constexpr const char16_t* NoRows = u"1 = 0";

std::shared_ptr<ProviderDecl> setLineTaxes()
{
    // IMPUESTO is cast from null so that the column has a text type of 25 characters without a
    // join to the tax table.
    return ProviderBuilder(u"qrCbteAuxDetImpto", Tables::CbteDetImpto(), u"CBTE_DET_IMPTO")
        .take({u"CBTEDETIMPTO_ID", u"CBTEDET_ID", u"IMPTO_ID", u"ALICUOTA", u"BASE_IMPONIBLE", u"MONTO_IMPTO"})
        .computed(u"IMPUESTO", u"CAST(NULL AS VARCHAR(25))", ftString, 25)
        .where(NoRows)
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> setLines()
{
    // CBTE_ID ties these lines to the voucher above them and CBTEDET_ID ties the taxes below, so
    // neither can be dropped from the list.
    return ProviderBuilder(u"qrCbteAuxDet", Tables::CbteDet(), u"CBTE_DET")
        .take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"ART_CLASIF_ID",
               u"LN_CRED_ID", u"PR_NETO", u"PR_FINAL", u"IMPORTE"})
        .detail(u"qrCbteAuxDetImpto", setLineTaxes(), {u"CBTEDET_ID"}, {u"CBTEDET_ID"})
        .where(NoRows)
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> setFooter()
{
    return ProviderBuilder(u"qrCbteAuxPie", Tables::CbtePie(), u"CBTE_PIE")
        .take({u"CBTEPIE_ID", u"CBTE_ID", u"NRO_ORDEN", u"BZO_ID", u"TEXTO", u"ID", u"PORC", u"BASE_IMPONIBLE",
               u"MONTO_IMPTO", u"IMPORTE"})
        .where(NoRows)
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> voucherSet()
{
    // Several columns borrow another column of CBTES: CANCELA_EN_EMISION is read from
    // DISCRIMINA_IVA, TASAS_INT_DET_ID from CTA_FONDO_FIJO_ID and F_PAGO_ID from COND_VTA_ID. That
    // works only because no row is ever returned; without the NoRows condition they would show the
    // borrowed column's values.
    return ProviderBuilder(u"prCbteAux", Tables::Cbtes(), u"CBTES")
        .take({u"CBTE_ID"})
        .computed(u"ENT_ID", u"CBTES.ID", ftInteger)
        .take({u"CBTEDEF_ID", u"CBTE_EST_ID", u"CBTE_NRO"})
        .computed(u"PC_USR_TAL_ID", u"CBTES.TAL_ID", ftInteger)
        .take({u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC"})
        .computed(u"TASA_INT_ID", u"CBTES.TASA_INT_ID", ftInteger)
        .take({u"PORC_INTERES", u"CONV_CLI_ID", u"CONV_PROV_ID", u"USR_ID", u"CTA_ID", u"IMPORTE", u"SALDO",
               u"COND_VTA_ID"})
        .computed(u"F_PAGO_ID", u"CBTES.COND_VTA_ID", ftSmallint)
        .computed(u"PUNIT_TASA_ID", u"CBTES.PUNIT_TASA_ID", ftInteger)
        .take({u"PUNIT_TASA_PORC", u"LN_CRED_ID", u"NRO_CBTE"})
        .computed(u"CBTEREL_CLASIF_ID", u"CBTES.CBTEGRP_ID", ftSmallint)
        .computed(u"CANCELA_EN_EMISION", u"CBTES.DISCRIMINA_IVA", ftString, 1)
        .take({u"DISCRIMINA_IVA"})
        .computed(u"TASAS_INT_DET_ID", u"CBTES.CTA_FONDO_FIJO_ID", ftInteger)
        .take({u"CANAL_ID", u"PERSONAL_ID"})
        .detail(u"qrCbteAuxDet", setLines(), {u"CBTE_ID"}, {u"CBTE_ID"})
        .detail(u"qrCbteAuxPie", setFooter(), {u"CBTE_ID"}, {u"CBTE_ID"})
        .where(NoRows)
        .readOnly()
        .build();
}

} // namespace CreditConceptProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> CreditConceptProviders()
{
    using namespace CreditConceptProvidersDetail;
    // Only the roots are listed; the nested providers are reached through their parents' details.
    return {lineConcepts(), voucherSet()};
}
