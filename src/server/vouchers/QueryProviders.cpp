#include "server/vouchers/QueryProviders.h"

#include "common/Exceptions.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/Session.h"
#include "server/core/BzoPropsSchema.h"
#include "server/core/UserAdminRules.h"
#include "server/credit/FixedTermProviders.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/BalanceProviders.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/VouchersSchema.h"

#include <initializer_list>

namespace QueryProvidersDetail {

struct QueryColumn
{
    QStringView name;
    QStringView expression;
    TFieldType type;
    int size = 0;
};

ProviderBuilder& computedColumns(ProviderBuilder& provider, std::initializer_list<QueryColumn> columns)
{
    for (const QueryColumn& column : columns)
        provider.computed(column.name, column.expression, column.type, column.size);
    return provider;
}

// A voucher's definition, class and type under the aliases prefix + "D",
// "K" and "T".
QString definitionJoins(const QString& voucher, const QString& prefix, const QString& kind = u"JOIN"_qs)
{
    return u"%3 CBTE_DEF %2D ON %2D.CBTEDEF_ID = %1.CBTEDEF_ID "
           "%3 CBTES_CLASIF %2K ON %2K.CBTECLASIF_ID = %2D.CBTECLASIF_ID "
           "%3 CBTE_TIPOS %2T ON %2T.CBTETIPO_ID = %2D.CBTETIPO_ID"_qs.arg(voucher, prefix, kind);
}

// The principal voucher P of voucher C (a quota) by the requested relation
// class: the voucher C's relation row names.
QString parentJoin()
{
    return u"LEFT JOIN CBTES P ON P.CBTE_ID = (SELECT MIN(PR.CBTE_REL_ID) FROM CBTE_CBTE PR "
           "WHERE PR.CBTE_ID = C.CBTE_ID AND PR.CBTEREL_CLASIF_ID = :CBTEREL_CLASIF_ID) "_qs
           + definitionJoins(u"P"_qs, u"P"_qs, u"LEFT JOIN"_qs);
}

// What an imputation under alias I records: the voucher that recorded it,
// the one applied and the one cancelled, and its amounts.
ProviderBuilder& imputationColumns(ProviderBuilder& provider)
{
    return computedColumns(provider, {
        {u"CBTEIMPUT_ID", u"I.CBTEIMPUT_ID", ftInteger},
        {u"CBTEIMPUT_CBTE_ID", u"I.CBTE_ID", ftInteger},
        {u"CBTE_APLIC_ID", u"I.CBTE_APLIC_ID", ftInteger},
        {u"CBTE_CANCEL_ID", u"I.CBTE_CANCEL_ID", ftInteger},
        {u"SALDO", u"I.SALDO", ftBCD},
        {u"IMP_RGO", u"I.IMP_RGO", ftBCD},
        {u"IMP_DTO", u"I.IMP_DTO", ftBCD},
        {u"MONTO_IMPUT", u"I.MONTO_IMPUT", ftBCD},
    });
}

// The principal voucher of parentJoin.
ProviderBuilder& parentColumns(ProviderBuilder& provider)
{
    return computedColumns(provider, {
        {u"CBTE_PARENT_ID", u"P.CBTE_ID", ftInteger},
        {u"CBTE_PARENT_DSCR", u"PD.CBTE_DSCR", ftString, 50},
        {u"CBTE_PARENT_CLASIF", u"PK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_PARENT_PTOVTA", u"P.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_PARENT_NRO", u"P.CBTE_NRO", ftInteger},
        {u"CBTE_PARENT_LETRA", u"P.CBTE_LETRA", ftString, 1},
        {u"CBTE_PARENT_CUOTAS", u"P.CUOTAS", ftSmallint},
    });
}

// The voucher an imputation applied, under alias A with its definition joins.
ProviderBuilder& appliedColumns(ProviderBuilder& provider)
{
    return computedColumns(provider, {
        {u"CBTE_APLIC_CBTE_ID", u"A.CBTE_ID", ftInteger},
        {u"CBTE_APLIC_CBTEDEF_ID", u"A.CBTEDEF_ID", ftSmallint},
        {u"CBTE_APLIC_CBTETIPO_ID", u"AD.CBTETIPO_ID", ftSmallint},
        {u"CBTE_APLIC_DSCR", u"AD.CBTE_DSCR", ftString, 50},
        {u"CBTE_APLIC_CLASIF", u"AK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_APLIC_NRO", u"A.CBTE_NRO", ftInteger},
        {u"CBTE_APLIC_FEC_EMISION", u"A.FEC_EMISION", ftDate},
        {u"CBTE_APLIC_PTOVTA", u"A.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_APLIC_LETRA", u"A.CBTE_LETRA", ftString, 1},
    });
}

// An imputation counts while neither the voucher that pays it nor the one
// that records it (a reversal) is annulled.
const QString LiveImputation = u"NOT EXISTS (SELECT 1 FROM CBTES LA WHERE LA.CBTE_ID IN (%1.CBTE_ID, %1.CBTE_APLIC_ID) "
                               "AND LA.CBTE_EST_ID = 0)"_qs;

// The live reversals that name the voucher under the alias Voucher.
QString reversalsOf(const QString& Voucher)
{
    return u"FROM CBTE_IMPUT RI JOIN CBTES RV ON RV.CBTE_ID = RI.CBTE_ID WHERE RI.CBTE_CANCEL_ID = "
           "%1.CBTE_ID AND RI.CBTE_ID <> RI.CBTE_APLIC_ID AND RV.CBTEDEF_ID = %2 AND "_qs.arg(Voucher)
               .arg(ReversalCbteDefID)
           + LiveImputation.arg(u"RI"_qs);
}

// The entity's vouchers of its kind issued in the period. A reversal is not
// owed on its own: it reopens the voucher it names, under which it shows.
const QString EntityVouchersOfPeriod = u"CD.BZO_ID = :BZO_ID AND C.ID = :ID AND C.CBTEDEF_ID <> "_qs
                                       + QString::number(ReversalCbteDefID) + u" "
                                       "AND C.FEC_EMISION >= :FEC_INI AND C.FEC_EMISION <= :FEC_FIN"_qs;

// Those that raise what the entity owes.
const QString EntityVouchersInPeriod = EntityVouchersOfPeriod + u" AND CT.SIGNO = 1"_qs;

// What the mutual owes a member on his fixed-term accounts is no debt of
// his: his current account leaves it to the certificates' own statement.
QString offFixedTermAccounts()
{
    return u"NOT EXISTS (SELECT 1 FROM CUENTAS FA WHERE FA.CTA_ID = C.CTA_ID AND FA.CTA_TIPO_ID = %1)"_qs.arg(
        FixedTermAccountType);
}

// The same for a statement that adds up what is owed: a loan owes through
// its instalments, which it heads; its own row would count the debt twice.
QString EntityVouchersOwedOnTheirOwn()
{
    return EntityVouchersInPeriod + u" AND "_qs + CountsAsOwnDebtCondition(u"C"_qs) + u" AND "_qs
           + offFixedTermAccounts();
}

// The voucher types that pay others: their amounts show under the vouchers
// they paid, never as rows of their own.
constexpr int ReceiptType = 4;
constexpr int PaymentOrderType = 7;

// The vouchers of an entity's current account: what it is owed on its own
// and, for a provider, whose account is net, his credit notes, which lower
// it. A client's vouchers in his favour are listed apart, beside his account.
QString CurrentAccountVouchers()
{
    return EntityVouchersOfPeriod
           + u" AND (CT.SIGNO = 1 OR (CD.BZO_ID = %1 AND CT.SIGNO = -1 AND CD.CBTETIPO_ID NOT IN (%2, %3))) AND "_qs.arg(
               QString::number(BusinessObject::Provider), QString::number(ReceiptType), QString::number(PaymentOrderType))
           + CountsAsOwnDebtCondition(u"C"_qs) + u" AND "_qs + offFixedTermAccounts();
}

void entityPeriodParams(ProviderBuilder& provider)
{
    provider.param(u"CBTEREL_CLASIF_ID", ftSmallint)
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate);
}

