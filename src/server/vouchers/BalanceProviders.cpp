#include "server/vouchers/BalanceProviders.h"
#include "server/fiscal/WithholdingBases.h"

#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/TableDecl.h"
#include "server/accounting/LedgerQueries.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/BalancesSchema.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/VouchersSchema.h"

QString SignoMatches(QStringView SignColumn)
{
    // Read as text on both databases: a number arrives as "-1", a text as "-".
    return u"%1 = CASE WHEN CAST(:SIGNO AS VARCHAR(2)) IN ('-', '-1') THEN -1 ELSE 1 END"_qs.arg(SignColumn);
}

namespace BalanceProvidersDetail {

struct BalanceColumn
{
    QStringView name;
    QStringView expression;
    TFieldType type;
    int size = 0;
};

// Every column is the client's to edit in its copy: the engine writes its
// surcharges, discounts and imputations there and appends surcharge rows.
ProviderBuilder& clientColumns(ProviderBuilder& provider, std::initializer_list<BalanceColumn> columns)
{
    for (const BalanceColumn& column : columns)
        provider.clientOnly(column.name, column.expression, column.type, column.size);
    return provider;
}

// The first due date has passed at FECHA (joined by key only then).
const QString PastFirstDueDate = u"LEFT JOIN CBTES VENCIDO ON VENCIDO.CBTE_ID = CBTES_SALDOS.CBTE_ID "
                                 "AND CBTES_SALDOS.FEC_VENC < :FECHA "_qs;
// ... and the surcharge of the second due date is asked for.
const QString SecondDueSurcharge = u"LEFT JOIN CBTES RECARGO ON RECARGO.CBTE_ID = CBTES_SALDOS.CBTE_ID "
                                   "AND CBTES_SALDOS.FEC_VENC < :FECHA AND COALESCE(:CALC_RGO_VTO, 1) = 1"_qs;

// Owed vouchers are those a payment may impute; an entity of 0 asks
// for every entity's. SIGNO "+" (the default) asks for what the entity owes,
// "-" for its credits: a credit note or a receipt left with a balance must
// never be paid as a debt. FEC_FIELD 1 and 2 keep the vouchers issued or due
// by PERIODO. A process that lists voucher definitions (kind 14) allows only those,
// and one that lists account types (kind 11, a type or its root) only the
// vouchers on accounts of those types: a member's receipt never collects
// what the mutual owes him on his fixed-term account.
// A loan whose instalments (its entity's own vouchers of relation class 2)
// carry its debt is owed through them: listing the loan as well would ask the
// member for the debt twice. An agreement's provider voucher associated with
// a member's instalment leaves that instalment owed.
const QString PendingBalance =
    u"CBTES_SALDOS.SALDO > 0 AND %2 AND CBTES_SALDOS.BZO_ID = :BZO_ID "
    "AND NOT EXISTS (SELECT 1 FROM CBTE_CBTE IR JOIN CBTES IQ ON IQ.CBTE_ID = IR.CBTE_ID "
    "JOIN CBTE_DEF IQD ON IQD.CBTEDEF_ID = IQ.CBTEDEF_ID WHERE IR.CBTE_REL_ID = CBTES_SALDOS.CBTE_ID "
    "AND IR.CBTEREL_CLASIF_ID = 2 AND IQD.BZO_ID = CBTES_SALDOS.BZO_ID AND IQ.ID = CBTES_SALDOS.ID) "
    "AND EXISTS (SELECT 1 FROM CBTE_TIPOS ST WHERE ST.CBTETIPO_ID = CBTES_SALDOS.CBTETIPO_ID "
    "AND %1) "
    "AND (COALESCE(:ID, 0) = 0 OR CBTES_SALDOS.ID = :ID) "
    "AND (COALESCE(:CTA_ID, 0) = 0 OR CBTES_SALDOS.CTA_ID = :CTA_ID) "
    "AND (COALESCE(:CONV_ID, 0) = 0 OR CBTES_SALDOS.CONV_ID = :CONV_ID) "
    "AND (COALESCE(:FEC_FIELD, 0) NOT IN (1, 2) OR (:FEC_FIELD = 1 AND CBTES_SALDOS.FEC_EMISION <= :PERIODO) "
    "OR (:FEC_FIELD = 2 AND CBTES_SALDOS.FEC_VENC <= :PERIODO)) "
    "AND (NOT EXISTS (SELECT 1 FROM PRC_CONFIG_IDS PD WHERE PD.PRC_ID = :PRC_ID AND PD.LIST_KIND = 14) "
    "OR CBTES_SALDOS.CBTEDEF_ID IN (SELECT PD.ITEM_ID FROM PRC_CONFIG_IDS PD WHERE PD.PRC_ID = :PRC_ID "
    "AND PD.LIST_KIND = 14)) "
    "AND (CBTES_SALDOS.CTA_ID IS NULL "
    "OR NOT EXISTS (SELECT 1 FROM PRC_CONFIG_IDS PA WHERE PA.PRC_ID = :PRC_ID AND PA.LIST_KIND = 11) "
    "OR EXISTS (SELECT 1 FROM CUENTAS CA JOIN CTAS_TIPOS TA ON TA.CTA_TIPO_ID = CA.CTA_TIPO_ID "
    "JOIN PRC_CONFIG_IDS PA ON PA.PRC_ID = :PRC_ID AND PA.LIST_KIND = 11 "
    "AND PA.ITEM_ID IN (TA.CTA_TIPO_ID, TA.PARENT_ID) WHERE CA.CTA_ID = CBTES_SALDOS.CTA_ID)) "
    // A liquidation's member filter keeps the members it selected.
    "AND (COALESCE(:QTN_FILTER_ID, 0) <= 0 OR CBTES_SALDOS.ID IN (SELECT FC.CLI_ID FROM CBTE_LIQ_FILTRO_CLI FC "
    "WHERE FC.FILTRO_ID = :QTN_FILTER_ID))"_qs.arg(SignoMatches(u"ST.SIGNO"),
                                                   ImputableVoucherCondition(u"CBTES_SALDOS.CBTE_ID"_qs));

// The lines of a pending voucher with what each still owes, and the largest
// discount its credit line allows on the article (any, without a line).
std::shared_ptr<ProviderDecl> balanceLines()
{
    ProviderBuilder provider(u"qrCbteImputDet", Tables::CbteDet(), u"L");
    provider.join(u"JOIN CBTES_PENDIENTES LP ON LP.CBTE_ID = L.CBTE_ID");
    clientColumns(provider, {
        {u"CBTEDET_ID", u"L.CBTEDET_ID", ftInteger},
        {u"CBTE_ID", u"L.CBTE_ID", ftInteger},
        {u"ART_ID", u"L.ART_ID", ftInteger},
        {u"COD_ART", u"L.COD_ART", ftString, 15},
        {u"DESCRIPCION", u"L.DESCRIPCION", ftString, 150},
        {u"ART_CLASIF_ID", u"L.ART_CLASIF_ID", ftSmallint},
        {u"CANT", u"L.CANT", ftBCD},
        {u"IMPORTE", u"L.IMPORTE", ftBCD},
        {u"SALDO", u"L.SALDO", ftBCD},
        {u"IMP_IMPUT", u"0", ftBCD},
        {u"IMP_DTO_RGO", u"0", ftBCD},
        {u"PORC_DTO_RGO", u"0", ftBCD},
        {u"PORC_MAX_DTO",
         u"CASE WHEN LP.LN_CRED_ID IS NULL THEN 100 ELSE COALESCE((SELECT MAX(LA.PORC_MAX_DTO) FROM LINEA_ART LA "
         "WHERE LA.LN_CRED_ID = LP.LN_CRED_ID AND LA.ART_ID = L.ART_ID), 0) END",
         ftBCD},
        {u"ART_DTO_RGO_ID", u"NULL", ftSmallint},
        {u"LN_CRED_ID", u"LP.LN_CRED_ID", ftSmallint},
        {u"TIENE_IMPTOS",
         u"CASE WHEN EXISTS (SELECT 1 FROM CBTE_DET_IMPTO LI WHERE LI.CBTEDET_ID = L.CBTEDET_ID) THEN 'S' ELSE 'N' END",
         ftString, 1},
        // The line's prices and discount, which a fiscal receipt prices what it cancels from.
        {u"PR_NETO", u"L.PR_NETO", ftBCD},
        {u"PR_FINAL", u"L.PR_FINAL", ftBCD},
        {u"PR_NETO_DET_DR", u"L.PR_NETO_DET_DR", ftBCD},
        {u"PR_FINAL_DET_DR", u"L.PR_FINAL_DET_DR", ftBCD},
        {u"PR_NETO_DR", u"L.PR_NETO_DR", ftBCD},
        {u"PR_FINAL_DR", u"L.PR_FINAL_DR", ftBCD},
        {u"PORC_DR_CANCEL", u"L.PORC_DTO_RGO", ftBCD},
        {u"IMP_DR_CANCEL", u"L.IMP_DTO_RGO", ftBCD},
    });
    return provider.where(u"L.SALDO > 0").keys({u"CBTEDET_ID"}).readOnly().build();
}

// The new due-date records the client builds: their shape, never a row.
std::shared_ptr<ProviderDecl> dueDateRecords()
{
    ProviderBuilder provider(u"qrCbteImputVencDet", Tables::CbteVencDet(), u"VD");
    clientColumns(provider, {
        {u"ITEM_ID", u"VD.CBTE_VENC_DET_ID", ftInteger},
        {u"CBTE_ID", u"NULL", ftInteger},
        {u"ART_ID", u"VD.ART_ID", ftInteger},
        {u"DESCRIPCION", u"NULL", ftString, 150},
        {u"FEC_INI", u"VD.FEC_INI", ftDate},
        {u"FEC_FIN", u"VD.FEC_FIN", ftDate},
        {u"DIAS_VENC", u"VD.DIAS_VENC", ftSmallint},
        {u"IMP_NETO", u"VD.IMP_NETO", ftBCD},
        {u"PORC_TASA", u"VD.PORC_TASA", ftBCD},
        {u"IMP_TASA", u"VD.IMP_TASA", ftBCD},
    });
    return provider.where(u"1 = 0").keys({u"ITEM_ID"}).readOnly().build();
}

// The issue date of the last payment imputed to a voucher: one pending
// approval or rejected paid nothing.
QString lastPaymentOf(const QString& voucher)
{
    return u"(SELECT MAX(PC.FEC_EMISION) FROM CBTE_IMPUT PI JOIN CBTES PC ON PC.CBTE_ID = PI.CBTE_APLIC_ID "
           "WHERE PI.CBTE_CANCEL_ID = %1 AND %2)"_qs.arg(voucher, LedgerQueries::CountsInBooksCondition(u"PC"_qs));
}
const QString LastPayment = lastPaymentOf(u"CBTES_SALDOS.CBTE_ID"_qs);

// A provider voucher of an agreement stands for a member's instalment, its
// associated voucher: the member who owes it, when and how the member paid
// it, and what is still owed. Null for a voucher associated with none.
const QString OwnInstalment = u"CBTES_SALDOS.CBTE_PARENT_ID <> CBTES_SALDOS.CBTE_ID"_qs;
QString ofInstalment(const QString& expression)
{
    return u"CASE WHEN %1 THEN %2 END"_qs.arg(OwnInstalment, expression);
}
const QString InstalmentOwner =
    u"(SELECT COALESCE(OC.RZ_SOC, OP.RZ_SOC) FROM CBTES O JOIN CBTE_DEF OD ON OD.CBTEDEF_ID = O.CBTEDEF_ID "
    "LEFT JOIN CLIENTES OCL ON OD.BZO_ID = 1 AND OCL.CLI_ID = O.ID LEFT JOIN PERSONAS OC ON OC.PER_ID = OCL.PER_ID "
    "LEFT JOIN PROVEEDORES OPV ON OD.BZO_ID = 2 AND OPV.PROV_ID = O.ID LEFT JOIN PERSONAS OP ON OP.PER_ID = OPV.PER_ID "
    "WHERE O.CBTE_ID = CBTES_SALDOS.CBTE_PARENT_ID)"_qs;
// The definition of the last live voucher that paid the instalment.
const QString InstalmentPaidBy =
    u"(SELECT MIN(FD.CBTE_DSCR) FROM CBTE_IMPUT FI JOIN CBTES FC ON FC.CBTE_ID = FI.CBTE_APLIC_ID "
    "JOIN CBTE_DEF FD ON FD.CBTEDEF_ID = FC.CBTEDEF_ID WHERE FI.CBTE_CANCEL_ID = CBTES_SALDOS.CBTE_PARENT_ID "
    "AND %2 AND FC.FEC_EMISION = %1)"_qs.arg(lastPaymentOf(u"CBTES_SALDOS.CBTE_PARENT_ID"_qs),
                                            LedgerQueries::CountsInBooksCondition(u"FC"_qs));
// The provider of the agreement the voucher, or else its associated voucher, was made through.
const QString AgreementProvider =
    u"(SELECT AP.RZ_SOC FROM CONVENIOS AC JOIN PROVEEDORES APV ON APV.PROV_ID = AC.ID "
    "JOIN PERSONAS AP ON AP.PER_ID = APV.PER_ID WHERE AC.BZO_ID = 2 AND AC.CONV_ID = COALESCE(CBTES_SALDOS.CONV_PROV_ID, "
    "(SELECT AO.CONV_PROV_ID FROM CBTES AO WHERE AO.CBTE_ID = CBTES_SALDOS.CBTE_PARENT_ID)))"_qs;

// The columns of a pending balance. The due date in force is the second
// once the first has passed at FECHA and a second exists; arrears start the
// day after it; paying after the first due date costs what the second asks
// above the balance.
void pendingBalanceColumns(ProviderBuilder& provider)
{
    provider.join(PastFirstDueDate).join(SecondDueSurcharge);
    const QString inForce = u"CASE WHEN VENCIDO.CBTE_ID IS NOT NULL AND CBTES_SALDOS.VENC2_FECHA IS NOT NULL "
                            "THEN CBTES_SALDOS.%1 ELSE CBTES_SALDOS.%2 END"_qs;
    const QString dueDate = inForce.arg(u"VENC2_FECHA"_qs, u"FEC_VENC"_qs);
    const QString arrears = inForce.arg(u"MORA_VENC2"_qs, u"MORA_VENC1"_qs);
    // The second due date asks a fixed amount above the voucher's; a part
    // paid since lowers the balance, not that amount, and a surcharge a live
    // receipt already paid is not asked again.
    const QString surchargeLeft =
        u"(CBTES_SALDOS.VENC2_IMPORTE - CBTES_SALDOS.IMPORTE - COALESCE((SELECT SUM(P.MONTO_DTO_RGO) "
        "FROM IMPUT_DTO_RGO P JOIN CBTES PR ON PR.CBTE_ID = P.CBTE_APLIC_ID WHERE P.CBTE_ID = CBTES_SALDOS.CBTE_ID "
        "AND P.ART_DTO_RGO_ID = 2 AND P.ART_CLASIF_ID = 10 AND PR.CBTE_EST_ID <> 0), 0))"_qs;
    const QString surcharge = u"CASE WHEN RECARGO.CBTE_ID IS NOT NULL AND %1 > 0 THEN %1 ELSE 0 END"_qs.arg(surchargeLeft);
    clientColumns(provider, {
        {u"CBTE_ID", u"CBTES_SALDOS.CBTE_ID", ftInteger},
        {u"CTA_ID", u"CBTES_SALDOS.CTA_ID", ftInteger},
        {u"CBTETIPO_ID", u"CBTES_SALDOS.CBTETIPO_ID", ftSmallint},
        {u"BZO_ID", u"CBTES_SALDOS.BZO_ID", ftSmallint},
        {u"ID", u"CBTES_SALDOS.ID", ftInteger},
        {u"CBTECLASIF_ID", u"CBTES_SALDOS.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_DSCR", u"CBTES_SALDOS.CBTE_DSCR", ftString, 50},
        {u"AFIP_CBTE_DSCR", u"NULL", ftString, 50},
        {u"CBTE_CLASIF", u"CBTES_SALDOS.CBTE_CLASIF", ftString, 50},
        {u"CBTE_PTOVTA", u"CBTES_SALDOS.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"CBTES_SALDOS.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"CBTES_SALDOS.CBTE_LETRA", ftString, 1},
        {u"CBTE_PARENT_ID", u"CBTES_SALDOS.CBTE_PARENT_ID", ftInteger},
        {u"CBTE_PARENT_DSCR", u"CBTES_SALDOS.CBTE_PARENT_DSCR", ftString, 50},
        {u"CBTE_PARENT_PTOVTA", u"CBTES_SALDOS.CBTE_PARENT_PTOVTA", ftSmallint},
        {u"CBTE_PARENT_NRO", u"CBTES_SALDOS.CBTE_PARENT_NRO", ftInteger},
        {u"CBTE_PARENT_LETRA", u"CBTES_SALDOS.CBTE_PARENT_LETRA", ftString, 1},
        {u"CBTE_PARENT_CLASIF", u"CBTES_SALDOS.CBTE_PARENT_CLASIF", ftString, 50},
        {u"CBTE_PARENT_CUOTAS", u"CBTES_SALDOS.CBTE_PARENT_CUOTAS", ftSmallint},
        {u"CBTE_PARENT_DEF_ID", u"CBTES_SALDOS.CBTE_PARENT_DEF_ID", ftSmallint},
        {u"CBTEREL_CLASIF_ID",
         u"CASE WHEN CBTES_SALDOS.CBTE_PARENT_ID <> CBTES_SALDOS.CBTE_ID THEN 2 ELSE NULL END", ftSmallint},
        {u"CBTEDEF_ID", u"CBTES_SALDOS.CBTEDEF_ID", ftSmallint},
        {u"CONV_PROV_ID", u"CBTES_SALDOS.CONV_PROV_ID", ftInteger},
        {u"FEC_EMISION", u"CBTES_SALDOS.FEC_EMISION", ftDate},
        {u"FEC_IMPUT", u"CBTES_SALDOS.FEC_IMPUT", ftDate},
        {u"FEC_VENC", u"CBTES_SALDOS.FEC_VENC", ftDate},
        {u"IMPORTE", u"CBTES_SALDOS.IMPORTE", ftBCD},
        {u"SALDO", u"CBTES_SALDOS.SALDO", ftBCD},
        {u"IMP_RGO", u"0", ftBCD},
        {u"IMP_DTO", u"0", ftBCD},
        {u"SALDO_FINAL", u"CBTES_SALDOS.SALDO", ftBCD},
        {u"MONTO_IMPUT", u"0", ftBCD},
        {u"MONTO_DR", u"0", ftBCD},
        {u"MONTO_DR_AUTOMATIC", u"0", ftBCD},
        {u"PORC_DR", u"0", ftBCD},
        {u"LN_CRED_ID", u"CBTES_SALDOS.LN_CRED_ID", ftSmallint},
        {u"CBTE_VENC_FECHA", dueDate, ftDate},
        {u"FEC_INI_MORA", arrears, ftDate},
        {u"IMP_RGO_VTO", surcharge, ftBCD},
        {u"APLICA_COMPENSATORIO", u"CBTES_SALDOS.APLICA_COMPENSATORIO", ftString, 1},
        {u"TASA_INT_ID", u"CBTES_SALDOS.TASA_INT_ID", ftInteger},
        {u"TASA_INT_VAR", u"CBTES_SALDOS.TASA_INT_VAR", ftString, 1},
        {u"PORC_INTERES", u"CBTES_SALDOS.PORC_INTERES", ftBCD},
        {u"PUNIT_TASA_ID", u"CBTES_SALDOS.PUNIT_TASA_ID", ftInteger},
        {u"PUNIT_TASA_VAR", u"CBTES_SALDOS.PUNIT_TASA_VAR", ftString, 1},
        {u"PUNIT_TASA_PORC", u"CBTES_SALDOS.PUNIT_TASA_PORC", ftBCD},
        {u"CUOTA_DTO", u"CBTES_SALDOS.CUOTA_DTO", ftSmallint},
        {u"APLIC_DTOS_LINEA", u"CBTES_SALDOS.APLIC_DTOS_LINEA", ftString, 1},
        {u"SAVE_NEW_VENC", u"'N'", ftString, 1},
        {u"VENC_FECHA", u"CAST(NULL AS DATE)", ftDate},
        {u"VENC_DIAS", u"NULL", ftSmallint},
        {u"VENC_IMP_NETO", u"0", ftBCD},
        {u"VENC_PORC_TASA", u"0", ftBCD},
        {u"VENC_IMP_TASA", u"0", ftBCD},
        {u"VENC_IMPORTE", u"0", ftBCD},
        {u"CBTE_PARENT_BZO_ID", u"(SELECT PD.BZO_ID FROM CBTE_DEF PD WHERE PD.CBTEDEF_ID = CBTES_SALDOS.CBTE_PARENT_DEF_ID)",
         ftSmallint},
        {u"CBTE_PARENT_TIPO_ID",
         u"(SELECT PD.CBTETIPO_ID FROM CBTE_DEF PD WHERE PD.CBTEDEF_ID = CBTES_SALDOS.CBTE_PARENT_DEF_ID)", ftSmallint},
        {u"FEC_PAGO", LastPayment, ftDate},
        {u"CUENTA", u"(SELECT CU.CUENTA FROM CUENTAS CU WHERE CU.CTA_ID = CBTES_SALDOS.CTA_ID)", ftString, 100},
        {u"RZ_SOC", u"CASE CBTES_SALDOS.BZO_ID WHEN 1 THEN (SELECT P.RZ_SOC FROM CLIENTES CL JOIN PERSONAS P "
                    "ON P.PER_ID = CL.PER_ID WHERE CL.CLI_ID = CBTES_SALDOS.ID) WHEN 2 THEN (SELECT P.RZ_SOC "
                    "FROM PROVEEDORES PV JOIN PERSONAS P ON P.PER_ID = PV.PER_ID WHERE PV.PROV_ID = CBTES_SALDOS.ID) END",
         ftString, 170},
        {u"CONV_DSCR", u"(SELECT MIN(CC.CONV_DSCR) FROM CLI_CONVENIOS CC WHERE CC.CONV_ID = CBTES_SALDOS.CONV_ID "
                       "AND CC.CLI_ID = CBTES_SALDOS.ID)", ftString, 100},
        // What a fiscal receipt reads: whether the voucher itemised VAT, and
        // that no receipt being entered has imputed it line by line yet.
        {u"DISCRIMINA_IVA", u"(SELECT C.DISCRIMINA_IVA FROM CBTES C WHERE C.CBTE_ID = CBTES_SALDOS.CBTE_ID)", ftString, 1},
        {u"CPDET", u"'S'", ftString, 1},
        // What a payment order withholds on: the bases of what is left to pay.
        {u"REGISTRO_FISCAL", u"(SELECT C.REGISTRO_FISCAL FROM CBTES C WHERE C.CBTE_ID = CBTES_SALDOS.CBTE_ID)", ftString,
         1},
        {u"BI_NETO", WithholdingBases::NetSql(u"CBTES_SALDOS.CBTE_ID"_qs, u"CBTES_SALDOS.IMPORTE"_qs,
                                              u"CBTES_SALDOS.SALDO"_qs), ftBCD},
        {u"BI_NETO_IMP_INT", WithholdingBases::NetWithInternalTaxesSql(u"CBTES_SALDOS.CBTE_ID"_qs,
                                                                       u"CBTES_SALDOS.IMPORTE"_qs,
                                                                       u"CBTES_SALDOS.SALDO"_qs), ftBCD},
        {u"BI_IVA", WithholdingBases::VatSql(u"CBTES_SALDOS.CBTE_ID"_qs, u"CBTES_SALDOS.IMPORTE"_qs,
                                             u"CBTES_SALDOS.SALDO"_qs), ftBCD},
        {u"CBTE_EST_ID", u"CBTES_SALDOS.CBTE_EST_ID", ftSmallint},
        {u"CBTE_ESTADO", u"(SELECT ES.CBTE_ESTADO FROM CBTE_ESTADOS ES WHERE ES.CBTE_EST_ID = CBTES_SALDOS.CBTE_EST_ID)",
         ftString, 30},
        {u"COD_EXT_CBTE", u"(SELECT EX.NRO_CBTE FROM CBTES EX WHERE EX.CBTE_ID = CBTES_SALDOS.CBTE_ID)", ftString, 30},
        {u"CBTE_PARENT_NRO_SOLIC", u"CASE WHEN CBTES_SALDOS.CBTE_PARENT_ID <> CBTES_SALDOS.CBTE_ID "
                                   "THEN CAST(CBTES_SALDOS.CBTE_PARENT_NRO AS VARCHAR(20)) END", ftString, 20},
        // A fixed-term interest without compensatory interest is paid only once its certificate is due.
        {u"CBTE_PARENT_VENC", u"(SELECT PV.FEC_VENC FROM CBTES PV WHERE PV.CBTE_ID = CBTES_SALDOS.CBTE_PARENT_ID)", ftDate},
        // What a provider liquidation shows of the member behind each voucher
        // and charges late interest from.
        {u"ORG_RZ_SOC", ofInstalment(InstalmentOwner), ftString, 170},
        {u"CBTE_PARENT_CONV_PROV", AgreementProvider, ftString, 170},
        {u"CUOTA_FEC_PAGO", InstalmentPaymentDateSql(), ftDate},
        {u"CUOTA_SALDO", ofInstalment(u"(SELECT QS.SALDO FROM CBTES QS WHERE QS.CBTE_ID = CBTES_SALDOS.CBTE_PARENT_ID)"_qs),
         ftBCD},
        {u"CUOTA_FORMA_PAGO", ofInstalment(InstalmentPaidBy), ftString, 50},
    });
    // The receipts, payment orders and liquidations show these columns under their labels.
    const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"CBTE_CLASIF", u"Clasificación"},     {u"FEC_EMISION", u"Fec. Emisión"},
        {u"FEC_IMPUT", u"Fec. Imput."},         {u"FEC_VENC", u"Fec. Venc."},
        {u"IMPORTE", u"Importe"},               {u"SALDO", u"Saldo Neto"},
        {u"IMP_RGO", u"Recargo"},               {u"IMP_DTO", u"Descuento"},
        {u"SALDO_FINAL", u"Saldo Final"},       {u"MONTO_IMPUT", u"Monto Imput."},
        {u"CBTE_VENC_FECHA", u"Fec. Venc. Vigente"}, {u"FEC_INI_MORA", u"Fec. Ini. Mora"},
        {u"CUOTA_DTO", u"Nro. Cuota Dto."},     {u"SAVE_NEW_VENC", u"Gen. Nuevo Venc."},
        {u"CUENTA", u"Cuenta"},                 {u"RZ_SOC", u"Razón Social"},
        {u"CONV_DSCR", u"Convenio"},            {u"CBTE_ESTADO", u"Estado"},
    };
    for (const auto& [name, caption] : labels)
        provider.label(name, caption);
}

