/*
 * Declares three read-only voucher lists over CBTES: a cashier's payments, the transfers made by
 * those payments, and a general voucher list. All start from the same joins, and the two cashier
 * lists also share a block of columns and the filter on process and user. The transfers list goes
 * further, following each voucher to its outgoing movement, the value moved, the bank details and
 * the payment order behind it. Column expressions refer to join aliases, so joins and columns have
 * to be changed together.
 */
#include "server/treasury/CashierProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/credit/PaymentProcesses.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

namespace CashierProvidersDetail {

constexpr int TransferValue = 7;
constexpr int MovementOut = 2;
// Compared with a definition's CBTETIPO_ID. TransferValue has the same number but is compared with
// VAL_TIPO_ID, so one cannot replace the other.
constexpr int PaymentOrderType = 7;
constexpr int PaymentRelation = 3;

// A voucher must have a definition and a state to be listed, while a missing type, class or user
// only leaves those columns empty. The trailing space matters, because the transfers list appends
// its own JOIN directly to this text.
const QString DefinitionJoins =
    u"JOIN CBTE_DEF CBTEDEF ON CBTEDEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
    "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = CBTEDEF.CBTETIPO_ID "
    "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = CBTEDEF.CBTECLASIF_ID "
    "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
    "LEFT JOIN USUARIOS USR ON USR.USR_ID = CBTE.USR_ID "_qs;

// "%s %s-%s-%s" of a voucher's description and number, as the desk shows it.
QString voucherText(QStringView description, QStringView voucher)
{
    // In SQL a null operand makes the whole concatenation null, so each part falls back to an
    // empty text; the cast lets numbers be joined as well.
    const auto part = [](QStringView expression) {
        return u"COALESCE(CAST(%1 AS VARCHAR(50)), '')"_qs.arg(expression);
    };
    const QString prefix = voucher.toString();
    // A description "Pago" with point of sale 1, number 25 and letter X reads "Pago 1-25-X". When
    // nothing was joined under the alias, only the separators remain.
    return part(description) + u" || ' ' || "_qs + part(prefix + u".CBTE_PTOVTA"_qs) + u" || '-' || "_qs
           + part(prefix + u".CBTE_NRO"_qs) + u" || '-' || "_qs + part(prefix + u".CBTE_LETRA"_qs);
}

QString printed(QStringView voucher, QStringView column)
{
    // MAX reduces the printed data to one value, so the list keeps one row per voucher. For a
    // payment order that was not found, OP.CBTE_ID is null, nothing matches and the result is
    // null.
    return u"(SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = %2.CBTE_ID)"_qs.arg(column, voucher);
}

// Needs the aliases CBTEDEF, TIPO, CLASIF and EST, so DefinitionJoins must be part of the
// provider's join, and the table alias must be CBTE. It returns the same builder for the caller to
// continue.
ProviderBuilder& voucherColumns(ProviderBuilder& provider)
{
    return provider.take({u"CBTE_ID"})
        .computed(u"BZO_ID", u"CBTEDEF.BZO_ID", ftSmallint)
        .take({u"CBTEDEF_ID", u"FEC_EMISION"})
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .computed(u"CBTETIPO_ID", u"CBTEDEF.CBTETIPO_ID", ftSmallint)
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .computed(u"CBTECLASIF_ID", u"CBTEDEF.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"CBTEDEF.CBTE_DSCR", ftString, 50)
        .label(u"CBTE_DSCR", u"Comprobante")
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_EST_ID"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .label(u"CBTE_ESTADO", u"Estado")
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"TAL_ID", u"IMPORTE", u"FEC_ALTA"})
        .label(u"IMPORTE", u"Importe")
        .format(u"IMPORTE", u"#,##0.00");
}

std::shared_ptr<const ProviderDecl> cashierPayments()
{
    ProviderBuilder provider(u"prCbtesCajero", Tables::Cbtes(), u"CBTE");
    provider.join(DefinitionJoins);
    // A null, zero or negative CBTEDEF_ID lists all the definitions of the process; 55 would list
    // only that one. USR_ID is declared as a session user parameter, apart from the ordinary ones,
    // and limits the rows to that user's vouchers.
    return voucherColumns(provider)
        .computed(u"RZ_SOC", printed(u"CBTE", u"RZ_SOC"), ftString, 170)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .where(u"CBTEDEF.PRC_ID = %1 AND CBTE.USR_ID = :USR_ID AND (COALESCE(CAST(:CBTEDEF_ID AS INTEGER), 0) <= 0 "
               "OR CBTE.CBTEDEF_ID = :CBTEDEF_ID)"_qs.arg(PaymentProcesses::Cashier))
        .param(u"CBTEDEF_ID", ftSmallint)
        .sessionUserParam(u"USR_ID", ftSmallint)
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}

