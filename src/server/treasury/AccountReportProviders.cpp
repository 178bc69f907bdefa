#include "server/treasury/AccountReportProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/persons/PersonsSchema.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VoucherTypeOf.h"

namespace AccountReportProvidersDetail {

constexpr int SavingsAccountType = 302;

// The owner of an account: the client's code and name for a client's account.
ProviderBuilder& ownerColumns(ProviderBuilder& builder, const QString& account)
{
    return builder.computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .join(u"LEFT JOIN CLIENTES CLI ON %1.BZO_ID = 1 AND CLI.CLI_ID = %1.ID "
              "LEFT JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID"_qs.arg(account));
}

const QString MoneyIn = u"CASE WHEN CTASMOV.CTAMOV_OPER_ID = 1 THEN CTASMOV.IMPORTE ELSE 0 END"_qs;
const QString MoneyOut = u"CASE WHEN CTASMOV.CTAMOV_OPER_ID = 2 THEN CTASMOV.IMPORTE ELSE 0 END"_qs;

// SALDO: 0 for the client to fill, or the balance after each movement run
// from the one before the first listed (SALDO_INI) in the list's order,
// annulled movements at 0. A long list's client then finds every balance
// right instead of editing every row.
enum class Balance { ForTheClient, Running };

// A movement with its account, value and voucher; the movement's own
// direction gives Ingresos or Egresos. A movement with no voucher (an opening
// balance) counts as a live one when the browser leaves rejected vouchers out.
ProviderBuilder movements(QStringView name, QStringView voucherState = u"VW_CBTES.CBTE_EST_ID",
                          Balance balance = Balance::ForTheClient)
{
    ProviderBuilder builder(name, Tables::CtasMov(), u"CTASMOV");
    builder
        .take({u"CTA_MOV_ID", u"CTA_ID", u"CBTE_ID", u"VAL_ID", u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID", u"FEC_MOV",
               u"IMPORTE", u"NOTA"})
        .join(u"JOIN CUENTAS CU ON CU.CTA_ID = CTASMOV.CTA_ID "
              "JOIN VALORES V ON V.VAL_ID = CTASMOV.VAL_ID "
              "LEFT JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "LEFT JOIN CTAMOV_ESTADOS ME ON ME.CTAMOV_EST_ID = CTASMOV.CTAMOV_EST_ID "
              "LEFT JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = CTASMOV.CBTE_ID "
              "LEFT JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID")
        .computed(u"CTA_TIPO_ID", u"CU.CTA_TIPO_ID", ftSmallint)
        .computed(u"NRO_CTA", u"CU.NRO_CTA", ftString, 30)
        .computed(u"CUENTA", u"CU.CUENTA", ftString, 100)
        .computed(u"CTAMOV_ESTADO", u"ME.CTAMOV_ESTADO", ftString, 50)
        .computed(u"VAL_TIPO_ID", u"V.VAL_TIPO_ID", ftSmallint)
        .computed(u"VAL_TIPO", u"VT.VAL_TIPO", ftString, 50)
        // The cashier corrects a cheque of a movement while its state allows it.
        .computed(u"VAL_EST_ID", u"V.VAL_EST_ID", ftSmallint)
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftInteger)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTETIPO_ID", VoucherTypeOf(u"VW_CBTES"_qs, u"D"_qs), ftSmallint)
        .computed(u"CBTE_EST_ID", voucherState, ftSmallint)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"FEC_IMPUT", u"VW_CBTES.FEC_IMPUT", ftDate)
        .computed(u"Ingresos", MoneyIn, ftBCD)
        .computed(u"Egresos", MoneyOut, ftBCD);
    if (balance == Balance::Running)
        builder.running(u"SALDO",
                        u"CASE WHEN CTASMOV.CTAMOV_EST_ID = 0 THEN NULL ELSE (%1) - (%2) END"_qs.arg(MoneyIn, MoneyOut),
                        u"SALDO_INI");
    else
        builder.computed(u"SALDO", u"0 * CTASMOV.IMPORTE", ftBCD);
    // The owner of a client's account; on the company's and the banks'
    // accounts, the client or provider the voucher was made out to.
    return builder.computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"COALESCE(PER.RZ_SOC, VP.RZ_SOC)", ftString, 170)
        .join(u"LEFT JOIN CLIENTES CLI ON CU.BZO_ID = 1 AND CLI.CLI_ID = CU.ID "
              "LEFT JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID "
              "LEFT JOIN CLIENTES VC ON D.BZO_ID = 1 AND VC.CLI_ID = VW_CBTES.ID "
              "LEFT JOIN PROVEEDORES VV ON D.BZO_ID = 2 AND VV.PROV_ID = VW_CBTES.ID "
              "LEFT JOIN PERSONAS VP ON VP.PER_ID = COALESCE(VC.PER_ID, VV.PER_ID)");
}