// One row per owed voucher or instalment of an entity.
std::shared_ptr<ProviderDecl> pendingBalances()
{
    ProviderBuilder provider(u"prCbteSaldos", Tables::CbtesPendientes(), u"CBTES_SALDOS");
    pendingBalanceColumns(provider);
    provider.detail(u"qrCbteImputDet", balanceLines(), {u"CBTE_ID"}, {u"CBTE_ID"})
        .detail(u"qrCbteImputVencDet", dueDateRecords(), {u"CBTE_ID"}, {u"CBTE_ID"})
        .where(PendingBalance)
        .param(u"BZO_ID")
        .param(u"ID")
        .param(u"PRC_ID")
        .param(u"FECHA", ftDate)
        .param(u"FEC_FIELD")
        .param(u"PERIODO", ftDate)
        .param(u"SIGNO", ftString)
        .param(u"CALC_RGO_VTO")
        .param(u"CTA_ID")
        .param(u"CONV_ID")
        .param(u"QTN_FILTER_ID");
    return provider.keys({u"CBTE_PARENT_ID", u"CBTE_NRO", u"CBTE_ID"}).readOnly().build();
}

// The working list of a customer liquidation: the balances' shape, never a
// row, and the agreement each row was loaded for.
std::shared_ptr<ProviderDecl> liquidationBalancesShape()
{
    ProviderBuilder provider(u"prCbteSaldosAux", Tables::CbtesPendientes(), u"CBTES_SALDOS");
    pendingBalanceColumns(provider);
    // Texts the client copies from the balances it loads, and its own.
    provider.clientOnly(u"CONV_CLI_ID", u"CBTES_SALDOS.CONV_ID", ftInteger)
        .clientOnly(u"CbteDscr", u"CAST(NULL AS VARCHAR(150))", ftString, 150)
        .clientOnly(u"CbteParentDscr", u"CAST(NULL AS VARCHAR(150))", ftString, 150)
        .clientOnly(u"CbteStr", u"CAST(NULL AS VARCHAR(110))", ftString, 110)
        .param(u"FECHA", ftDate)
        .param(u"CALC_RGO_VTO");
    return provider.where(u"1 = 0").keys({u"CBTE_ID"}).readOnly().build();
}

