/*
 * Gives the rules browser its data: one provider that edits a single value-state rule, and
 * read-only lists for browsing the rules and for choosing the parts of one. The lists turn the ids
 * a rule holds into names through joins, while the editing provider works on the bare table.
 * Columns with nothing behind them are still sent, as constants or typed nulls. Only the editing
 * provider changes data, and it numbers new rules just before they are written.
 */
#include "server/treasury/ValueRuleProviders.h"

#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"
#include "server/treasury/ValueRulesSchema.h"

std::shared_ptr<const ProviderDecl> ValueRuleProvider()
{
    // A null parameter matches no row, since comparing with NULL is never true in SQL, so the
    // dataset opens empty.
    return ProviderBuilder(u"prValEstEvol", Tables::ValEstEvol(), u"VAL_EST_EVOL")
        .takeAll()
        .where(u"VAL_EST_EVOL.VALESTEVOL_ID = :VALESTEVOL_ID")
        .param(u"VALESTEVOL_ID")
        .beforeUpdateRecord([](ApplyRow& row) {
            // Updates and deletes already carry the number of the rule they are about.
            if (row.kind != ApplyKind::Insert)
                return;
            // A null, zero or negative number is replaced by one more than the highest: after 6
            // comes 7, and an empty table starts at 1. A positive number sent by the client is
            // kept as it is.
            const Variant key = row.values.value(u"VALESTEVOL_ID"_qs);
            // The rules are numbered by hand elsewhere; a new one from the
            // browser comes without its number.
            if (key.isEmptyOrNull() || key.toInt() <= 0)
                row.values.insert(u"VALESTEVOL_ID"_qs,
                                  row.database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs)
                                      .toInt());
        })
        .build();
}

// Aliases matter to callers, because a filter has to name the column with the alias given here,
// such as R for the rules or PRCSECDEF for the process entries.
QList<std::shared_ptr<const ProviderDecl>> ValueRuleListProviders()
{
    // In the first list the states and the account types are each joined twice under different
    // aliases, once per role. These are left joins because a rule for a new value has no initial
    // state and the virtual account type is often not set. ELSE 'Egreso' can only mean 2, as the
    // table's check admits just 1 and 2. In the second list ID names a rule only within the rules'
    // section, so it has to be narrowed by section and ID together; the ID alone could match an
    // entry of another section.
    return {
        ProviderBuilder(u"prVw_ValEstEvol", Tables::ValEstEvol(), u"R")
            .take({u"VALESTEVOL_ID", u"VAL_TIPO_ID"})
            .join(u"JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = R.VAL_TIPO_ID "
                  "LEFT JOIN VAL_ESTADOS EI ON EI.VAL_EST_ID = R.VALEST_INI_ID "
                  "LEFT JOIN VAL_ESTADOS EF ON EF.VAL_EST_ID = R.VALEST_FIN_ID "
                  "LEFT JOIN CTAS_TIPOS T ON T.CTA_TIPO_ID = R.CTA_TIPO_ID "
                  "LEFT JOIN CTAS_TIPOS TV ON TV.CTA_TIPO_ID = R.CTA_TIPO_VIRTUAL_ID "
                  "LEFT JOIN CTAMOV_ESTADOS ME ON ME.CTAMOV_EST_ID = R.CTAMOV_EST_ID")
            .computed(u"VAL_TIPO", u"VT.VAL_TIPO", ftString, 50)
            .take({u"VALEST_INI_ID"})
            .computed(u"VALEST_INI", u"EI.VAL_ESTADO", ftString, 25)
            .take({u"VALEST_FIN_ID"})
            .computed(u"VALEST_FIN", u"EF.VAL_ESTADO", ftString, 25)
            .take({u"CTA_TIPO_ID"})
            .computed(u"CTA_TIPO", u"T.CTA_TIPO", ftString, 50)
            .take({u"CTAMOV_OPER_ID"})
            .computed(u"CTAMOV_OPERACION", u"CASE R.CTAMOV_OPER_ID WHEN 1 THEN 'Ingreso' ELSE 'Egreso' END", ftString, 20)
            .computed(u"CTAMOV_ESTADO", u"ME.CTAMOV_ESTADO", ftString, 50)
            .take({u"CTA_TIPO_VIRTUAL_ID"})
            .computed(u"CTA_TIPO_VIRTUAL", u"TV.CTA_TIPO", ftString, 50)
            .readOnly()
            .build(),
        ProviderBuilder(u"prValEstEvolPrc", Tables::PrcSecDef(), u"PRCSECDEF")
            .take({u"PRCSECDEF_ID", u"PRC_ID"})
            .join(u"JOIN PROCESOS P ON P.PRC_ID = PRCSECDEF.PRC_ID "
                  "LEFT JOIN PRC_SEC S ON S.PRCSEC_ID = PRCSECDEF.PRCSEC_ID")
            .computed(u"PROCESO", u"P.PROCESO", ftString, 80)
            .take({u"PRCSEC_ID"})
            .computed(u"PRC_SECCION", u"S.PRC_SECCION", ftString, 50)
            // The sections name rows of no other table here.
            .computed(u"TBL_ID", u"NULL", ftInteger)
            .computed(u"TABLA", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
            .take({u"ID"})
            .readOnly()
            .build(),
        ProviderBuilder(u"prCtasTiposAll", Tables::CtasTipos(), u"CTAS_TIPOS")
            .take({u"CTA_TIPO_ID", u"PARENT_ID", u"CTA_TIPO"})
            .join(u"LEFT JOIN CTAS_TIPOS PT ON PT.CTA_TIPO_ID = CTAS_TIPOS.PARENT_ID")
            .computed(u"CHK_USR", u"'N'", ftString, 1)
            .computed(u"BZO_ID", u"NULL", ftSmallint)
            .computed(u"OBJ_NAME", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
            .computed(u"CTA_TIPO_PARENT", u"PT.CTA_TIPO", ftString, 50)
            .param(u"USR_ID")
            .readOnly()
            .build(),
    };
}

// Whole tables without parameters, as the dialog offers every row to choose from.
QList<std::shared_ptr<const ProviderDecl>> ValueRuleLookupProviders()
{
    // The states have no type of their own, so the three type columns are null in each row; the
    // casts fix the text type and length a bare NULL would leave open.
    return {
        ProviderBuilder(u"prValEstados", Tables::ValEstados(), u"VAL_ESTADOS")
            .take({u"VAL_EST_ID"})
            // The states are shared by every value type today.
            .computed(u"VAL_TIPO_ID", u"NULL", ftSmallint)
            .take({u"VAL_ESTADO"})
            .computed(u"COD_VALTIPO", u"CAST(NULL AS VARCHAR(5))", ftString, 5)
            .computed(u"VAL_TIPO", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
            .readOnly()
            .build(),
        ProviderBuilder(u"prCtasMovEst", Tables::CtamovEstados(), u"CTAMOV_ESTADOS").takeAll().readOnly().build(),
        ProviderBuilder(u"prCtasMovOper", Tables::CtamovOperaciones(), u"CTAMOV_OPERACIONES")
            .takeAll()
            .readOnly()
            .build(),
    };
}
