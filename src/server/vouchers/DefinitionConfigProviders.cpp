/*
 * Declares the providers that list voucher definitions and their due-date configurations, and the
 * one that edits a single configuration. The lists share one set of joins and caption columns, so
 * a definition reads the same in each, and one filter on the business object. The editable record
 * takes its definition as parameter and sends its rows through checkConfiguration before they are
 * written. That check both fills in defaults and refuses bad values, so what is stored may differ
 * from what the client sent.
 */
#include "server/vouchers/DefinitionConfigProviders.h"

#include "common/Exceptions.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

namespace DefinitionConfigProvidersDetail {

// A BZO_ID parameter left empty or 0 lists every business object.
const QString AnyOrThisBusinessObject = u"(COALESCE(CAST(:BZO_ID AS INTEGER), 0) <= 0 OR D.BZO_ID = :BZO_ID)"_qs;

// The definition as the lists caption it, over "CBTE_DEF D".
ProviderBuilder& definitionColumns(ProviderBuilder& provider)
{
    // Changes the builder in place, so callers may ignore the returned reference. The expressions
    // rely on the aliases D, B, T and K, which the provider must already bring in through
    // DefinitionJoins.
    return provider.computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"OBJ_NAME", u"B.BZO_DSCR", ftString, 50)
        .computed(u"CBTETIPO_ID", u"D.CBTETIPO_ID", ftSmallint)
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"T"_qs), ftString, 5)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50);
}

// These are inner joins: a definition whose business object, type or class has no row drops out of
// the lists. The text expects the alias D to exist, so a provider based on another table must join
// CBTE_DEF first.
const QString DefinitionJoins = u"JOIN BIZ_OBJ B ON B.BZO_ID = D.BZO_ID "
                                "JOIN CBTE_TIPOS T ON T.CBTETIPO_ID = D.CBTETIPO_ID "
                                "JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID"_qs;

// The percentage of the punitive rate table in force today.
const QString CurrentRate = u"(SELECT R.PORC_TASA FROM TASAS_INT_DET R WHERE R.TASAS_INT_ID = C.PUNIT_TASA_ID "
                            "AND R.FEC_INI <= CURRENT_DATE AND (R.FEC_FIN IS NULL OR R.FEC_FIN >= CURRENT_DATE) "
                            "ORDER BY R.FEC_INI DESC LIMIT 1)"_qs;

// An id counts as chosen only when positive; null, empty and 0 all mean nothing was picked.
bool isSet(const Variant& value) { return !value.isEmptyOrNull() && value.toInt() > 0; }

// Runs before a configuration row is written. It reads through row.current and puts its
// corrections in row.values; throwing refuses the row with the message meant for the user.
void checkConfiguration(ApplyRow& row)
{
    // A deleted row stores nothing, so its values need no check.
    if (row.kind == ApplyKind::Delete)
        return;
    // The flag is tested before the range: with "S" and day 40 the day becomes 0 and nothing is
    // refused. Without it, 31 passes, 32 and -1 are refused, and an empty day becomes 0.
    const bool lastDay = row.current(u"VENC1_ULT_DIA_MES"_qs).toString() == u"S";
    const Variant day = row.current(u"VENC1_DIA_NRO"_qs);
    // The last day of the month names no day; an empty day is stored as none.
    if (lastDay || day.isEmptyOrNull())
        row.values.insert(u"VENC1_DIA_NRO"_qs, 0);
    else if (day.toInt() < 0 || day.toInt() > 31)
        throw Exception(u"El Día de Primer Vencimiento debe ser un valor comprendido entre 0 y 31."_qs);
    for (const QString& zeroWhenEmpty : {u"VENC1_MES"_qs, u"VENC2_NRO_DIAS"_qs})
        if (row.current(zeroWhenEmpty).isEmptyOrNull())
            row.values.insert(zeroWhenEmpty, 0);
    // With 0 days there is no second due date and the function may stay empty. With 10 days a
    // function id of null or 0 is refused, since the second amount could not be calculated.
    const int days = row.current(u"VENC2_NRO_DIAS"_qs).toInt();
    if (days < 0)
        throw Exception(u"El N° de Días para el segundo vencimiento debe ser mayor o igual a 0."_qs);
    if (days > 0 && !isSet(row.current(u"VENC2_IMP_EXT_FUNC_ID"_qs)))
        throw Exception(u"Debe seleccionar una función para el cálculo del importe del segundo vencimiento."_qs);
}

} // namespace DefinitionConfigProvidersDetail