// The lines of a favour voucher with what each has left to apply.
std::shared_ptr<ProviderDecl> favourLines()
{
    ProviderBuilder provider(u"qrCbteSaldosImputDet", Tables::CbteDet(), u"FL");
    clientColumns(provider, {
        {u"CBTEDET_ID", u"FL.CBTEDET_ID", ftInteger},
        {u"CBTE_ID", u"FL.CBTE_ID", ftInteger},
        {u"ART_ID", u"FL.ART_ID", ftInteger},
        {u"COD_ART", u"FL.COD_ART", ftString, 15},
        {u"DESCRIPCION", u"FL.DESCRIPCION", ftString, 150},
        {u"CANT", u"FL.CANT", ftBCD},
        {u"IMPORTE", u"FL.IMPORTE", ftBCD},
        {u"SALDO", u"FL.SALDO", ftBCD},
        {u"PORC_DTO_RGO", u"COALESCE(FL.PORC_DTO_RGO, 0)", ftBCD},
        {u"IMP_DTO_RGO", u"COALESCE(FL.IMP_DTO_RGO, 0)", ftBCD},
        {u"IMP_IMPUT", u"0", ftBCD},
    });
    return provider.where(u"FL.SALDO > 0").keys({u"CBTEDET_ID"}).readOnly().build();
}

