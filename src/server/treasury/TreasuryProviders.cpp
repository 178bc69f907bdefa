/*
 * Declares the read-only queries behind the account lists, the account picker, the values an
 * account holds and the value types a process accepts. Each function assembles its declaration
 * through ProviderBuilder: a base table with its columns, joins for names kept elsewhere, a filter
 * with its parameters, then readOnly and build. Whole accounts are read from the VW_CTAS view, so
 * the root type and rates arrive worked out, while held values start from the movements and value
 * types from the value rules.
 */
#include "server/treasury/TreasuryProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/treasury/AccountPermission.h"
#include "server/treasury/TreasurySchema.h"
#include "server/treasury/ValueRulesSchema.h"
#include "server/vouchers/ValuesSchema.h"

namespace TreasuryProvidersDetail {

// Hands back the builder still open, so that each caller can add its own filter before build.
ProviderBuilder wholeTable(QStringView name, const TableDecl& table, QStringView alias)
{
    ProviderBuilder provider(name, table, alias);
    // Columns follow the declaration, so one added to a TableDecl is taken here by itself; for
    // VW_CTAS the view has to gain it too, or the query names a column the view lacks.
    for (const TableColumn& column : table.columns)
        provider.take({QStringView(column.name)});
    return provider;
}

} // namespace TreasuryProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> TreasuryLookupProviders()
{
    using namespace TreasuryProvidersDetail;
    // With the demo rows, PARENT_ID 0 gives the four root types and 1 gives the cash types 101 to
    // 104. The other two lists have no filter.
    return {
        wholeTable(u"prCtasTipos", Tables::CtasTipos(), u"CTAS_TIPOS")
            .where(u"CTAS_TIPOS.PARENT_ID = :PARENT_ID")
            .param(u"PARENT_ID", ftSmallint)
            .readOnly()
            .build(),
        wholeTable(u"prCtasEstados", Tables::CtasEstados(), u"CTAS_ESTADOS").readOnly().build(),
        wholeTable(u"prCtaPerClasif", Tables::CtaPerClasif(), u"CTA_PER_CLASIF").readOnly().build(),
    };
}

QList<std::shared_ptr<const ProviderDecl>> AccountReadProviders()
{
    using namespace TreasuryProvidersDetail;
    // prCuenta carries no filter of its own, so the caller's conditions decide which accounts come
    // back. In prCtaPerAuth the inner join needs the person to exist, while the left join keeps an
    // authorisation that has no class.
    return {
        wholeTable(u"prCuenta", Tables::VwCtas(), u"VW_CTAS").readOnly().build(),
        ProviderBuilder(u"prCtasMdas", Tables::CtaMdas(), u"CTA_MDAS")
            .take({u"CTA_MDA_ID", u"CTA_ID", u"MDA_ID"})
            .join(u"JOIN MONEDAS ON MONEDAS.MDA_ID = CTA_MDAS.MDA_ID")
            .show(Tables::Monedas(), u"MONEDAS", {u"MONEDA", u"SIMBOLO"})
            .where(u"CTA_MDAS.CTA_ID = :CTA_ID")
            .param(u"CTA_ID")
            .readOnly()
            .build(),
        // The persons authorised to operate an account, with their signatures.
        ProviderBuilder(u"prCtaPerAuth", Tables::CtaPer(), u"CTA_PER")
            .take({u"CTA_PER_ID", u"CTA_ID", u"PER_ID", u"FEC_ALTA", u"FEC_BAJA", u"CTA_PER_CLASIF_ID", u"NOTA",
                   u"IMAGEN"})
            .join(u"JOIN PERSONAS P ON P.PER_ID = CTA_PER.PER_ID "
                  "LEFT JOIN CTA_PER_CLASIF K ON K.CTA_PER_CLASIF_ID = CTA_PER.CTA_PER_CLASIF_ID")
            .show(Tables::Personas(), u"P", {u"RZ_SOC", u"NRO_DOC", u"CUIT", u"APELLIDO", u"NOMBRES", u"FEC_NAC"})
            .computed(u"CTA_PER_CLASIF", u"K.CTA_PER_CLASIF", ftString, 50)
            .where(u"CTA_PER.CTA_ID = :CTA_ID")
            .param(u"CTA_ID")
            .readOnly()
            .build(),
    };
}