std::shared_ptr<const ProviderDecl> DefinitionsViewProvider()
{
    using namespace DefinitionConfigProvidersDetail;
    ProviderBuilder provider(u"prVw_CbteDef", Tables::CbteDef(), u"D");
    provider.take({u"CBTEDEF_ID"}).join(DefinitionJoins);
    definitionColumns(provider);
    return provider.where(AnyOrThisBusinessObject)
        .param(u"BZO_ID", ftSmallint)
        .searchable(u"CBTE_DSCR", u"Comprobante")
        .readOnly()
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> DefinitionConfigProviders()
{
    using namespace DefinitionConfigProvidersDetail;
    ProviderBuilder list(u"prCbteDefConfigs", Tables::CbteDefConfig(), u"C");
    // The configuration is the base table here, so CBTE_DEF is joined ahead of DefinitionJoins.
    // The rate table, function, query and article use left joins, because a configuration that
    // names none of them must still be listed, with those captions null.
    list.takeAll().join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "_qs + DefinitionJoins
                        + u" LEFT JOIN TASAS_INT TI ON TI.TASAS_INT_ID = C.PUNIT_TASA_ID "
                          "LEFT JOIN EXT_FUNCTIONS F ON F.EXT_FUNC_ID = C.VENC2_IMP_EXT_FUNC_ID "
                          "LEFT JOIN QUERYS Q ON Q.QRY_ID = C.COD_QRY_ID "
                          "LEFT JOIN ARTICULOS A ON A.ART_ID = C.VENC2_ART_ID"_qs);
    definitionColumns(list);
    list.computed(u"PUNIT_TASA_DSCR", u"TI.DESCRIPCION", ftString, 50)
        .computed(u"PORC_INTERES", CurrentRate, ftBCD)
        .computed(u"IMP_DESCRIPCION", u"F.DESCRIPCION", ftString, 100)
        .computed(u"IMP_FUNCION", u"F.FUNCION", ftMemo)
        .computed(u"COD_QRY_DESCRIPCION", u"Q.QRY_DSCR", ftString, 100)
        .computed(u"COD_QRY_SQL", u"Q.QRY_SQL", ftMemo)
        .computed(u"ART_RGO_DSCR", u"A.DESCRIPCION", ftString, 150)
        .where(AnyOrThisBusinessObject)
        .param(u"BZO_ID", ftSmallint)
        .searchable(u"CBTE_DSCR", u"Comprobante")
        .readOnly();
    // One configuration per definition: the definition names it.
    ProviderBuilder record(u"prCbteDefConfig", Tables::CbteDefConfig(), u"C");
    // Keyed by the definition and not by the table's own key, so an edited row is found again by
    // CBTEDEF_ID. Unlike the list it is not read-only.
    record.takeAll()
        .keys({u"CBTEDEF_ID"})
        .where(u"C.CBTEDEF_ID = :CBTEDEF_ID")
        .param(u"CBTEDEF_ID", ftSmallint)
        .beforeUpdateRecord(checkConfiguration);
    return {list.build(), record.build()};
}

std::shared_ptr<const ProviderDecl> ObligationDefinitionsProvider()
{
    using namespace DefinitionConfigProvidersDetail;
    ProviderBuilder provider(u"prCbteDefOblig", Tables::CbteDef(), u"D");
    provider.take({u"CBTEDEF_ID"}).join(DefinitionJoins);
    definitionColumns(provider);
    // The definition's own GEN_OBLIGACION value wins over the property's default: default "S" with
    // own value "N" leaves the definition out, and default "S" with no own value keeps it. When
    // neither gives a value the comparison is null and the definition is left out. The AND can
    // follow the business object filter because that text carries its own parentheses.
    return provider.computed(u"ACTIVO", u"D.ENABLED", ftString, 1)
        .where(AnyOrThisBusinessObject
               + u" AND (SELECT COALESCE(V.VALOR, P.VALOR_DEFECTO) FROM BZO_PROPS P LEFT JOIN BZO_PROP_DEF V "
                 "ON V.BZOPROP_ID = P.BZOPROP_ID AND V.BZO_ID = P.BZO_ID AND V.ID = D.CBTEDEF_ID "
                 "WHERE P.BZO_ID = %1 AND P.PROP_NAME = 'GEN_OBLIGACION') = 'S'"_qs.arg(BzoCbteDef))
        .param(u"BZO_ID", ftSmallint)
        .readOnly()
        .build();
}