// The live vouchers in an entity's favour (of the sign asked, a credit for
// a client) with a balance left to apply. The caller narrows them by entity,
// due date and account (its type, its key) with conditions on VW_CBTES and
// CUENTAS.
std::shared_ptr<ProviderDecl> favourBalances()
{
    ProviderBuilder provider(u"prCbteSaldosImput", Tables::Cbtes(), u"VW_CBTES");
    provider.join(u"JOIN CBTE_DEF CD ON CD.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
                  "JOIN CBTE_TIPOS CT ON CT.CBTETIPO_ID = CD.CBTETIPO_ID "
                  "JOIN CBTES_CLASIF CK ON CK.CBTECLASIF_ID = CD.CBTECLASIF_ID "
                  "LEFT JOIN CUENTAS CUENTAS ON CUENTAS.CTA_ID = VW_CBTES.CTA_ID");
    clientColumns(provider, {
        {u"CBTE_ID", u"VW_CBTES.CBTE_ID", ftInteger},
        {u"CTA_ID", u"CUENTAS.CTA_ID", ftInteger},
        {u"CTA_TIPO_ID", u"CUENTAS.CTA_TIPO_ID", ftSmallint},
        {u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint},
        {u"BZO_ID", u"CD.BZO_ID", ftSmallint},
        {u"ID", u"VW_CBTES.ID", ftInteger},
        {u"CBTETIPO_ID", u"CD.CBTETIPO_ID", ftSmallint},
        {u"CBTECLASIF_ID", u"CD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_DSCR", u"CD.CBTE_DSCR", ftString, 50},
        {u"CBTE_CLASIF", u"CK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1},
        {u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate},
        {u"FEC_VENC", u"VW_CBTES.FEC_VENC", ftDate},
        {u"IMPORTE", u"VW_CBTES.IMPORTE", ftBCD},
        {u"SALDO", u"VW_CBTES.SALDO", ftBCD},
        {u"MONTO_IMPUT", u"0", ftBCD},
        {u"LN_CRED_ID", u"VW_CBTES.LN_CRED_ID", ftSmallint},
        {u"FEC_IMPUT", u"VW_CBTES.FEC_IMPUT", ftDate},
        {u"CBTE_ESTADO", u"(SELECT ES.CBTE_ESTADO FROM CBTE_ESTADOS ES WHERE ES.CBTE_EST_ID = VW_CBTES.CBTE_EST_ID)",
         ftString, 30},
    });
    // The payment order and the receipts show these columns under their labels.
    const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"FEC_EMISION", u"Fec. Emisión"}, {u"FEC_IMPUT", u"Fec. Imput."},   {u"FEC_VENC", u"Fec. Venc."},
        {u"IMPORTE", u"Importe"},          {u"SALDO", u"Saldo"},             {u"MONTO_IMPUT", u"Monto Imput."},
        {u"CBTE_ESTADO", u"Estado"},
    };
    for (const auto& [name, caption] : labels)
        provider.label(name, caption);
    provider.detail(u"qrCbteSaldosImputDet", favourLines(), {u"CBTE_ID"}, {u"CBTE_ID"})
        .where(u"CD.BZO_ID = :BZO_ID AND %2 AND VW_CBTES.SALDO > 0 AND %1"_qs.arg(
            SignoMatches(u"CT.SIGNO"), ImputableVoucherCondition(u"VW_CBTES.CBTE_ID"_qs)))
        .param(u"BZO_ID")
        .param(u"PRC_ID")
        .param(u"PRCSEC_ID")
        .param(u"SIGNO", ftString);
    return provider.keys({u"CBTE_ID"}).readOnly().build();
}

