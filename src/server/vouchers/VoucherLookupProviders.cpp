#include "server/vouchers/VoucherLookupProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/fiscal/ElectronicInvoiceSchema.h"
#include "server/vouchers/VoucherBookProviders.h"
#include "server/vouchers/VoucherServiceSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace VoucherLookupProvidersDetail {

ProviderBuilder list(QStringView name, const TableDecl& table)
{
    return std::move(ProviderBuilder(name, table, table.name).takeAll().readOnly());
}

// The voucher definitions as lookups show them: with their classification
// and the business object they belong to.
std::shared_ptr<ProviderDecl> definitionsWithClassification()
{
    return ProviderBuilder(u"prCbtesClasif", Tables::CbteDef(), u"d")
        .take({u"CBTEDEF_ID", u"BZO_ID", u"CBTETIPO_ID", u"CBTECLASIF_ID", u"CBTE_DSCR"})
        .join(u"JOIN CBTES_CLASIF c ON c.CBTECLASIF_ID = d.CBTECLASIF_ID JOIN BIZ_OBJ b ON b.BZO_ID = d.BZO_ID")
        .show(Tables::CbtesClasif(), u"c", {u"CBTE_CLASIF"})
        .computed(u"OBJ_NAME", u"b.BZO_DSCR", ftString, 50)
        .readOnly()
        .build();
}

} // namespace VoucherLookupProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> VoucherLookupProviders()
{
    using namespace VoucherLookupProvidersDetail;
    return {
        list(u"prCbteDef", Tables::CbteDef()).build(),
        VoucherBooksListProvider(),
        PriceMethodsProvider(),
        list(u"prWebServices", Tables::WebServices()).build(),
        list(u"prAfipCbteTipos", Tables::AfipCbteTipos()).build(),
        list(u"prCaeTipoSolic", Tables::CaeTipoSolic()).build(),
        list(u"prCbteTipos", Tables::CbteTipos()).build(),
        // The letters a voucher type may carry.
        list(u"prCbteTiposLetras", Tables::CbteTiposLetras())
            .where(u"CBTE_TIPOS_LETRAS.CBTETIPO_ID = :CBTETIPO_ID")
            .param(u"CBTETIPO_ID", ftSmallint)
            .build(),
        list(u"prCbteEstados", Tables::CbteEstados()).build(),
        // The letter between an issuer's and a receiver's VAT class.
        list(u"prIvaClasifDef", Tables::IvaClasifDef())
            .where(u"IVA_CLASIF_DEF.IVA_EMISOR_ID = :IVA_EMISOR_ID AND IVA_CLASIF_DEF.IVA_RECEPTOR_ID = :IVA_RECEPTOR_ID")
            .param(u"IVA_EMISOR_ID", ftSmallint)
            .param(u"IVA_RECEPTOR_ID", ftSmallint)
            .build(),
        definitionsWithClassification(),
        // The classes the definitions of a voucher type use.
        list(u"prCbteClasific", Tables::CbtesClasif())
            .where(u"CBTES_CLASIF.CBTECLASIF_ID IN (SELECT d.CBTECLASIF_ID FROM CBTE_DEF d "
                   "WHERE d.CBTETIPO_ID = :CBTETIPO_ID)")
            .param(u"CBTETIPO_ID", ftSmallint)
            .build(),
        // With the name of its payment form.
        list(u"prCondVta", Tables::CondVta())
            .join(u"LEFT JOIN F_PAGOS F_PAGOS ON F_PAGOS.F_PAGO_ID = COND_VTA.F_PAGO_ID")
            .computed(u"FORMA_PAGO", u"F_PAGOS.F_PAGO", ftString, 50)
            .build(),
        list(u"prF_Pagos", Tables::FPagos()).build(),
        // The business objects a process issues vouchers for.
        list(u"prBzoPrc", Tables::BizObj())
            .computed(u"OBJ_NAME", u"BIZ_OBJ.BZO_DSCR", ftString, 50)
            .where(u"BIZ_OBJ.BZO_ID IN (SELECT p.BZO_ID FROM PROCESOS p WHERE p.PRC_ID = :PRC_ID)")
            .param(u"PRC_ID", ftSmallint)
            .param(u"PRCSEC_ID", ftSmallint)
            .build(),
        // The definitions of a business object, with the mark the clerk
        // ticks on those a period is recorded for.
        list(u"prCbtesBzo", Tables::CbteDef())
            .clientOnly(u"SELEC", u"CAST(NULL AS VARCHAR(1))", ftString, 1)
            .where(u"CBTE_DEF.BZO_ID = :BZO_ID")
            .param(u"BZO_ID", ftSmallint)
            .build(),
        list(u"prPrcSec", Tables::PrcSec()).build(),
        list(u"PrCbteRelClasif", Tables::CbteRelClasif()).build(),
        list(u"prBizObj", Tables::BizObj()).build(),
        list(u"prCbteGrupos", Tables::CbteGrupos()).build(),
    };
}
