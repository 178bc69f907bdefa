/*
 * Declares, as read-only queries, the data that printing and mailing a voucher read: its printed
 * details, footer, moved values, imputations, related vouchers, tax authorisation, and the mail
 * accounts and texts. Each function describes one query through ProviderBuilder, naming a base
 * table, its alias, the columns and, where the rows belong to one voucher, a condition on a
 * parameter. Two shared builders, valueRows and imputationRows, hold the common joins and columns;
 * their callers add what differs and then build. The three functions at the end gather the results
 * into the lists for single objects, reports and queries. The aliases are part of the contract,
 * because SQL fragments written in one place name tables joined in another.
 */
#include "server/reports/VoucherPrintProviders.h"

#include "server/ProviderColumns.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/reports/ChequeOfValueColumns.h"
#include "server/reports/MailOutbox.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

namespace VoucherPrintProvidersDetail {

// A voucher under the alias VW_CBTES with what the templates print of its
// definition: CBTE_DSCR, CBTETIPO_ID, the business object.
const char16_t* const VoucherView =
    u"(SELECT C.CBTE_ID, C.CBTEDEF_ID, C.CBTE_EST_ID, C.ID, C.TAL_ID, C.FEC_EMISION, C.FEC_IMPUT, C.FEC_VENC, "
    "C.CBTE_PTOVTA, C.CBTE_NRO, C.CBTE_LETRA, C.IMPORTE, C.SALDO, C.FEC_MAIL, D.CBTE_DSCR, D.CBTETIPO_ID, "
    "D.BZO_ID FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID)";

// The counterparty's default address, client or provider.
const char16_t* const CounterpartyMail =
    u"(SELECT m.MAIL FROM PER_MAIL m WHERE m.PER_ID = CASE DEF.BZO_ID "
    "WHEN 1 THEN (SELECT c.PER_ID FROM CLIENTES c WHERE c.CLI_ID = VW_CBTES.ID) "
    "WHEN 2 THEN (SELECT v.PER_ID FROM PROVEEDORES v WHERE v.PROV_ID = VW_CBTES.ID) END "
    "ORDER BY CASE WHEN m.DEFECTO = 'S' THEN 0 ELSE 1 END, m.PER_MAIL_ID LIMIT 1)";

// Returns every CBTE_DATOS row of the voucher. voucherMail reads the same table but keeps just the
// row with the lowest id, so the two can differ when a voucher has more than one.
std::shared_ptr<const ProviderDecl> printedData()
{
    return ProviderBuilder(u"prCbteDatos", Tables::CbteDatos(), u"CBTE_DATOS")
        .takeAll()
        // The counterparty's code, as the viewers name it.
        .computed(u"CODIGO", u"CBTE_DATOS.COD_BZO", ftString, 15)
        .where(u"CBTE_DATOS.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// Gives all footer rows, including those with no tax amount, which authorisedTaxes leaves out when
// it reads the same table. Both the single object list and the report list include it.
std::shared_ptr<const ProviderDecl> footer()
{
    return ProviderBuilder(u"prCbtePie", Tables::CbtePie(), u"CBTEPIE")
        .takeAll()
        .where(u"CBTEPIE.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// The values a voucher moved, one row per account movement.
ProviderBuilder valueRows(QStringView name)
{
    // The joins to VALORES and VAL_TIPOS are inner, so a movement without a value or a value type
    // gives no row, while one whose account is not found stays with an empty CUENTA. The aliases
    // V, T and CTA must keep their names: values() adds columns that read T and CTA. No voucher
    // condition is set here, so each caller has to add its own before building.
    ProviderBuilder builder(name, Tables::CtasMov(), u"CTASMOVOPER");
    builder.take({u"CTA_MOV_ID", u"CBTE_ID", u"CTA_ID", u"VAL_ID", u"CTAMOV_OPER_ID", u"FEC_MOV", u"IMPORTE"})
        .join(u"JOIN VALORES V ON V.VAL_ID = CTASMOVOPER.VAL_ID JOIN VAL_TIPOS T ON T.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "LEFT JOIN VW_CTAS CTA ON CTA.CTA_ID = CTASMOVOPER.CTA_ID")
        .computed(u"VAL_TIPO_ID", u"V.VAL_TIPO_ID", ftSmallint)
        .computed(u"VALOR", u"T.VAL_TIPO", ftString, 50)
        .computed(u"CUENTA", u"CTA.CUENTA", ftString, 90)
        .readOnly();
    // The second argument is the SQL column that holds the value's id. It has to be the movement's
    // own VAL_ID under the alias given to the builder above.
    return ShowChequeOfValue(builder, u"CTASMOVOPER.VAL_ID");
}

// Extends valueRows with the movement's state and account codes. The state is a left join, so a
// movement without one is still listed. Operation 1 reads 'Ingreso'; any other number, and also a
// null, falls to the ELSE and reads 'Egreso'. VAL_ESTADO is always null, cast so that the column
// exists with a text type.
std::shared_ptr<const ProviderDecl> values()
{
    // What the viewers show of each value besides what printing reads.
    return valueRows(u"prCbteVal")
        .join(u"LEFT JOIN CTAMOV_ESTADOS MOVEST ON MOVEST.CTAMOV_EST_ID = CTASMOVOPER.CTAMOV_EST_ID")
        .computed(u"VAL_TIPO", u"T.VAL_TIPO", ftString, 50)
        .computed(u"FECHA", u"CTASMOVOPER.FEC_MOV", ftDate)
        .computed(u"VAL_ESTADO", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .computed(u"NOTA", u"CTASMOVOPER.NOTA", ftMemo)
        .computed(u"NRO_CTA", u"CTA.NRO_CTA", ftString, 30)
        .computed(u"COD_CTA", u"CTA.COD_CTA", ftString, 20)
        .computed(u"CTAMOV_OPERACION",
                  u"CASE WHEN CTASMOVOPER.CTAMOV_OPER_ID = 1 THEN 'Ingreso' ELSE 'Egreso' END", ftString, 30)
        .computed(u"CTAMOV_ESTADO", u"MOVEST.CTAMOV_ESTADO", ftString, 50)
        .where(u"CTASMOVOPER.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .build();
}

// A receipt's values; ID is the movement, the key the placeholder row takes.
std::shared_ptr<const ProviderDecl> receiptValues()
{
    // Lists the movements of two vouchers together. With CBTE_ID 10 and CBTE_REC_ID 12 it returns
    // those of both; if the two are equal, each movement still comes once, and if CBTE_REC_ID is
    // null only those of 10 match.
    return valueRows(u"prRecVal")
        .computed(u"ID", u"CTASMOVOPER.CTA_MOV_ID", ftInteger)
        .where(u"CTASMOVOPER.CBTE_ID IN (:CBTE_ID, :CBTE_REC_ID)")
        .param(u"CBTE_ID")
        .param(u"CBTE_REC_ID")
        .build();
}

// The authorisation an electronic voucher got; keyed by the voucher itself.
std::shared_ptr<const ProviderDecl> authorisation()
{
    // Reads the voucher's own row in CBTES, under another alias. A voucher without a CAE gives no
    // row at all rather than a row of blanks. AFIP_CBTE_ID repeats CBTE_ID, and authorisedTaxes
    // takes a parameter of that name.
    return ProviderBuilder(u"prAfipCbte", Tables::Cbtes(), u"AFIP_CBTE")
        .computed(u"AFIP_CBTE_ID", u"AFIP_CBTE.CBTE_ID", ftInteger)
        .take({u"CBTE_ID", u"CAE", u"CAE_FEC_VENC", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"})
        .where(u"AFIP_CBTE.CBTE_ID = :CBTE_ID AND AFIP_CBTE.CAE IS NOT NULL")
        .param(u"CBTE_ID")
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}

// The tax rows of the authorised voucher's footer.
std::shared_ptr<const ProviderDecl> authorisedTaxes()
{
    // The :AFIP_CBTE_ID compared here is a plain voucher id, as prAfipCbte returns it. The CAE is
    // not tested in this query; that condition belongs to prAfipCbte. Rows whose tax is null or
    // zero are dropped, so a footer line that is only text or a subtotal without tax does not
    // appear. The key is the computed AFIP_CBTEPIE_ID, since CBTEPIE_ID is not taken under its own
    // name.
    return ProviderBuilder(u"prAfipCbtePie", Tables::CbtePie(), u"AFIP_PIE")
        .computed(u"AFIP_CBTEPIE_ID", u"AFIP_PIE.CBTEPIE_ID", ftInteger)
        .computed(u"AFIP_CBTE_ID", u"AFIP_PIE.CBTE_ID", ftInteger)
        .computed(u"AFIP_TIPO_IMPTO_ID", u"AFIP_PIE.BZO_ID", ftSmallint)
        .computed(u"AFIP_IMPTO_ID", u"AFIP_PIE.ID", ftInteger)
        .computed(u"IMPTO_ID", u"AFIP_PIE.ID", ftInteger)
        .take({u"TEXTO", u"PORC", u"BASE_IMPONIBLE", u"MONTO_IMPTO"})
        .where(u"AFIP_PIE.CBTE_ID = :AFIP_CBTE_ID AND AFIP_PIE.MONTO_IMPTO IS NOT NULL AND AFIP_PIE.MONTO_IMPTO <> 0")
        .param(u"AFIP_CBTE_ID")
        .keys({u"AFIP_CBTEPIE_ID"})
        .readOnly()
        .build();
}

// The vouchers a receipt cancelled, each with what it applied to it, under
// VW_CBTES; otherVoucher names which side of the imputation that is.
ProviderBuilder imputationRows(QStringView name, QStringView otherVoucher, QStringView condition)
{
    // Both otherVoucher and condition go into the SQL as text, so they must be fragments written
    // in code, using the alias IMPUT and the one declared parameter, :CBTE_ID. The join is inner:
    // a row whose otherVoucher expression is null or matches no voucher disappears. MONTO_IMPUT is
    // the part applied by this imputation, while IMPORTE is the other voucher's whole amount; an
    // invoice of 1000 paid in part with 300 shows 300 and 1000.
    ProviderBuilder builder(name, Tables::CbteImput(), u"IMPUT");
    builder.take({u"CBTEIMPUT_ID", u"CBTE_ID", u"CBTE_CANCEL_ID", u"CBTE_APLIC_ID", u"MONTO_IMPUT", u"IMP_RGO",
                  u"IMP_DTO"})
        .join(u"JOIN "_qs + QString::fromUtf16(VoucherView) + u" VW_CBTES ON VW_CBTES.CBTE_ID = "_qs + otherVoucher.toString())
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"VW_CBTES.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"VW_CBTES.CBTE_DSCR", ftString, 50)
        .computed(u"AFIP_CBTE_DSCR", u"CAST(NULL AS VARCHAR(100))", ftString, 100)
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"FEC_VENC", u"VW_CBTES.FEC_VENC", ftDate)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"IMPORTE", u"VW_CBTES.IMPORTE", ftCurrency)
        .where(condition)
        .param(u"CBTE_ID")
        .readOnly();
    // The chain above changed builder in place, so it is returned still open for the caller to
    // build.
    return builder;
}

// What the voucher paid. A later voucher that applied this one's remainder
// records a row naming it too, cancelling that later voucher itself: no
// debt this one paid.
const char16_t PaidByVoucher[] = u"IMPUT.CBTE_APLIC_ID = :CBTE_ID AND IMPUT.CBTE_CANCEL_ID <> IMPUT.CBTE_ID";

ProviderBuilder debtsPaid(QStringView name)
{
    // Suppose voucher 10 pays invoice 7: the row has CBTE_APLIC_ID 10 and CBTE_CANCEL_ID 7, and 7
    // is listed. If voucher 20 later applies the remainder of 10, its row has CBTE_ID 20,
    // CBTE_CANCEL_ID 20 and CBTE_APLIC_ID 10, and PaidByVoucher rejects it. The last condition
    // drops rows in which a voucher is applied to itself.
    return imputationRows(name, u"IMPUT.CBTE_CANCEL_ID",
                          QString::fromUtf16(PaidByVoucher) + u" AND IMPUT.CBTE_CANCEL_ID <> IMPUT.CBTE_APLIC_ID"_qs);
}

// What a receipt or payment order paid and, after it, the credit notes and
// advances it applied: those the receipt stores as the voucher they cancel
// and print one by one, so the values and the favours add up to the total.
std::shared_ptr<const ProviderDecl> receiptImputations()
{
    // The CASE and the two OR branches must agree on which side is the other voucher. For receipt
    // 10, a row cancelling 7 with 10 applied enters by the first branch and joins 7; a row with
    // CBTE_ID 10 and CBTE_CANCEL_ID 10 that applies credit note 5 enters by the second and joins
    // 5. The outer parentheses make the final test cover both branches; without them AND would
    // bind to the second alone.
    return imputationRows(u"prRecImput",
                          u"CASE WHEN IMPUT.CBTE_APLIC_ID = :CBTE_ID THEN IMPUT.CBTE_CANCEL_ID "
                          "ELSE IMPUT.CBTE_APLIC_ID END",
                          u"(("_qs + QString::fromUtf16(PaidByVoucher)
                              + u") OR (IMPUT.CBTE_ID = :CBTE_ID AND IMPUT.CBTE_CANCEL_ID = :CBTE_ID)) "
                                "AND IMPUT.CBTE_CANCEL_ID <> IMPUT.CBTE_APLIC_ID"_qs)
        .build();
}

// The non-fiscal credit notes (definition 14) a receipt applied.
std::shared_ptr<const ProviderDecl> creditNotesApplied()
{
    // The note is looked up on the CBTE_CANCEL_ID side of rows that apply this voucher. IMPORTE is
    // the note's whole amount and MONTO_IMPUT the part used.
    return ProviderBuilder(u"prCbteImputNCF", Tables::CbteImput(), u"IMPUT")
        .take({u"CBTEIMPUT_ID", u"CBTE_ID", u"CBTE_CANCEL_ID", u"CBTE_APLIC_ID", u"MONTO_IMPUT"})
        .join(u"JOIN CBTES NC ON NC.CBTE_ID = IMPUT.CBTE_CANCEL_ID")
        .computed(u"CBTEDEF_ID", u"NC.CBTEDEF_ID", ftSmallint)
        .computed(u"IMPORTE", u"NC.IMPORTE", ftCurrency)
        .where(u"IMPUT.CBTE_APLIC_ID = :CBTE_ID AND IMPUT.CBTE_CANCEL_ID <> IMPUT.CBTE_APLIC_ID AND NC.CBTEDEF_ID = 14")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// The vouchers a voucher is related to (its origin for a note), by relation class.
std::shared_ptr<const ProviderDecl> relatedVouchers()
{
    // Follows the relation one way only, from CBTE_ID to CBTE_REL_ID; vouchers that point to this
    // one are not listed. Every class is returned, with CBTEREL_CLASIF_ID in the row so that the
    // reader can tell them apart.
    return ProviderBuilder(u"prCbteDst", Tables::CbteCbte(), u"CBTE_CBTE")
        .take({u"CBTE_CBTE_ID", u"CBTE_ID", u"CBTE_REL_ID", u"CBTEREL_CLASIF_ID"})
        .join(u"JOIN "_qs + QString::fromUtf16(VoucherView) + u" VW_CBTES ON VW_CBTES.CBTE_ID = CBTE_CBTE.CBTE_REL_ID"_qs)
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"VW_CBTES.CBTE_DSCR", ftString, 50)
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"IMPORTE", u"VW_CBTES.IMPORTE", ftCurrency)
        .where(u"CBTE_CBTE.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// Gives one row with the voucher's own fields. The inner join to CBTE_DEF only supplies the
// description, but a voucher whose definition is not found would return nothing.
std::shared_ptr<const ProviderDecl> header()
{
    return ProviderBuilder(u"prCbteHeader", Tables::Cbtes(), u"CBTE")
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"TAL_ID", u"FEC_EMISION", u"FEC_VENC", u"CBTE_PTOVTA", u"CBTE_NRO",
               u"CBTE_LETRA", u"IMPORTE", u"SALDO", u"DISCRIMINA_IVA"})
        .join(u"JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID")
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .where(u"CBTE.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// The sending account without its password: the server keeps the credential.
std::shared_ptr<const ProviderDecl> mailServers()
{
    // The columns are named one by one instead of using takeAll, so a column added to the table
    // stays out until it is listed here. There is no condition: all accounts are returned.
    return ProviderBuilder(u"prMailServer", Tables::MailServer(), u"MAIL_SERVER")
        .take({u"MAIL_SVR_ID", u"HOST", u"PORT", u"MAIL", u"NAME", u"REPLYMAIL", u"CONNECTTIMEOUT", u"READTIMEOUT"})
        .readOnly()
        .build();
}

// ASUNTO and CUERPO hold text with tags such as <RZ_SOC> and <IMPORTE>, which are also column
// names of prCbtesMail; keep the names in step when renaming either.
std::shared_ptr<const ProviderDecl> mailTemplates()
{
    return ProviderBuilder(u"prMailTpl", Tables::MailTpl(), u"MAIL_TPL")
        .take({u"MAIL_TPL_ID"})
        .computed(u"DESCRIPCION", u"MAIL_TPL.MAILTPL_DSCR", ftString, 50)
        .take({u"ASUNTO", u"CUERPO", u"MAIL_CC", u"MAIL_CCO"})
        .readOnly()
        .build();
}

// The voucher under VW_CBTES, the name mail requests filter by.
std::shared_ptr<const ProviderDecl> voucherMail()
{
    // Has no condition or parameter of its own. Apart from the definition, every join is a left
    // join, so a voucher lacking a book, group or credit line is still found. The subquery keeps
    // it to one row: with CBTE_DATOS rows 31 and 48, only 31 joins. CounterpartyMail names DEF and
    // VW_CBTES, so those aliases cannot change alone. It picks the address marked 'S', else the
    // one with the lowest id, and gives null when BZO_ID is neither 1 nor 2.
    return ProviderBuilder(u"prCbtesMail", Tables::Cbtes(), u"VW_CBTES")
        .join(u"JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = DEF.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = VW_CBTES.CBTE_EST_ID "
              "LEFT JOIN TALONARIOS TAL ON TAL.TAL_ID = VW_CBTES.TAL_ID "
              "LEFT JOIN COND_VTA COND ON COND.COND_VTA_ID = VW_CBTES.COND_VTA_ID "
              "LEFT JOIN CBTE_DATOS DATOS ON DATOS.CBTE_DATO_ID = "
              "(SELECT MIN(d.CBTE_DATO_ID) FROM CBTE_DATOS d WHERE d.CBTE_ID = VW_CBTES.CBTE_ID) "
              "LEFT JOIN USUARIOS USR ON USR.USR_ID = VW_CBTES.USR_ID "
              "LEFT JOIN CBTE_GRUPOS GRP ON GRP.CBTEGRP_ID = VW_CBTES.CBTEGRP_ID "
              "LEFT JOIN CONVENIOS CONV ON CONV.CONV_ID = VW_CBTES.CONV_CLI_ID "
              "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = VW_CBTES.LN_CRED_ID "
              "LEFT JOIN TASAS_INT TASA ON TASA.TASAS_INT_ID = VW_CBTES.TASA_INT_ID "
              "LEFT JOIN CUENTAS CTA ON CTA.CTA_ID = VW_CBTES.CTA_ID")
        .take({u"CBTE_ID"})
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .take({u"CBTEDEF_ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC"})
        .computed(u"CBTETIPO_ID", u"DEF.CBTETIPO_ID", ftSmallint)
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_EST_ID"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"TAL_ID"})
        .computed(u"COD_BZO", u"DATOS.COD_BZO", ftString, 15)
        .computed(u"RZ_SOC", u"DATOS.RZ_SOC", ftString, 170)
        .computed(u"NOM_FANTASIA", u"DATOS.NOM_FANTASIA", ftString, 110)
        .take({u"CBTEGRP_ID", u"IMPORTE", u"SALDO", u"NRO_CBTE", u"CONV_CLI_ID", u"PORC_INTERES"})
        .computed(u"COND_VTA", u"COND.COND_VTA", ftString, 50)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"FEC_ALTA", u"CAE", u"CAE_FEC_VENC"})
        .computed(u"TAL_DSCR", u"TAL.DESCRIPCION", ftString, 50)
        .computed(u"MAIL", CounterpartyMail, ftString, 100)
        .take({u"FEC_MAIL"})
        // What the voucher lists show, for the templates' tags.
        .computed(u"GRP_DSCR", u"GRP.CBTE_GRUPO", ftString, 70)
        .computed(u"CONV_CLI", u"CONV.CONV_DSCR", ftString, 50)
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 70)
        .computed(u"TASA_INTERES", u"TASA.DESCRIPCION", ftString, 50)
        .computed(u"CUENTA", u"CTA.CUENTA", ftString, 90)
        .computed(u"NRO_CTA", u"CTA.NRO_CTA", ftString, 30)
        .take({u"CAE_OBS", u"COD_BARRA"})
        .computed(u"IMPR_FISCAL_ID", u"TAL.IMPR_FISCAL_ID", ftSmallint)
        .computed(u"WEB_SERV_ID", u"TAL.WEB_SERV_ID", ftSmallint)
        .readOnly()
        .build();
}

} // namespace VoucherPrintProvidersDetail

// Here debtsPaid gets its provider name and is built on the spot, as it returns an open builder.
// The two AFIP providers go together, the second taking the id that the first returns.
QList<std::shared_ptr<const ProviderDecl>> VoucherPrintSingleObjectProviders()
{
    using namespace VoucherPrintProvidersDetail;
    return {printedData(),   footer(),     values(),
            authorisation(), authorisedTaxes(),
            debtsPaid(u"prCbteImputyDet").build(),
            creditNotesApplied(), relatedVouchers()};
}

// Shares footer and values with the single object list, each call building its own declaration, so
// a change to either function reaches both lists. Receipts use their own imputation and value
// queries, which also cover applied credits and a second voucher.
QList<std::shared_ptr<const ProviderDecl>> VoucherPrintReportProviders()
{
    using namespace VoucherPrintProvidersDetail;
    return {header(),       footer(),       values(),      receiptImputations(), receiptValues(),
            mailServers(), mailTemplates()};
}

// Kept apart from the other two lists because its one provider is not tied to a voucher parameter:
// it ranges over all vouchers, and requests narrow it through VW_CBTES.
QList<std::shared_ptr<const ProviderDecl>> VoucherPrintQueryProviders()
{
    return {VoucherPrintProvidersDetail::voucherMail()};
}