// The concept articles a process charges with, each with its class.
std::shared_ptr<ProviderDecl> processConcepts()
{
    ProviderBuilder provider(u"prArtCptos", Tables::PrcCptos(), u"PRC_CPTOS");
    provider.join(u"JOIN ARTICULOS A ON A.ART_ID = PRC_CPTOS.ART_ID");
    clientColumns(provider, {
        {u"ART_ID", u"PRC_CPTOS.ART_ID", ftInteger},
        {u"COD_ART", u"A.COD_ART", ftString, 15},
        {u"DESCRIPCION", u"A.DESCRIPCION", ftString, 150},
        {u"ART_CLASIF_ID", u"A.ART_CLASIF_ID", ftSmallint},
    });
    return provider.where(u"PRC_CPTOS.PRC_ID = :PRC_ID")
        .param(u"PRC_ID")
        .param(u"PRCSEC_ID")
        .keys({u"ART_ID"})
        .readOnly()
        .build();
}

// The articles of a credit line in the order a payment covers them, with
// the largest discount each allows.
std::shared_ptr<ProviderDecl> lineArticles()
{
    ProviderBuilder provider(u"prArtLinea", Tables::LineaArt(), u"LINEA_ART");
    provider.join(u"JOIN ARTICULOS A ON A.ART_ID = LINEA_ART.ART_ID");
    clientColumns(provider, {
        {u"LN_ART_ID", u"LINEA_ART.LN_ART_ID", ftInteger},
        {u"LN_CRED_ID", u"LINEA_ART.LN_CRED_ID", ftInteger},
        {u"ART_ID", u"LINEA_ART.ART_ID", ftInteger},
        {u"COD_ART", u"A.COD_ART", ftString, 15},
        {u"DESCRIPCION", u"A.DESCRIPCION", ftString, 150},
        {u"ART_CLASIF_ID", u"A.ART_CLASIF_ID", ftSmallint},
        {u"ART_ACCION_ID", u"LINEA_ART.ART_ACCION_ID", ftInteger},
        {u"NRO_ORDEN", u"LINEA_ART.NRO_ORDEN", ftInteger},
        {u"CBTEDEF_ID", u"LINEA_ART.CBTEDEF_ID", ftSmallint},
        {u"PORC_MAX_DTO", u"COALESCE(LINEA_ART.PORC_MAX_DTO, 0)", ftBCD},
    });
    return provider.where(u"LINEA_ART.ENABLED = 'S'").keys({u"LN_ART_ID"}).readOnly().build();
}