std::shared_ptr<const ProviderDecl> AccountRecordProvider()
{
    using namespace TreasuryProvidersDetail;
    // The name is the same as in AccountReadProviders; the difference is the filter on the
    // account's key, which leaves one row at most.
    return wholeTable(u"prCuenta", Tables::VwCtas(), u"VW_CTAS")
        .where(u"VW_CTAS.CTA_ID = :CTA_ID")
        .param(u"CTA_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> AccountPickerProvider()
{
    using namespace TreasuryProvidersDetail;
    // OPERABLES is a switch: null or 0 makes the first half of the filter true and every account
    // is offered, while 1 leaves the choice to OperableAccountSql for the user and computer, which
    // are declared as session parameters and not as caller data. SELEC has no stored column behind
    // it and reads 'N' on every row.
    return ProviderBuilder(u"prCuentas", Tables::VwCtas(), u"VW_CTAS")
        .take({u"CTA_ID", u"NRO_CTA", u"COD_CTA", u"CUENTA", u"CTA_TIPO_ID", u"CTA_TIPO", u"CTA_TIPO_RAIZ",
               u"CTA_EST_ID", u"CTA_ESTADO", u"BZO_ID", u"ID", u"DEFECTO"})
        .computed(u"SELEC", u"'N'", ftString, 1)
        .take({u"IMP_CALIFICADO", u"OPERA_DESCUBIERTO", u"IMP_DESCUBIERTO", u"FEC_HASTA_DESCUBIERTO"})
        .searchable(u"NRO_CTA", u"Nº Cuenta")
        .searchable(u"CUENTA", u"Cuenta")
        .searchable(u"CTA_TIPO", u"Tipo Cuenta")
        .label(u"CTA_ID", u"Id.")
        .label(u"NRO_CTA", u"Nº Cuenta")
        .label(u"CUENTA", u"Cuenta")
        .label(u"CTA_TIPO", u"Tipo Cuenta")
        .label(u"CTA_ESTADO", u"Estado")
        .label(u"IMP_CALIFICADO", u"Imp. Calificado")
        .label(u"OPERA_DESCUBIERTO", u"Opera Descub.")
        .label(u"IMP_DESCUBIERTO", u"Imp. Descub.")
        .label(u"FEC_HASTA_DESCUBIERTO", u"Fec. Hasta Descub.")
        // A picker that checks the clerk's permission asks for the accounts
        // the session's user may operate at its computer, as the save will judge.
        .where(u"COALESCE(CAST(:OPERABLES AS INTEGER), 0) = 0 OR "_qs
               + OperableAccountSql(u"VW_CTAS.CTA_ID"_qs, u"VW_CTAS.CTA_TIPO_RAIZ"_qs, u":SESSION_USR_ID"_qs,
                                    u":SESSION_PC"_qs))
        .callerDataParam(u"OPERABLES", ftSmallint)
        .sessionUserParam(u"SESSION_USR_ID", ftSmallint)
        .sessionComputerParam(u"SESSION_PC")
        .readOnly()
        .build();
}

// The values an account holds: each value's last movement into it that no
// later movement took out again, with the value's state and, for cheques,
// their data; a cheque's date is its collection date.
std::shared_ptr<const ProviderDecl> AccountValuesProvider()
{
    // Take one value on one account with movements 10 in, 12 out and 15 in: 12 rules out 10 and
    // only 15 is listed. An annulled exit (state 0) rules out nothing. The row's own state is not
    // tested, so annulled entries stay in until the caller narrows by CTAMOV_EST_ID. The left
    // joins keep values without a cheque row, whose FECHA falls back to the movement's day. RZ_SOC
    // is the bank's name, reached through its person.
    return ProviderBuilder(u"prCtasMovVal", Tables::CtasMov(), u"CTASMOV")
        .take({u"CTA_MOV_ID", u"CTA_ID", u"CBTE_ID", u"VAL_ID"})
        .join(u"JOIN VALORES V ON V.VAL_ID = CTASMOV.VAL_ID JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = V.VAL_EST_ID "
              "LEFT JOIN VAL_CHEQUES CH ON CH.VAL_ID = V.VAL_ID "
              "LEFT JOIN BANCOS B ON B.BCO_ID = CH.BCO_ID LEFT JOIN PERSONAS BP ON BP.PER_ID = B.PER_ID")
        .show(Tables::Valores(), u"V", {u"VAL_TIPO_ID"})
        .show(Tables::ValTipos(), u"VT", {u"VAL_TIPO"})
        .computed(u"VAL_EST_ID", u"V.VAL_EST_ID", ftSmallint)
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 25)
        .take({u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID", u"FEC_MOV"})
        .computed(u"FECHA", u"COALESCE(CH.FEC_CD, CTASMOV.FEC_MOV)", ftDate)
        .computed(u"FEC_EMISION", u"CH.FEC_EMISION", ftDate)
        .computed(u"FEC_CD", u"CH.FEC_CD", ftDate)
        .computed(u"NRO_CHQ", u"CH.NRO_CHQ", ftString, 10)
        .computed(u"BCO_ID", u"CH.BCO_ID", ftInteger)
        .computed(u"RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .computed(u"BCO_NRO_CTA", u"CH.BCO_NRO_CTA", ftString, 30)
        .computed(u"BCO_NRO_SUC", u"CH.BCO_NRO_SUC", ftString, 10)
        .computed(u"CP", u"CH.CP", ftString, 10)
        .computed(u"HS_CLERING", u"CH.HS_CLERING", ftSmallint)
        .take({u"IMPORTE"})
        .where(u"CTASMOV.CTAMOV_OPER_ID = 1 AND NOT EXISTS (SELECT 1 FROM CTASMOV GONE "
               "WHERE GONE.CTA_ID = CTASMOV.CTA_ID AND GONE.VAL_ID = CTASMOV.VAL_ID "
               "AND GONE.CTAMOV_OPER_ID = 2 AND GONE.CTAMOV_EST_ID <> 0 AND GONE.CTA_MOV_ID > CTASMOV.CTA_MOV_ID)")
        .readOnly()
        .build();
}

// A type that takes existing values is named with the state they are taken
// in ("Cheque de terceros - En cartera"): it tells the clerk which values the
// picker offers, and two rules of one type differ by it.
std::shared_ptr<const ProviderDecl> ValueTypesProvider()
{
    // Section 3 is where InsertValueRule links its rules, so a rule without that PRCSECDEF row
    // stays out. VAL_ESTADO names the initial state; it is empty for a rule that makes a new
    // value, which the left join keeps in the list.
    return ProviderBuilder(u"prValTipos", Tables::ValEstEvol(), u"R")
        .take({u"VALESTEVOL_ID", u"VAL_TIPO_ID"})
        .join(u"JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = R.VAL_TIPO_ID "
              "LEFT JOIN VAL_ESTADOS E ON E.VAL_EST_ID = R.VALEST_INI_ID "
              "LEFT JOIN CTAS_TIPOS T ON T.CTA_TIPO_ID = R.CTA_TIPO_ID")
        .show(Tables::ValTipos(), u"VT", {u"VAL_TIPO"})
        .take({u"VALEST_INI_ID", u"VALEST_FIN_ID", u"CTA_TIPO_ID", u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID",
               u"CTA_TIPO_VIRTUAL_ID"})
        .computed(u"VAL_ESTADO", u"E.VAL_ESTADO", ftString, 25)
        .computed(u"CTA_TIPO", u"T.CTA_TIPO", ftString, 15)
        .where(u"R.VALESTEVOL_ID IN (SELECT D.ID FROM PRCSECDEF D WHERE D.PRC_ID = :PRC_ID AND D.PRCSEC_ID = 3)")
        .param(u"PRC_ID", ftSmallint)
        .param(u"PRCSEC_ID", ftSmallint)
        .readOnly()
        .build();
}