// One row per voucher of the entity with its first imputation, and one more
// per further imputation; a voucher nothing cancelled has one row with empty
// imputation columns. A voucher's rows come together, its imputations in
// the order of their dates. An imputation recorded by a voucher other than
// the one paying (a reversal) carries that voucher as CBTE_REVER_*.
std::shared_ptr<ProviderDecl> currentAccountImputations()
{
    ProviderBuilder provider(u"prCtaCteCbteImput", Tables::Cbtes(), u"C");
    provider.join(definitionJoins(u"C"_qs, u"C"_qs))
        .join(u"LEFT JOIN CBTE_IMPUT I ON I.CBTE_CANCEL_ID = C.CBTE_ID AND "_qs + LiveImputation.arg(u"I"_qs))
        .join(u"LEFT JOIN CBTES A ON A.CBTE_ID = I.CBTE_APLIC_ID "_qs
              + definitionJoins(u"A"_qs, u"A"_qs, u"LEFT JOIN"_qs))
        .join(u"LEFT JOIN CBTES R ON R.CBTE_ID = I.CBTE_ID AND I.CBTE_ID <> I.CBTE_APLIC_ID "_qs
              + definitionJoins(u"R"_qs, u"R"_qs, u"LEFT JOIN"_qs))
        .join(parentJoin());
    // The keys lead, in the order the rows come: a voucher's rows together,
    // its imputations in the order of their dates.
    computedColumns(provider, {
        {u"FEC_EMISION", u"C.FEC_EMISION", ftDate},
        {u"CBTE_ID", u"C.CBTE_ID", ftInteger},
        {u"IMPUT_FEC_EMISION", u"I.FEC_EMISION", ftDate},
    });
    imputationColumns(provider);
    computedColumns(provider, {
        {u"BZO_ID", u"CD.BZO_ID", ftSmallint},
        {u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint},
        {u"CBTETIPO_ID", u"CD.CBTETIPO_ID", ftSmallint},
        {u"CBTE_DSCR", u"CD.CBTE_DSCR", ftString, 50},
        {u"CBTE_CLASIF", u"CK.CBTE_CLASIF", ftString, 50},
        {u"FEC_VENC", u"C.FEC_VENC", ftDate},
        {u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"C.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1},
        {u"IMPORTE", u"C.IMPORTE", ftBCD},
        {u"CBTECANCEL_SALDO", u"C.SALDO", ftBCD},
    });
    parentColumns(provider);
    appliedColumns(provider);
    computedColumns(provider, {
        {u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint},
        {u"CBTECLASIF_ID", u"CD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_APLIC_CBTECLASIF_ID", u"AD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_REVER_CBTE_ID", u"R.CBTE_ID", ftInteger},
        {u"CBTE_REVER_CBTEDEF_ID", u"R.CBTEDEF_ID", ftSmallint},
        {u"CBTE_REVER_CBTETIPO_ID", u"RD.CBTETIPO_ID", ftSmallint},
        {u"CBTE_REVER_CBTECLASIF_ID", u"RD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_REVER_DSCR", u"RD.CBTE_DSCR", ftString, 50},
        {u"CBTE_REVER_CLASIF", u"RK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_REVER_NRO", u"R.CBTE_NRO", ftInteger},
        {u"CBTE_REVER_PTOVTA", u"R.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_REVER_LETRA", u"R.CBTE_LETRA", ftString, 1},
        {u"CBTE_REVER_FEC_EMISION", u"R.FEC_EMISION", ftDate},
        {u"CBTE_APLIC_CBTE_EST_ID", u"A.CBTE_EST_ID", ftSmallint},
        {u"CBTE_REVER_CBTE_EST_ID", u"R.CBTE_EST_ID", ftSmallint},
        {u"SIGNO", u"CT.SIGNO", ftSmallint},
    });
    provider.where(CurrentAccountVouchers());
    entityPeriodParams(provider);
    return provider.keys({u"FEC_EMISION", u"CBTE_ID", u"IMPUT_FEC_EMISION", u"CBTEIMPUT_ID"}).readOnly().build();
}

// The instalments a voucher paid, a row per line of each (capital, service
// rate, expenses) with what was paid of it and what it still owed.
std::shared_ptr<ProviderDecl> instalmentsPaid()
{
    ProviderBuilder provider(u"prCbteCuotas", Tables::CbteImputDet(), u"ID_");
    provider.join(u"JOIN CBTE_IMPUT I ON I.CBTEIMPUT_ID = ID_.CBTEIMPUT_ID "
                  "JOIN CBTES Q ON Q.CBTE_ID = I.CBTE_CANCEL_ID "
                  "JOIN CBTE_DET L ON L.CBTEDET_ID = ID_.CBTEDET_ID "
                  "LEFT JOIN CBTES PL ON PL.CBTE_ID = I.CBTE_PARENT_ID");
    const auto lineOfClass = [](int artClass) {
        return u"(CASE WHEN L.ART_CLASIF_ID = %1 THEN ID_.MONTO_IMPUT ELSE 0 END)"_qs.arg(artClass);
    };
    computedColumns(provider, {
        {u"CBTEIMPUTDET_ID", u"ID_.CBTEIMPUTDET_ID", ftInteger},
        {u"CBTEIMPUT_ID", u"I.CBTEIMPUT_ID", ftInteger},
        {u"CBTE_CANCEL_ID", u"I.CBTE_ID", ftInteger},
        {u"CBTE_ID", u"Q.CBTE_ID", ftInteger},
        {u"CBTE_PARENT_ID", u"I.CBTE_PARENT_ID", ftInteger},
        {u"NRO_CUOTA", u"(SELECT MIN(CQ.NRO_CUOTA) FROM CBTE_CUOTA CQ WHERE CQ.CBTE_ID = I.CBTE_PARENT_ID "
                       "AND CQ.FEC_VENC = Q.FEC_VENC)", ftSmallint},
        {u"FEC_VENC", u"Q.FEC_VENC", ftDate},
        {u"CBTEDET_ID", u"ID_.CBTEDET_ID", ftInteger},
        {u"ART_ID", u"ID_.ART_ID", ftInteger},
        {u"DESCRIPCION", u"L.DESCRIPCION", ftString, 150},
        {u"CAPITAL", lineOfClass(1), ftBCD},
        {u"INTERES", lineOfClass(2), ftBCD},
        {u"GASTOS", lineOfClass(3), ftBCD},
        {u"IMP_DTO", u"COALESCE(ID_.MONTO_DTO, 0)", ftBCD},
        {u"IMP_RGO", u"COALESCE(I.IMP_RGO, 0)", ftBCD},
        {u"SALDO", u"ID_.SALDO", ftBCD},
        {u"MONTO_IMPUT", u"ID_.MONTO_IMPUT", ftBCD},
        {u"SALDO_DIF", u"COALESCE(ID_.SALDO, 0) - ID_.MONTO_IMPUT", ftBCD},
        {u"PORC_INTERES", u"PL.PORC_INTERES", ftBCD},
    });
    return provider.where(u"I.CBTE_ID = :CBTE_CANCEL_ID")
        .param(u"CBTE_CANCEL_ID")
        .keys({u"CBTEIMPUTDET_ID"})
        .readOnly()
        .build();
}

// The current-account table the client builds: its shape, never a row.
std::shared_ptr<ProviderDecl> currentAccountShape()
{
    ProviderBuilder provider(u"prCbteSaldosAux", Tables::Cbtes(), u"CBTES");
    const QueryColumn columns[] = {
        {u"CBTESALDOSAUX_ID", u"CBTES.CBTE_ID", ftInteger},
        {u"CBTE_TIPO_AUX", u"0", ftSmallint},
        {u"CBTEIMPUT_CBTE_ID", u"NULL", ftInteger},
        {u"CBTE_DSCR", u"NULL", ftString, 120},
        {u"CBTE_CLASIF", u"NULL", ftString, 120},
        {u"BZO_ID", u"NULL", ftSmallint},
        {u"CBTE_ID", u"NULL", ftInteger},
        {u"CBTETIPO_ID", u"NULL", ftSmallint},
        {u"CBTE_PTOVTA", u"NULL", ftSmallint},
        {u"CBTE_NRO", u"NULL", ftInteger},
        {u"CBTE_LETRA", u"NULL", ftString, 1},
        {u"FEC_EMISION", u"CAST(NULL AS DATE)", ftDate},
        {u"FEC_IMPUT", u"CAST(NULL AS DATE)", ftDate},
        {u"FEC_VENC", u"CAST(NULL AS DATE)", ftDate},
        {u"IMPORTE", u"0", ftBCD},
        {u"CBTE_PARENT_ID", u"NULL", ftInteger},
        {u"CBTE_PARENT_DSCR", u"NULL", ftString, 120},
        {u"CBTE_PARENT_CLASIF", u"NULL", ftString, 120},
        {u"CBTE_PARENT_PTOVTA", u"NULL", ftSmallint},
        {u"CBTE_PARENT_NRO", u"NULL", ftInteger},
        {u"CBTE_PARENT_LETRA", u"NULL", ftString, 1},
        {u"CBTE_PARENT_CUOTAS", u"NULL", ftSmallint},
        {u"PORC_DR", u"0", ftBCD},
        {u"MONTO_DR", u"0", ftBCD},
        {u"IMP_RGO", u"0", ftBCD},
        {u"IMP_DTO", u"0", ftBCD},
        {u"DEBITO", u"0", ftBCD},
        {u"CREDITO", u"0", ftBCD},
        {u"CBTE_CANCEL_ID", u"NULL", ftInteger},
        {u"SALDO_CBTE", u"0", ftBCD},
        {u"SALDO_ACUM", u"0", ftBCD},
        {u"SALDO", u"0", ftBCD},
        {u"CBTE_EST_ID", u"NULL", ftSmallint},
        {u"CTAMOV_EST_ID", u"NULL", ftSmallint},
        {u"CBTEDEF_ID", u"NULL", ftSmallint},
        {u"CBTECLASIF_ID", u"NULL", ftSmallint},
        {u"SELEC", u"NULL", ftString, 1},
        {u"TIENE_IMPUT", u"NULL", ftString, 1},
        // What a bank debit note shows of a client's vouchers and their receipts.
        {u"ENT_ID", u"NULL", ftInteger},
        {u"CUOTAS", u"NULL", ftSmallint},
        {u"FEC_PAGO", u"CAST(NULL AS DATE)", ftDate},
        {u"CONV_CLI_ID", u"NULL", ftInteger},
        {u"CONV_CLI", u"NULL", ftString, 100},
        {u"CBTE_PARENT_FEC_EMISION", u"CAST(NULL AS DATE)", ftDate},
    };
    for (const QueryColumn& column : columns)
        provider.clientOnly(column.name, column.expression, column.type, column.size);
    return provider.where(u"1 = 0").keys({u"CBTESALDOSAUX_ID"}).readOnly().build();
}

// A client's vouchers with their payment, reversals and principal voucher.
std::shared_ptr<ProviderDecl> clientStatementDetail()
{
    ProviderBuilder provider(u"prCliCtaCteDet", Tables::Cbtes(), u"C");
    provider.join(definitionJoins(u"C"_qs, u"C"_qs))
        .join(u"JOIN CBTE_ESTADOS CE ON CE.CBTE_EST_ID = C.CBTE_EST_ID "
              "LEFT JOIN CBTE_GRUPOS CG ON CG.CBTEGRP_ID = C.CBTEGRP_ID")
        .join(parentJoin());
    const QString paymentDate = VoucherPaymentDate(u"C"_qs);
    const QString lastReversal = VoucherLastReversal(u"C"_qs);
    const QString reversalCount = u"(SELECT COUNT(*) "_qs + reversalsOf(u"C"_qs) + u")"_qs;
    computedColumns(provider, {
        {u"FEC_EMISION", u"C.FEC_EMISION", ftDate}, // the keys lead: issue order
        {u"CBTE_ID", u"C.CBTE_ID", ftInteger},
        {u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint},
        {u"BZO_ID", u"CD.BZO_ID", ftSmallint},
        {u"ID", u"C.ID", ftInteger},
        {u"CBTETIPO_ID", u"CD.CBTETIPO_ID", ftSmallint},
        {u"CBTECLASIF_ID", u"CD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_DSCR", u"CD.CBTE_DSCR", ftString, 50},
        {u"CBTE_CLASIF", u"CK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint},
        {u"CBTE_ESTADO", u"CE.CBTE_ESTADO", ftString, 30},
        {u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate},
        {u"FEC_VENC", u"C.FEC_VENC", ftDate},
        {u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"C.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1},
        {u"CBTE_NRO_AUX", u"COALESCE(C.NRO_CBTE, '')", ftString, 20},
        {u"CUOTAS", u"C.CUOTAS", ftSmallint},
        {u"IMP_DOCUMENTADO", u"C.IMP_DOCUMENTADO", ftBCD},
        {u"IMP_SOLICITADO", u"C.IMP_SOLICITADO", ftBCD},
        {u"IMPORTE", u"C.IMPORTE", ftBCD},
        {u"SALDO", u"C.SALDO", ftBCD},
        {u"FEC_PAGO", paymentDate, ftDate},
        {u"FEC_REVER", lastReversal, ftDate},
        {u"TOT_REVERSIONES", reversalCount, ftInteger},
        {u"CBTE_PARENT_CID", u"P.CBTE_ID", ftInteger},
        {u"CBTE_PARENT_FEC_EMISION", u"P.FEC_EMISION", ftDate},
        {u"CBTE_PARENT_DSCR", u"PD.CBTE_DSCR", ftString, 50},
        {u"CBTE_PARENT_CLASIF", u"PK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_PARENT_PTOVTA", u"P.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_PARENT_NRO", u"P.CBTE_NRO", ftInteger},
        {u"CBTE_PARENT_LETRA", u"P.CBTE_LETRA", ftString, 1},
        {u"CBTE_PARENT_IMP_SOL", u"P.IMP_SOLICITADO", ftBCD},
        {u"CBTE_PARENT_CUOTAS", u"P.CUOTAS", ftSmallint},
        // A voucher of no principal is its own: "only vouchers with a
        // balance" keeps it while it owes.
        {u"CBTE_PARENT_SALDO", u"COALESCE(P.SALDO, C.SALDO)", ftBCD},
        {u"GRP_DSCR", u"CG.CBTE_GRUPO", ftString, 50},
    });
    provider.where(EntityVouchersOwedOnTheirOwn());
    entityPeriodParams(provider);
    return provider.keys({u"FEC_EMISION", u"CBTE_ID"}).readOnly().build();
}

// The live vouchers of an entity with a balance left, of one sign, and of
// one account type when CTATIPO_ID is above 0.
std::shared_ptr<ProviderDecl> vouchersInFavour()
{
    ProviderBuilder provider(u"prCbtesFavor", Tables::Cbtes(), u"C");
    provider.join(definitionJoins(u"C"_qs, u"C"_qs)).join(u"LEFT JOIN CUENTAS CU ON CU.CTA_ID = C.CTA_ID");
    computedColumns(provider, {
        {u"FEC_EMISION", u"C.FEC_EMISION", ftDate}, // the keys lead: issue order
        {u"CBTE_ID", u"C.CBTE_ID", ftInteger},
        {u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint},
        {u"BZO_ID", u"CD.BZO_ID", ftSmallint},
        {u"CBTETIPO_ID", u"CD.CBTETIPO_ID", ftSmallint},
        {u"CBTECLASIF_ID", u"CD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_DSCR", u"CD.CBTE_DSCR", ftString, 50},
        {u"CBTE_CLASIF", u"CK.CBTE_CLASIF", ftString, 50},
        {u"ID", u"C.ID", ftInteger},
        {u"CTA_ID", u"C.CTA_ID", ftInteger},
        {u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"C.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1},
        {u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate},
        {u"FEC_VENC", u"C.FEC_VENC", ftDate},
        {u"IMPORTE", u"C.IMPORTE", ftBCD},
        {u"SALDO", u"C.SALDO", ftBCD},
        {u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint},
    });
    return provider
        .where(u"CD.BZO_ID = :BZO_ID AND C.ID = :ID AND C.CBTE_EST_ID <> 0 AND C.SALDO > 0 AND %1 "
               "AND (COALESCE(CAST(:CTATIPO_ID AS INTEGER), 0) <= 0 OR CU.CTA_TIPO_ID = :CTATIPO_ID)"_qs.arg(
                   SignoMatches(u"CT.SIGNO")))
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .param(u"SIGNO", ftString)
        .param(u"CTATIPO_ID", ftSmallint)
        .keys({u"FEC_EMISION", u"CBTE_ID"})
        .readOnly()
        .build();
}

// The values of a voucher definition's properties; only VALOR is written.
std::shared_ptr<ProviderDecl> definitionProperties()
{
    ProviderBuilder provider(u"prBzoPropDefEdit", Tables::BzoPropDef(), u"BZO_PROP_DEF");
    provider.take({u"BZOPROPDEF_ID", u"BZO_ID", u"BZOPROP_ID"})
        .join(u"JOIN BZO_PROPS BZO_PROPS ON BZO_PROPS.BZOPROP_ID = BZO_PROP_DEF.BZOPROP_ID "
              "LEFT JOIN CBTE_DEF CD ON CD.CBTEDEF_ID = BZO_PROP_DEF.ID "
              "LEFT JOIN CBTES_CLASIF CK ON CK.CBTECLASIF_ID = CD.CBTECLASIF_ID "
              "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = CD.BZO_ID")
        .show(Tables::BzoProps(), u"BZO_PROPS", {u"PROP_NAME", u"PROP_DSCR", u"PROP_TIPO"})
        .take({u"ID", u"VALOR"});
    computedColumns(provider, {
        {u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50},
        {u"CBTE_DSCR", u"CD.CBTE_DSCR", ftString, 50},
        {u"CBTE_CLASIF", u"CK.CBTE_CLASIF", ftString, 50},
    });
    return provider.unwritten({u"BZO_ID", u"BZOPROP_ID", u"ID"})
        .where(u"BZO_PROP_DEF.ID = :CBTEDEF_ID AND BZO_PROP_DEF.BZO_ID = :BZO_ID")
        .param(u"CBTEDEF_ID")
        .param(u"BZO_ID", ftSmallint)
        .beforeUpdateRecord([](ApplyRow& row) {
            // The values switch what every voucher of the definition does: an administrator's.
            if (!UserAdminRules::StoredUserInGroup(row.database, row.userId(), SysAdminGroup))
                throw Exception(u"No tiene permiso para efectuar esta operación."_qs);
            if (row.kind != ApplyKind::Modify)
                throw Exception(u"Las propiedades de una definición de comprobante sólo pueden modificarse."_qs);
        })
        .build();
}

} // namespace QueryProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> QueryProviders()
{
    using namespace QueryProvidersDetail;
    return {
        currentAccountImputations(),
        currentAccountShape(),
        clientStatementDetail(),
        vouchersInFavour(),
        definitionProperties(),
        instalmentsPaid(),
    };
}

QString VoucherPaymentDate(const QString& Voucher)
{
    using QueryProvidersDetail::LiveImputation;
    return u"(SELECT MAX(PA.FEC_EMISION) FROM CBTE_IMPUT PI JOIN CBTES PA ON PA.CBTE_ID = PI.CBTE_APLIC_ID "
           "WHERE PI.CBTE_CANCEL_ID = %1.CBTE_ID AND "_qs.arg(Voucher)
           + LiveImputation.arg(u"PI"_qs) + u")"_qs;
}

QString VoucherLastReversal(const QString& Voucher)
{
    return u"(SELECT MAX(RV.FEC_EMISION) "_qs + QueryProvidersDetail::reversalsOf(Voucher) + u")"_qs;
}

namespace QueryProvidersDetail {

// A voucher's agreement under the alias prefix + "CV".
QString agreementJoin(const QString& voucher, const QString& prefix)
{
    return u"LEFT JOIN CLI_CONVENIOS %2CC ON %2CC.CLI_CONV_ID = %1.CONV_CLI_ID "
           "LEFT JOIN CONVENIOS %2CV ON %2CV.CONV_ID = %2CC.CONV_ID "_qs.arg(voucher, prefix);
}

// One row per voucher of the client in the period with the first receipt
// that paid it, and one more per further receipt; a voucher no receipt paid
// has one row with empty receipt columns. TIENE_IMPUT is 1 when an internal
// receipt paid it, the receipts a bank debit note may reverse.
std::shared_ptr<ProviderDecl> receiptImputations()
{
    ProviderBuilder provider(u"prCbteImputRecInt", Tables::Cbtes(), u"C");
    provider.join(definitionJoins(u"C"_qs, u"C"_qs))
        .join(u"LEFT JOIN CBTE_IMPUT I ON I.CBTE_CANCEL_ID = C.CBTE_ID AND I.CBTE_APLIC_ID <> I.CBTE_CANCEL_ID AND "_qs
              + LiveImputation.arg(u"I"_qs)
              + u" AND I.CBTE_APLIC_ID IN (SELECT X.CBTE_ID FROM CBTES X JOIN CBTE_DEF XD ON XD.CBTEDEF_ID = "
                "X.CBTEDEF_ID WHERE XD.CBTETIPO_ID = 4)"_qs)
        .join(u"LEFT JOIN CBTES A ON A.CBTE_ID = I.CBTE_APLIC_ID "_qs
              + definitionJoins(u"A"_qs, u"A"_qs, u"LEFT JOIN"_qs))
        .join(parentJoin())
        .join(agreementJoin(u"C"_qs, u"C"_qs));
    const QString internalReceipt =
        u"CASE WHEN EXISTS (SELECT 1 FROM CBTE_IMPUT II JOIN CBTES IR ON IR.CBTE_ID = II.CBTE_APLIC_ID "
        "WHERE II.CBTE_CANCEL_ID = C.CBTE_ID AND IR.CBTEDEF_ID = %1 AND IR.CBTE_EST_ID <> 0) THEN 1 ELSE 0 END"_qs.arg(
            InternalReceiptDefinitionID);
    const QString paymentDate = VoucherPaymentDate(u"C"_qs);
    computedColumns(provider, {
        {u"FEC_EMISION", u"C.FEC_EMISION", ftDate},
        {u"CBTE_ID", u"C.CBTE_ID", ftInteger},
        {u"IMPUT_FEC_EMISION", u"I.FEC_EMISION", ftDate},
        {u"CBTEIMPUT_ID", u"I.CBTEIMPUT_ID", ftInteger},
        {u"CBTEIMPUT_CBTE_ID", u"I.CBTE_ID", ftInteger},
        {u"CBTE_APLIC_ID", u"I.CBTE_APLIC_ID", ftInteger},
        {u"CBTE_CANCEL_ID", u"I.CBTE_CANCEL_ID", ftInteger},
        {u"SALDO", u"I.SALDO", ftBCD},
        {u"IMP_RGO", u"I.IMP_RGO", ftBCD},
        {u"IMP_DTO", u"I.IMP_DTO", ftBCD},
        {u"MONTO_IMPUT", u"I.MONTO_IMPUT", ftBCD},
        {u"BZO_ID", u"CD.BZO_ID", ftSmallint},
        {u"ID", u"C.ID", ftInteger},
        {u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint},
        {u"CBTETIPO_ID", u"CD.CBTETIPO_ID", ftSmallint},
        {u"CBTECLASIF_ID", u"CD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_DSCR", u"CD.CBTE_DSCR", ftString, 50},
        {u"CBTE_CLASIF", u"CK.CBTE_CLASIF", ftString, 50},
        {u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate},
        {u"FEC_VENC", u"C.FEC_VENC", ftDate},
        {u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"C.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1},
        {u"IMPORTE", u"C.IMPORTE", ftBCD},
        {u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint},
        {u"CUOTAS", u"C.CUOTAS", ftSmallint},
        {u"FEC_PAGO", paymentDate, ftDate},
        {u"CBTECANCEL_SALDO", u"C.SALDO", ftBCD},
        {u"CBTE_PARENT_ID", u"P.CBTE_ID", ftInteger},
        {u"CBTE_PARENT_DSCR", u"PD.CBTE_DSCR", ftString, 50},
        {u"CBTE_PARENT_CLASIF", u"PK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_PARENT_PTOVTA", u"P.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_PARENT_NRO", u"P.CBTE_NRO", ftInteger},
        {u"CBTE_PARENT_LETRA", u"P.CBTE_LETRA", ftString, 1},
        {u"CBTE_PARENT_CUOTAS", u"P.CUOTAS", ftSmallint},
        {u"CBTE_PARENT_FEC_EMISION", u"P.FEC_EMISION", ftDate},
        {u"CBTE_APLIC_CBTE_ID", u"A.CBTE_ID", ftInteger},
        {u"CBTE_APLIC_CBTEDEF_ID", u"A.CBTEDEF_ID", ftSmallint},
        {u"CBTE_APLIC_CBTETIPO_ID", u"AD.CBTETIPO_ID", ftSmallint},
        {u"CBTE_APLIC_CBTECLASIF_ID", u"AD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_APLIC_DSCR", u"AD.CBTE_DSCR", ftString, 50},
        {u"CBTE_APLIC_CLASIF", u"AK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_APLIC_NRO", u"A.CBTE_NRO", ftInteger},
        {u"CBTE_APLIC_FEC_EMISION", u"A.FEC_EMISION", ftDate},
        {u"CBTE_APLIC_PTOVTA", u"A.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_APLIC_LETRA", u"A.CBTE_LETRA", ftString, 1},
        {u"CBTE_APLIC_FEC_IMPUT", u"A.FEC_IMPUT", ftDate},
        {u"CBTE_APLIC_CBTE_EST_ID", u"A.CBTE_EST_ID", ftSmallint},
        {u"CONV_CLI_ID", u"C.CONV_CLI_ID", ftInteger},
        {u"CONV_CLI", u"CCV.CONV_DSCR", ftString, 50},
        {u"TIENE_IMPUT", internalReceipt, ftInteger},
    });
    provider.where(EntityVouchersInPeriod);
    entityPeriodParams(provider);
    return provider.keys({u"FEC_EMISION", u"CBTE_ID", u"IMPUT_FEC_EMISION", u"CBTEIMPUT_ID"}).readOnly().build();
}

// The client's vouchers in his favour issued in the period, whatever their
// state, with the voucher each came from and the date of the last debit
// note that reversed it. Internal receipts show under the vouchers they paid.
std::shared_ptr<ProviderDecl> favourVouchersToReverse()
{
    ProviderBuilder provider(u"prCbtesFavorRever", Tables::Cbtes(), u"C");
    provider.join(definitionJoins(u"C"_qs, u"C"_qs))
        .join(u"LEFT JOIN CBTE_ESTADOS CE ON CE.CBTE_EST_ID = C.CBTE_EST_ID "
              "LEFT JOIN CBTES O ON O.CBTE_ID = (SELECT MIN(OR1.CBTE_REL_ID) FROM CBTE_CBTE OR1 "
              "WHERE OR1.CBTE_ID = C.CBTE_ID) "_qs
              + definitionJoins(u"O"_qs, u"O"_qs, u"LEFT JOIN"_qs))
        .join(agreementJoin(u"O"_qs, u"O"_qs));
    computedColumns(provider, {
        {u"FEC_EMISION", u"C.FEC_EMISION", ftDate},
        {u"CBTE_ID", u"C.CBTE_ID", ftInteger},
        {u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint},
        {u"BZO_ID", u"CD.BZO_ID", ftSmallint},
        {u"CBTETIPO_ID", u"CD.CBTETIPO_ID", ftSmallint},
        {u"CBTECLASIF_ID", u"CD.CBTECLASIF_ID", ftSmallint},
        {u"CBTE_DSCR", u"CD.CBTE_DSCR", ftString, 50},
        {u"CBTE_CLASIF", u"CK.CBTE_CLASIF", ftString, 50},
        {u"ID", u"C.ID", ftInteger},
        {u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"C.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1},
        {u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate},
        {u"FEC_VENC", u"C.FEC_VENC", ftDate},
        {u"FEC_REVER", u"(SELECT MAX(RN.FEC_EMISION) FROM CBTE_REVER RR JOIN CBTES RN ON RN.CBTE_ID = RR.CBTE_ID "
                       "WHERE RR.CBTE_REC_ID = C.CBTE_ID AND RN.CBTE_EST_ID <> 0)", ftDate},
        {u"IMPORTE", u"C.IMPORTE", ftBCD},
        {u"SALDO", u"C.SALDO", ftBCD},
        {u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint},
        {u"CBTE_ESTADO", u"CE.CBTE_ESTADO", ftString, 30},
        {u"FEC_ALTA", u"C.FEC_ALTA", ftDateTime},
        {u"CBTE_ORG_ID", u"O.CBTE_ID", ftInteger},
        {u"CBTE_ORG_DSCR", u"OD.CBTE_DSCR", ftString, 50},
        {u"CBTE_ORG_CLASIF", u"OK.CBTE_CLASIF", ftString, 50},
        {u"CBTE_ORG_PTOVTA", u"O.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_ORG_NRO", u"O.CBTE_NRO", ftInteger},
        {u"CBTE_ORG_LETRA", u"O.CBTE_LETRA", ftString, 1},
        {u"CBTE_ORG_FEC_EMISION", u"O.FEC_EMISION", ftDate},
        {u"CONV_ORG_CLI", u"OCV.CONV_DSCR", ftString, 50},
        {u"SELEC", u"CAST('N' AS VARCHAR(1))", ftString, 1},
    });
    provider.where(u"CD.BZO_ID = :BZO_ID AND C.ID = :ID AND CT.SIGNO = -1 AND C.CBTEDEF_ID <> "_qs
                   + QString::number(InternalReceiptDefinitionID)
                   + u" AND C.FEC_EMISION >= :FEC_INI AND C.FEC_EMISION <= :FEC_FIN"_qs)
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate);
    return provider.keys({u"FEC_EMISION", u"CBTE_ID"}).readOnly().build();
}

} // namespace QueryProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ReversalQueryProviders()
{
    using namespace QueryProvidersDetail;
    return {receiptImputations(), favourVouchersToReverse()};
}