// The periods of a rate table that overlap FEC_DESDE..FEC_HASTA, by start;
// the period still in force has no end.
std::shared_ptr<ProviderDecl> ratePeriods()
{
    return ProviderBuilder(u"prTasasPeriodo", Tables::TasasIntDet(), u"TASAS_INT_DET")
        .takeAll()
        .where(u"TASAS_INT_DET.TASAS_INT_ID = :TASA_INT_ID AND TASAS_INT_DET.FEC_INI <= :FEC_HASTA "
               "AND (TASAS_INT_DET.FEC_FIN IS NULL OR TASAS_INT_DET.FEC_FIN >= :FEC_DESDE)")
        .param(u"TASA_INT_ID")
        .param(u"FEC_DESDE", ftDate)
        .param(u"FEC_HASTA", ftDate)
        .keys({u"FEC_INI", u"TASAS_INT_DET_ID"})
        .readOnly()
        .build();
}

// The live payments imputed to the instalments of a principal voucher, with
// the paying voucher and the instalment paid.
std::shared_ptr<ProviderDecl> instalmentPayments()
{
    ProviderBuilder provider(u"prCbteImputCuotas", Tables::CbteImput(), u"I");
    provider.join(u"JOIN CBTES C ON C.CBTE_ID = I.CBTE_APLIC_ID "
                  "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                  "JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
                  "JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID "
                  "JOIN CBTES Q ON Q.CBTE_ID = I.CBTE_CANCEL_ID "
                  "JOIN CBTE_DEF QD ON QD.CBTEDEF_ID = Q.CBTEDEF_ID "
                  "JOIN CBTES_CLASIF QK ON QK.CBTECLASIF_ID = QD.CBTECLASIF_ID");
    clientColumns(provider, {
        {u"CBTEIMPUT_ID", u"I.CBTEIMPUT_ID", ftInteger},
        {u"SALDO", u"I.SALDO", ftBCD},
        {u"IMP_RGO", u"I.IMP_RGO", ftBCD},
        {u"IMP_DTO", u"I.IMP_DTO", ftBCD},
        {u"MONTO_IMPUT", u"I.MONTO_IMPUT", ftBCD},
        {u"CBTE_ID", u"C.CBTE_ID", ftInteger},
        {u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint},
        {u"BZO_ID", u"D.BZO_ID", ftSmallint},
        {u"CBTETIPO_ID", u"D.CBTETIPO_ID", ftSmallint},
        {u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50},
        {u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50},
        {u"FEC_EMISION", u"C.FEC_EMISION", ftDate},
        {u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"C.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1},
        {u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint},
        {u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 50},
        {u"CBTE_CANCEL_CBTE_DSCR", u"QD.CBTE_DSCR", ftString, 50},
        {u"CBTE_CANCEL_CBTE_CLASIF", u"QK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_CANCEL_FEC_VENC", u"Q.FEC_VENC", ftDate},
        {u"CBTE_CANCEL_CBTE_PTOVTA", u"Q.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_CANCEL_CBTE_NRO", u"Q.CBTE_NRO", ftInteger},
        {u"CBTE_CANCEL_CBTE_LETRA", u"Q.CBTE_LETRA", ftString, 1},
    });
    return provider
        .where(u"C.CBTE_EST_ID <> 0 AND I.CBTE_CANCEL_ID IN (SELECT R.CBTE_ID FROM CBTE_CBTE R "
               "WHERE R.CBTE_REL_ID = :CBTE_ID AND R.CBTEREL_CLASIF_ID = 2)")
        .param(u"CBTE_ID")
        .keys({u"FEC_EMISION", u"CBTEIMPUT_ID"})
        .readOnly()
        .build();
}

} // namespace BalanceProvidersDetail

using namespace BalanceProvidersDetail;

QList<std::shared_ptr<const ProviderDecl>> BalanceProviders()
{
    return {pendingBalances(), favourBalances(), processConcepts(), lineArticles(), ratePeriods(),
            liquidationBalancesShape()};
}

QString InstalmentPaymentDateSql()
{
    using namespace BalanceProvidersDetail;
    return ofInstalment(lastPaymentOf(u"CBTES_SALDOS.CBTE_PARENT_ID"_qs));
}

QList<std::shared_ptr<const ProviderDecl>> InstalmentPaymentProviders() { return {instalmentPayments()}; }