const QString InPeriod = u"CTASMOV.CTA_ID = :CTA_ID AND CTASMOV.FEC_MOV >= :FEC_INI AND CTASMOV.FEC_MOV <= :FEC_FIN"_qs;

std::shared_ptr<const ProviderDecl> periodMovements(QStringView name, const QString& extra = {})
{
    return movements(name)
        .where(extra.isEmpty() ? InPeriod : InPeriod + u" AND "_qs + extra)
        .param(u"CTA_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

// The accounts of a type with their owners, balances and rates; the savings
// browser leaves the type unset and lists the members' savings accounts.
std::shared_ptr<const ProviderDecl> accountsOfType()
{
    ProviderBuilder builder(u"prCliCtas", Tables::Cuentas(), u"CU");
    builder.take({u"CTA_ID", u"BZO_ID", u"ID", u"CTA_TIPO_ID", u"NRO_CTA", u"COD_CTA", u"CUENTA", u"CTA_EST_ID",
                  u"FEC_INI", u"FEC_FIN", u"NOTA", u"TASA_INT_ID", u"OPERA_DESCUBIERTO", u"IMP_DESCUBIERTO",
                  u"FEC_HASTA_DESCUBIERTO", u"TASA_INT_DESCUBIERTO_ID"})
        .computed(u"CTA_TIPO", u"CT.CTA_TIPO", ftString, 50)
        .computed(u"CTA_ESTADO", u"V.CTA_ESTADO", ftString, 30)
        .computed(u"FEC_BAJA", u"CU.FEC_FIN", ftDate)
        .computed(u"SALDO",
                  u"(SELECT COALESCE(%1, 0) FROM CTASMOV m WHERE m.CTA_ID = CU.CTA_ID AND m.CTAMOV_EST_ID <> 0)"_qs.arg(
                      AmountSum(u"CASE WHEN m.CTAMOV_OPER_ID = 1 THEN m.IMPORTE ELSE -m.IMPORTE END"_qs)),
                  ftBCD)
        .computed(u"PORC_INTERES", u"V.PORC_INTERES", ftBCD)
        .computed(u"DESCRIPCION", u"TI.DESCRIPCION", ftString, 60)
        .computed(u"TASA_DESCUB_PORC", u"V.TASA_INT_DESCUB_PORC", ftBCD)
        .computed(u"TASA_DESCUB_DESCRIPCION", u"TD.DESCRIPCION", ftString, 60)
        .join(u"LEFT JOIN CTAS_TIPOS CT ON CT.CTA_TIPO_ID = CU.CTA_TIPO_ID "
              "LEFT JOIN VW_CTAS V ON V.CTA_ID = CU.CTA_ID "
              "LEFT JOIN TASAS_INT TI ON TI.TASAS_INT_ID = CU.TASA_INT_ID "
              "LEFT JOIN TASAS_INT TD ON TD.TASAS_INT_ID = CU.TASA_INT_DESCUBIERTO_ID");
    return ownerColumns(builder, u"CU"_qs)
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"COD_CLI", u"Cód. Cli.")
        .searchable(u"CUENTA", u"Cuenta")
        .searchable(u"NRO_CTA", u"Nº Cuenta")
        .where(u"CU.CTA_TIPO_ID = COALESCE(:CTA_TIPO_ID, %1)"_qs.arg(SavingsAccountType))
        .param(u"CTA_TIPO_ID", ftSmallint)
        .format(u"SALDO", u"#,##0.00")
        .format(u"PORC_INTERES", u"#,##0.00")
        .readOnly()
        .build();
}

// What the savings browser shows of a movement besides the movement itself.
ProviderBuilder& browserColumns(ProviderBuilder& builder)
{
    return builder.computed(u"CTA_TIPO_RAIZ", u"CASE WHEN CU.CTA_TIPO_ID < 100 THEN CU.CTA_TIPO_ID ELSE "
                                              "(SELECT t.PARENT_ID FROM CTAS_TIPOS t WHERE t.CTA_TIPO_ID = CU.CTA_TIPO_ID) END",
                            ftSmallint)
        .computed(u"FEC_CD", u"CTASMOV.FEC_CD", ftDate)
        .computed(u"FEC_CBL",
                  u"(SELECT MIN(ASI.FECHA) FROM CBL_ASI_CBTES AC JOIN CBL_ASIENTOS ASI ON ASI.CBL_ASI_ID = AC.CBL_ASI_ID "
                  "WHERE AC.CBTE_ID = CTASMOV.CBTE_ID)",
                  ftDate)
        .computed(u"DESCRIPCION", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"ID", u"VW_CBTES.ID", ftInteger)
        .computed(u"COD_CBTE", u"CAST(D.CBTEDEF_ID AS VARCHAR(10))", ftString, 10)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .computed(u"ImpCredito", MoneyIn, ftBCD)
        .computed(u"ImpDebito", MoneyOut, ftBCD)
        .computed(u"Concepto", u"COALESCE(D.CBTE_DSCR, CTASMOV.NOTA, VT.VAL_TIPO)", ftString, 100)
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .computed(u"COD_BZO", u"COALESCE(VC.COD_CLI, VV.COD_PROV)", ftString, 15)
        .computed(u"NOM_FANTASIA", u"COALESCE(VC.NOM_FANTASIA, VV.NOM_FANTASIA)", ftString, 110)
        .computed(u"CUIT", u"VP.CUIT", ftString, 11)
        .computed(u"NOTA_CBTE", u"CAST(VW_CBTES.NOTA AS VARCHAR(250))", ftString, 250)
        // A cheque by its number and a coupon by its card and number.
        .computed(u"ValorStr",
                  u"CASE WHEN CH.VAL_ID IS NOT NULL THEN VT.VAL_TIPO || ' Nº ' || COALESCE(CH.NRO_CHQ, '') "
                  "WHEN TJ.VAL_ID IS NOT NULL THEN COALESCE(TT.TRJ_DESCRIPCION, VT.VAL_TIPO) || ' ' || "
                  "COALESCE(TJ.CUPON, '') ELSE VT.VAL_TIPO END",
                  ftString, 120)
        .join(u"LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = VW_CBTES.CBTE_EST_ID "
              "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = D.BZO_ID "
              "LEFT JOIN VAL_CHEQUES CH ON CH.VAL_ID = CTASMOV.VAL_ID "
              "LEFT JOIN VAL_TARJETAS TJ ON TJ.VAL_ID = CTASMOV.VAL_ID "
              "LEFT JOIN TARJETAS TT ON TT.TRJ_ID = TJ.TRJ_ID")
        .format(u"Ingresos", u"#,##0.00")
        .format(u"Egresos", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00");
}

std::shared_ptr<const ProviderDecl> vouchersOfAccountType()
{
    return movements(u"prCtasCbtesByCtaTipo")
        .computed(u"FEC_VENC", u"VW_CBTES.FEC_VENC", ftDate)
        .computed(u"PORC_INTERES", u"VW_CBTES.PORC_INTERES", ftBCD)
        .computed(u"ImpNeto", VoucherLinesAmount(u"VW_CBTES.CBTE_ID"_qs, InstalmentPart::Capital), ftBCD)
        .computed(u"ImpEstimulo", VoucherLinesAmount(u"VW_CBTES.CBTE_ID"_qs, InstalmentPart::Interest), ftBCD)
        .where(u"CU.CTA_TIPO_ID = :CTA_TIPO_ID AND CTASMOV.CBTE_ID IS NOT NULL")
        .param(u"CTA_TIPO_ID", ftSmallint)
        .readOnly()
        .build();
}

// An account's movements with what the savings browser shows of each; the
// browser asks for those pending crediting here, and for a period with
// "prCtasMovDet".
std::shared_ptr<const ProviderDecl> accountMovements(QStringView name, Balance balance = Balance::ForTheClient)
{
    ProviderBuilder builder = movements(name, u"COALESCE(VW_CBTES.CBTE_EST_ID, 1)", balance);
    // The printed movements leave out vouchers by their own state, as stored.
    builder.computed(u"VW_CBTE_EST_ID", u"VW_CBTES.CBTE_EST_ID", ftSmallint);
    return browserColumns(builder).where(u"CTASMOV.CTA_ID = :CTA_ID").param(u"CTA_ID").readOnly().build();
}

// The value types the account moved within bounds (annulled movements left
// out), with what came in and went out of each, as S.
ProviderBuilder byValueType(QStringView name, const QString& bounds)
{
    ProviderBuilder builder(name, Tables::ValTipos(), u"VT");
    builder.take({u"VAL_TIPO_ID", u"VAL_TIPO"})
        .join(u"JOIN (SELECT v.VAL_TIPO_ID, %1 AS INGRESOS, %2 AS EGRESOS "
              "FROM CTASMOV m JOIN VALORES v ON v.VAL_ID = m.VAL_ID "
              "WHERE m.CTA_ID = :CTA_ID AND m.CTAMOV_EST_ID <> 0 AND %3 GROUP BY v.VAL_TIPO_ID) S "
              "ON S.VAL_TIPO_ID = VT.VAL_TIPO_ID"_qs.arg(
                  AmountSum(u"CASE WHEN m.CTAMOV_OPER_ID = 1 THEN m.IMPORTE ELSE 0 END"_qs),
                  AmountSum(u"CASE WHEN m.CTAMOV_OPER_ID = 2 THEN m.IMPORTE ELSE 0 END"_qs), bounds))
        .computed(u"Ingresos", u"S.INGRESOS", ftBCD)
        .computed(u"Egresos", u"S.EGRESOS", ftBCD)
        .param(u"CTA_ID")
        .readOnly();
    return builder;
}

std::shared_ptr<const ProviderDecl> periodSummary()
{
    return byValueType(u"prCtasMovRes", u"m.FEC_MOV >= :FEC_INI AND m.FEC_MOV <= :FEC_FIN"_qs)
        .computed(u"SALDO", u"0 * S.INGRESOS", ftBCD)
        // A summary row is never annulled: the running balance counts it.
        .computed(u"CTAMOV_EST_ID", u"1", ftSmallint)
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .build();
}

} // namespace AccountReportProvidersDetail

// What the account holds of each value type at FEC_FIN. The movements
// browser sends its period's start as FEC_INI too; holdings count from the
// account's first movement, whatever the period.
std::shared_ptr<const ProviderDecl> AccountHoldingsProvider()
{
    using namespace AccountReportProvidersDetail;
    static const std::shared_ptr<const ProviderDecl> provider =
        byValueType(u"prCtasMovByTipo", u"m.FEC_MOV <= :FEC_FIN"_qs)
            .computed(u"IMPORTE", u"S.INGRESOS - S.EGRESOS", ftBCD)
            .param(u"FEC_INI", ftDate)
            .param(u"FEC_FIN", ftDate)
            .format(u"IMPORTE", u"#,##0.00")
            .build();
    return provider;
}

namespace AccountReportProvidersDetail {

std::shared_ptr<const ProviderDecl> accountData()
{
    ProviderBuilder builder(u"prCtaPrint", Tables::VwCtas(), u"VW_CTAS");
    builder.take({u"CTA_ID", u"NRO_CTA", u"CUENTA", u"COD_CTA", u"CTA_TIPO_ID", u"CTA_TIPO", u"BZO_ID", u"ID",
                  u"CTA_EST_ID", u"CTA_ESTADO", u"FEC_INI", u"FEC_FIN", u"PORC_INTERES", u"OPERA_DESCUBIERTO",
                  u"IMP_DESCUBIERTO", u"FEC_HASTA_DESCUBIERTO", u"TASA_INT_DESCUB_PORC", u"NOTA"})
        .computed(u"CUIT", u"PER.CUIT", ftString, 11)
        .computed(u"NRO_DOC", u"PER.NRO_DOC", ftLargeint);
    return ownerColumns(builder, u"VW_CTAS"_qs).where(u"VW_CTAS.CTA_ID = :CTA_ID").param(u"CTA_ID").readOnly().build();
}

// Money in, dated by the movement (FEC_FIELD 1) or by the voucher's imputation (2).
std::shared_ptr<const ProviderDecl> deposits()
{
    const QString day = u"CASE WHEN :FEC_FIELD = 2 THEN VW_CBTES.FEC_IMPUT ELSE CTASMOV.FEC_MOV END"_qs;
    return movements(u"prCtasMovDep")
        .where(u"CTASMOV.CTA_ID = :CTA_ID AND CTASMOV.CTAMOV_OPER_ID = 1 AND %1 >= :FEC_INI AND %1 <= :FEC_FIN"_qs.arg(
            day))
        .param(u"CTA_ID")
        .param(u"FEC_FIELD", ftSmallint)
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> oneDirection()
{
    return movements(u"prCtasMovVal")
        .where(InPeriod + u" AND CTASMOV.CTAMOV_OPER_ID = :CTAMOV_OPER_ID"_qs)
        .param(u"CTA_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .param(u"CTAMOV_OPER_ID", ftSmallint)
        .readOnly()
        .build();
}

// The day's cash deposits on an account that its sworn declaration lists,
// with the holder's identification.
std::shared_ptr<const ProviderDecl> swornDeclaration()
{
    return movements(u"prDDJJ_Print")
        .computed(u"CUIT", u"PER.CUIT", ftString, 11)
        .computed(u"NRO_DOC", u"PER.NRO_DOC", ftLargeint)
        .where(u"CTASMOV.CTA_ID = :CTA_ID AND CTASMOV.FEC_MOV = :FECHA AND CTASMOV.CTAMOV_OPER_ID = 1 "
               "AND CTASMOV.CTAMOV_EST_ID <> 0 AND V.VAL_TIPO_ID = 1")
        .param(u"CTA_ID")
        .param(u"FECHA", ftDate)
        .readOnly()
        .build();
}

} // namespace AccountReportProvidersDetail

std::shared_ptr<const ProviderDecl> AccountPeriodMovementsProvider(QStringView name, const QString& extra)
{
    return AccountReportProvidersDetail::periodMovements(name, extra);
}

QList<std::shared_ptr<const ProviderDecl>> AccountQueryReportProviders()
{
    using namespace AccountReportProvidersDetail;
    return {accountsOfType(), vouchersOfAccountType(), accountMovements(u"prCtasMov", Balance::Running),
            accountMovements(u"prCtasMovDet"),
            periodSummary(),
            periodMovements(u"prCtasMovDetFull"), AccountHoldingsProvider()};
}

QList<std::shared_ptr<const ProviderDecl>> AccountReportProviders()
{
    using namespace AccountReportProvidersDetail;
    return {
        movements(u"prCtasMov").readOnly().build(),
        AccountHoldingsProvider(),
        accountData(),
        deposits(),
        periodMovements(u"prCtasMovIng", u"CTASMOV.CTAMOV_OPER_ID = 1"_qs),
        // Credit notes (voucher type 3) moved on the account.
        periodMovements(u"prCtasMovNcr", VoucherTypeOf(u"VW_CBTES"_qs, u"D"_qs) + u" = 3"_qs),
        oneDirection(),
        swornDeclaration(),
    };
}