// Lists one row per outgoing value rather than per voucher, which is why VAL_ID is the key: a
// payment with two transfers appears twice, with the same CBTE_ID.
std::shared_ptr<const ProviderDecl> cashierTransfers()
{
    ProviderBuilder provider(u"prCajeroTrfs", Tables::Cbtes(), u"CBTE");
    // A null VAL_TIPO_ID falls back to 7; unlike CBTEDEF_ID, a 0 is taken literally. The payment
    // order is the lowest related voucher with relation 3 and type 7, so several orders do not
    // multiply the row, and with none the OP columns are null. The arg() calls bind to the literal
    // alone, before it is added to DefinitionJoins, and fill %1 to %4 in order.
    provider.join(DefinitionJoins
                  + u"JOIN CTASMOV M ON M.CBTE_ID = CBTE.CBTE_ID AND M.CTAMOV_OPER_ID = %1 "
                    "JOIN VALORES V ON V.VAL_ID = M.VAL_ID AND V.VAL_TIPO_ID = COALESCE(CAST(:VAL_TIPO_ID AS INTEGER), %2) "
                    "LEFT JOIN VAL_TRANSFERENCIAS T ON T.VAL_ID = V.VAL_ID "
                    "LEFT JOIN BANCOS B ON B.BCO_ID = T.BCO_ID "
                    "LEFT JOIN PERSONAS BP ON BP.PER_ID = B.PER_ID "
                    "LEFT JOIN CBTES OP ON OP.CBTE_ID = (SELECT MIN(R.CBTE_REL_ID) FROM CBTE_CBTE R "
                    "JOIN CBTES O ON O.CBTE_ID = R.CBTE_REL_ID JOIN CBTE_DEF OD ON OD.CBTEDEF_ID = O.CBTEDEF_ID "
                    "WHERE R.CBTE_ID = CBTE.CBTE_ID AND R.CBTEREL_CLASIF_ID = %3 AND OD.CBTETIPO_ID = %4) "
                    "LEFT JOIN CBTE_DEF OPDEF ON OPDEF.CBTEDEF_ID = OP.CBTEDEF_ID "
                    "LEFT JOIN CBTES_CLASIF OPCLASIF ON OPCLASIF.CBTECLASIF_ID = OPDEF.CBTECLASIF_ID "
                    "LEFT JOIN BIZ_OBJ OPBO ON OPBO.BZO_ID = OPDEF.BZO_ID "_qs.arg(MovementOut)
                        .arg(TransferValue)
                        .arg(PaymentRelation)
                        .arg(PaymentOrderType));
    // The filter at the end depends on two switches. Vouchers in state 0 are left out unless
    // P_INC_ANUL is 1. P_FEC_FIELD 1 compares the FEC_INI to FEC_FIN range with FEC_ALTA, and any
    // other value, null included, compares it with FEC_EMISION. Both ends are inclusive, and a
    // null bound matches no row, so callers have to send both dates.
    return voucherColumns(provider)
        .computed(u"OP_ID", u"OP.CBTE_ID", ftInteger)
        .computed(u"OP_OBJ_NAME", u"OPBO.BZO_DSCR", ftString, 50)
        .computed(u"OP_CBTE_DSCR", u"OPDEF.CBTE_DSCR", ftString, 50)
        .computed(u"OP_CBTE_CLASIF", u"OPCLASIF.CBTE_CLASIF", ftString, 50)
        .computed(u"OP_FEC_EMISION", u"OP.FEC_EMISION", ftDate)
        .computed(u"OP_CBTE_PTOVTA", u"OP.CBTE_PTOVTA", ftSmallint)
        .computed(u"OP_CBTE_NRO", u"OP.CBTE_NRO", ftInteger)
        .computed(u"OP_CBTE_LETRA", u"OP.CBTE_LETRA", ftString, 1)
        .computed(u"RZ_SOC", printed(u"OP", u"RZ_SOC"), ftString, 170)
        .computed(u"CUIT", printed(u"OP", u"CUIT"), ftString, 11)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .computed(u"VAL_ID", u"V.VAL_ID", ftInteger)
        .computed(u"VAL_FECHA", u"M.FEC_MOV", ftDate)
        .computed(u"VAL_IMPORTE", u"V.IMPORTE", ftBCD)
        .computed(u"VAL_TRF_ID", u"T.VAL_TRF_ID", ftInteger)
        .computed(u"BCO_ID", u"T.BCO_ID", ftInteger)
        .computed(u"BCO_RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .computed(u"NRO_SUC", u"B.NRO_SUC", ftString, 10)
        .computed(u"NOM_SUC", u"B.SUCURSAL", ftString, 60)
        .computed(u"CBU_NRO", u"T.CBU_NRO", ftString, 22)
        .computed(u"CBU_ALIAS", u"T.CBU_ALIAS", ftString, 22)
        .computed(u"BCO_CTA_TIPO", u"T.BCO_CTA_TIPO", ftString, 2)
        .computed(u"BCO_CTA_NRO", u"T.BCO_CTA_NRO", ftString, 20)
        .computed(u"CONCEPTO", u"T.CONCEPTO", ftString, 50)
        .computed(u"MOTIVO", u"T.MOTIVO", ftString, 3)
        .computed(u"REFERENCIA", u"T.REFERENCIA", ftString, 12)
        .computed(u"EMAIL", u"T.EMAIL", ftString, 254)
        .label(u"EMAIL", u"E-Mail")
        .computed(u"FEC_EXPORT", u"T.FEC_EXPORT", ftDateTime)
        .computed(u"CbteCajeroStr", voucherText(u"CLASIF.CBTE_CLASIF", u"CBTE"), ftString, 120)
        .label(u"CbteCajeroStr", u"Comprobante")
        .computed(u"OrdenPagoStr", voucherText(u"OPDEF.CBTE_DSCR", u"OP"), ftString, 120)
        .label(u"OrdenPagoStr", u"Orden de Pago")
        .format(u"VAL_IMPORTE", u"#,##0.00")
        .where(u"CBTEDEF.PRC_ID = %1 AND CBTE.USR_ID = :USR_ID "
               "AND (COALESCE(CAST(:CBTEDEF_ID AS INTEGER), 0) <= 0 OR CBTE.CBTEDEF_ID = :CBTEDEF_ID) "
               "AND (COALESCE(CAST(:P_INC_ANUL AS INTEGER), 0) = 1 OR CBTE.CBTE_EST_ID <> 0) "
               "AND ((COALESCE(CAST(:P_FEC_FIELD AS INTEGER), 0) = 1 AND CBTE.FEC_ALTA >= :FEC_INI "
               "AND CBTE.FEC_ALTA <= :FEC_FIN) OR (COALESCE(CAST(:P_FEC_FIELD AS INTEGER), 0) <> 1 "
               "AND CBTE.FEC_EMISION >= :FEC_INI AND CBTE.FEC_EMISION <= :FEC_FIN))"_qs.arg(PaymentProcesses::Cashier))
        .param(u"CBTEDEF_ID", ftSmallint)
        .param(u"VAL_TIPO_ID", ftSmallint)
        .sessionUserParam(u"USR_ID", ftSmallint)
        .param(u"P_FEC_FIELD", ftSmallint)
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .param(u"P_INC_ANUL", ftSmallint)
        .keys({u"VAL_ID"})
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> companyVouchers()
{
    ProviderBuilder provider(u"prCbtesEmpresa", Tables::Cbtes(), u"CBTE");
    provider.join(DefinitionJoins);
    // Spells out its columns instead of using voucherColumns, as it adds FEC_IMPUT and SALDO and
    // leaves out the type code, book and creation date. It declares no condition or parameter of
    // its own, unlike the cashier lists.
    return provider.take({u"CBTE_ID"})
        .computed(u"BZO_ID", u"CBTEDEF.BZO_ID", ftSmallint)
        .take({u"CBTEDEF_ID", u"FEC_EMISION", u"FEC_IMPUT"})
        .label(u"FEC_IMPUT", u"Fec. Imput.")
        .computed(u"CBTETIPO_ID", u"CBTEDEF.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"CBTEDEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_EST_ID"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"})
        .computed(u"RZ_SOC", printed(u"CBTE", u"RZ_SOC"), ftString, 170)
        .take({u"IMPORTE", u"SALDO"})
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}

} // namespace CashierProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> CashierProviders()
{
    using namespace CashierProvidersDetail;
    return {cashierPayments(), cashierTransfers(), companyVouchers()};
}
