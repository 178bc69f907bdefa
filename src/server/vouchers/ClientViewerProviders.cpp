/*
 * Describes read-only queries that show how vouchers settle, pay and revert one another, and what
 * they moved. The central table is CBTE_IMPUT, whose rows tie an applying voucher (CBTE_APLIC_ID)
 * to a cancelled one (CBTE_CANCEL_ID), and the direction of a list depends on which end the
 * parameter is compared with. The voucher at the other end is joined by relatedVoucherJoin under
 * an alias, and relatedVoucherColumns must then be given that same alias. Some helpers work on an
 * unfinished builder, to which the caller adds the filter before building.
 */
#include "server/vouchers/ClientViewerProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/credit/InstalmentParts.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VoucherViewerProviders.h"
#include "server/vouchers/VouchersSchema.h"

namespace ClientViewerProvidersDetail {

using VoucherViewerProvidersDetail::relatedVoucherColumns;
using VoucherViewerProvidersDetail::relatedVoucherJoin;

// An imputation that is not the voucher's own balance row.
const char16_t* const OtherVoucher = u"CBTE_IMPUT.CBTE_CANCEL_ID <> CBTE_IMPUT.CBTE_APLIC_ID";

// Reads the imputation from the applying end. CBTE_ID in the result is the reverted voucher, not
// the one asked for: if voucher 50 cancelled voucher 40, asking with 50 gives a row with CBTE_ID
// 40.
std::shared_ptr<const ProviderDecl> reverted()
{
    ProviderBuilder builder(u"prCbtesRevertidos", Tables::CbteImput(), u"CBTE_IMPUT");
    builder.join(relatedVoucherJoin(u"REV"_qs, u"CBTE_IMPUT.CBTE_CANCEL_ID"_qs))
        .take({u"CBTEIMPUT_ID"})
        .computed(u"CBTE_ID", u"REV.CBTE_ID", ftInteger)
        .take({u"CBTE_CANCEL_ID", u"SALDO", u"IMP_RGO", u"IMP_DTO", u"MONTO_IMPUT"});
    // DEF_REV is the voucher type that relatedVoucherJoin brings in beside REV. Its name is built
    // from the alias, as with DEF_APLIC and DEF_Q below, so renaming an alias means renaming these
    // too.
    relatedVoucherColumns(builder, u"REV"_qs)
        .computed(u"CBTECLASIF_ID", u"DEF_REV.CBTECLASIF_ID", ftSmallint)
        .computed(u"IMPORTE", u"REV.IMPORTE", ftCurrency)
        .where(u"CBTE_IMPUT.CBTE_APLIC_ID = :CBTE_ID AND %1"_qs.arg(OtherVoucher))
        .param(u"CBTE_ID")
        .readOnly();
    return builder.build();
}

// One row per value, whatever the accounts it moved through.
std::shared_ptr<const ProviderDecl> values()
{
    // Selecting with IN instead of joining CTASMOV keeps the rows single: a value taken out of one
    // account and put into another has two movements but gives one row. FECHA is the value's
    // earliest movement under whichever voucher, not just the one asked for. VAL_ESTADO is a typed
    // null, so the column exists with its label but holds nothing.
    return ProviderBuilder(u"prCbte_Val", Tables::Valores(), u"V")
        .join(u"JOIN VAL_TIPOS T ON T.VAL_TIPO_ID = V.VAL_TIPO_ID")
        .take({u"VAL_ID", u"VAL_TIPO_ID"})
        .computed(u"VAL_TIPO", u"T.VAL_TIPO", ftString, 50)
        .computed(u"FECHA", u"(SELECT MIN(M.FEC_MOV) FROM CTASMOV M WHERE M.VAL_ID = V.VAL_ID)", ftDate)
        .take({u"IMPORTE"})
        .computed(u"VAL_ESTADO", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .computed(u"Valor", u"T.VAL_TIPO", ftString, 50)
        .label(u"VAL_TIPO", u"Tipo Valor")
        .label(u"FECHA", u"Fecha")
        .label(u"IMPORTE", u"Importe")
        .label(u"VAL_ESTADO", u"Estado")
        .where(u"V.VAL_ID IN (SELECT M.VAL_ID FROM CTASMOV M WHERE M.CBTE_ID = :CBTE_ID)")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// Shared body of the two line lists, returned without filter or parameter; the caller must add
// both and build. SALDO and MONTO_IMPUT belong to the imputation line, while IMPORTE is the
// voucher line's whole amount: a line of 100 imputed for 30 shows 100 and 30 side by side.
ProviderBuilder imputedLines(QStringView name)
{
    ProviderBuilder builder(name, Tables::CbteImputDet(), u"D");
    builder.join(u"JOIN CBTE_DET L ON L.CBTEDET_ID = D.CBTEDET_ID")
        .take({u"CBTEIMPUTDET_ID", u"CBTEIMPUT_ID", u"CBTEDET_ID", u"SALDO", u"MONTO_IMPUT"})
        .computed(u"COD_ART", u"L.COD_ART", ftString, 20)
        .computed(u"DESCRIPCION", u"L.DESCRIPCION", ftString, 150)
        .computed(u"CANT", u"L.CANT", ftFloat)
        .computed(u"IMPORTE", u"L.IMPORTE", ftCurrency)
        .label(u"SALDO", u"Saldo")
        .label(u"MONTO_IMPUT", u"Monto Imput.")
        .label(u"COD_ART", u"Código")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"CANT", u"Cant.")
        .label(u"IMPORTE", u"Importe")
        .readOnly();
    return builder;
}

// A voucher that paid (applied to) the imputed one, under the alias APLIC,
// with the columns the payment lists show of it.
void payingVoucher(ProviderBuilder& builder)
{
    // The join names CBTE_IMPUT directly, so the builder passed in must be declared over that
    // table under that alias.
    builder.join(relatedVoucherJoin(u"APLIC"_qs, u"CBTE_IMPUT.CBTE_APLIC_ID"_qs));
    relatedVoucherColumns(builder, u"APLIC"_qs)
        .computed(u"CBTECLASIF_ID", u"DEF_APLIC.CBTECLASIF_ID", ftSmallint)
        .computed(u"IMPORTE", u"APLIC.IMPORTE", ftCurrency);
}

// The mirror of reverted(): the voucher asked for is the cancelled one, and the rows show who
// applied to it. If voucher 60 paid voucher 40, asking with 40 gives CBTE_ID 60 and CBTE_CANCEL_ID
// 40.
std::shared_ptr<const ProviderDecl> payments()
{
    ProviderBuilder builder(u"prCbtePagos", Tables::CbteImput(), u"CBTE_IMPUT");
    builder.take({u"CBTEIMPUT_ID"})
        .computed(u"CBTE_ID", u"CBTE_IMPUT.CBTE_APLIC_ID", ftInteger)
        .take({u"CBTE_APLIC_ID", u"CBTE_CANCEL_ID", u"SALDO", u"IMP_RGO", u"IMP_DTO", u"MONTO_IMPUT"});
    payingVoucher(builder);
    return builder.where(u"CBTE_IMPUT.CBTE_CANCEL_ID = :CBTE_ID AND %1"_qs.arg(OtherVoucher))
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// What paid a certificate or its instalments.
std::shared_ptr<const ProviderDecl> certificatePayments()
{
    // The result mixes payments of the certificate with payments of its instalments, so each row
    // also describes the voucher that was paid, in the CBTE_CANCEL_ columns taken from Q. The
    // classification is a left join, which keeps vouchers whose type has none.
    ProviderBuilder builder(u"prCbteImputCert", Tables::CbteImput(), u"CBTE_IMPUT");
    builder.join(u"JOIN CBTES Q ON Q.CBTE_ID = CBTE_IMPUT.CBTE_CANCEL_ID JOIN CBTE_DEF QD ON QD.CBTEDEF_ID = Q.CBTEDEF_ID "
                 "LEFT JOIN CBTES_CLASIF QK ON QK.CBTECLASIF_ID = QD.CBTECLASIF_ID "
                 "JOIN CBTE_ESTADOS QE ON QE.CBTE_EST_ID = Q.CBTE_EST_ID")
        .computed(u"CBTE_CANCEL_CBTE_ID", u"Q.CBTE_ID", ftInteger)
        .computed(u"CBTE_CANCEL_CBTEDEF_ID", u"Q.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTE_CANCEL_CBTE_DSCR", u"QD.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CANCEL_CBTE_CLASIF", u"QK.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_CANCEL_FEC_EMISION", u"Q.FEC_EMISION", ftDate)
        .computed(u"CBTE_CANCEL_FEC_VENC", u"Q.FEC_VENC", ftDate)
        .computed(u"CBTE_CANCEL_CBTE_PTOVTA", u"Q.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_CANCEL_CBTE_NRO", u"Q.CBTE_NRO", ftInteger)
        .computed(u"CBTE_CANCEL_CBTE_LETRA", u"Q.CBTE_LETRA", ftString, 1)
        .computed(u"CBTE_CANCEL_IMPORTE", u"Q.IMPORTE", ftCurrency)
        .computed(u"CBTE_CANCEL_CBTE_ESTADO", u"QE.CBTE_ESTADO", ftString, 30)
        .computed(u"CBTE_CANCEL_SALDO", u"Q.SALDO", ftCurrency)
        .computed(u"CBTECANCEL_NRO_CBTE", u"Q.NRO_CBTE", ftString, 20)
        .take({u"CBTEIMPUT_ID", u"CBTE_APLIC_ID", u"CBTE_CANCEL_ID", u"SALDO", u"IMP_RGO", u"IMP_DTO", u"MONTO_IMPUT"})
        .computed(u"CBTE_ID", u"CBTE_IMPUT.CBTE_APLIC_ID", ftInteger);
    payingVoucher(builder);
    // For a certificate 10 with instalments 11 and 12 this finds payments on 10, 11 and 12; the
    // instalments come from CBTE_CBTE, where CBTE_REL_ID is the certificate. The outer parentheses
    // matter: AND binds tighter than OR, so without them the certificate's own balance row would
    // be listed as a payment.
    return builder
        .where(u"(CBTE_IMPUT.CBTE_CANCEL_ID = :CBTE_ID OR CBTE_IMPUT.CBTE_CANCEL_ID IN (SELECT R.CBTE_ID FROM CBTE_CBTE R "
               "WHERE R.CBTE_REL_ID = :CBTE_ID AND R.CBTEREL_CLASIF_ID = 2)) AND %1"_qs.arg(OtherVoucher))
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

} // namespace ClientViewerProvidersDetail

// The name is a parameter because several viewers publish this same query under names of their
// own. Rows are chosen by CBTE_IMPUT.CBTE_ID, the settlement the imputation belongs to, and not by
// the applying voucher as in reverted().
std::shared_ptr<const ProviderDecl> SettledVouchersProvider(QStringView name)
{
    using namespace ClientViewerProvidersDetail;
    // Builds a scalar subquery for one column of the data stored with the settled voucher. A plain
    // join would repeat the imputation for each data row; MAX always yields one value, null when
    // there is no data row.
    const auto data = [](const char* column) {
        return u"(SELECT MAX(SD.%1) FROM CBTE_DATOS SD WHERE SD.CBTE_ID = Q.CBTE_ID)"_qs.arg(QLatin1String(column));
    };
    ProviderBuilder builder(name, Tables::CbteImput(), u"CBTE_IMPUT");
    // The credit line is a left join, so a settled voucher without one keeps its row and shows a
    // null LN_DESCRIPCION.
    builder.join(relatedVoucherJoin(u"Q"_qs, u"CBTE_IMPUT.CBTE_CANCEL_ID"_qs))
        .join(u"LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = Q.LN_CRED_ID")
        .computed(u"CBTE_LIQ_ID", u"CBTE_IMPUT.CBTEIMPUT_ID", ftInteger)
        .take({u"CBTE_ID", u"CBTE_CANCEL_ID"})
        .computed(u"SALDO_CBTE", u"CBTE_IMPUT.SALDO", ftCurrency)
        .take({u"IMP_DTO", u"IMP_RGO"})
        .computed(u"IMPORTE", u"Q.IMPORTE", ftCurrency)
        .take({u"MONTO_IMPUT"})
        .computed(u"ID", u"Q.ID", ftInteger)
        .computed(u"CBTECLASIF_ID", u"DEF_Q.CBTECLASIF_ID", ftSmallint)
        .computed(u"LN_CRED_ID", u"Q.LN_CRED_ID", ftSmallint)
        .computed(u"CBTE_IMPUT_ID", u"CBTE_IMPUT.CBTEIMPUT_ID", ftInteger)
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 75)
        .computed(u"CUOTAS", u"Q.CUOTAS", ftInteger)
        .computed(u"COD_EXT", data("COD_EXT"), ftString, 30)
        .computed(u"COD_EXT_CBTE", u"Q.NRO_CBTE", ftString, 20)
        .computed(u"COD_BZO", data("COD_BZO"), ftString, 15)
        .computed(u"NRO_DOC", data("NRO_DOC"), ftInteger)
        .computed(u"CUIT", data("CUIT"), ftString, 11)
        .computed(u"RZ_SOC", data("RZ_SOC"), ftString, 170);
    // The key is the imputation, published as CBTE_LIQ_ID, rather than the voucher: two
    // imputations of one settlement on the same voucher remain two distinct rows.
    relatedVoucherColumns(builder, u"Q"_qs)
        .label(u"CBTE_CANCEL_ID", u"CID")
        .label(u"SALDO_CBTE", u"Saldo")
        .label(u"IMP_DTO", u"Descuento")
        .label(u"IMP_RGO", u"Recargo")
        .label(u"IMPORTE", u"Importe")
        .label(u"MONTO_IMPUT", u"Imputación")
        .label(u"LN_DESCRIPCION", u"Línea Crédito")
        .where(u"CBTE_IMPUT.CBTE_ID = :CBTE_ID AND CBTE_IMPUT.CBTE_CANCEL_ID <> CBTE_IMPUT.CBTE_ID")
        .param(u"CBTE_ID")
        .keys({u"CBTE_LIQ_ID"})
        .readOnly();
    return builder.build();
}

namespace ClientViewerProvidersDetail {

// The clients a settlement settled, with what it imputed to each.
std::shared_ptr<const ProviderDecl> settledClients()
{
    // The sums are made per client in the derived table G before the join, so a client appears
    // once and ID can be the key. Vouchers of 100 and 50 for one client, imputed for 100 and 30,
    // give IMPORTE 150 and MONTO_IMPUT 130. The :CBTE_ID placeholder sits inside G, which is why
    // the builder has a parameter but no where. The null columns keep their place and type in the
    // dataset.
    return ProviderBuilder(u"prCbteLiqGroupView", Tables::Clientes(), u"CL")
        .join(u"JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
              "JOIN (SELECT S.ID AS CLI_ID, SUM(S.IMPORTE) AS IMPORTE, SUM(I.MONTO_IMPUT) AS MONTO_IMPUT "
              "FROM CBTE_IMPUT I JOIN CBTES S ON S.CBTE_ID = I.CBTE_CANCEL_ID "
              "WHERE I.CBTE_ID = :CBTE_ID AND I.CBTE_CANCEL_ID <> I.CBTE_ID GROUP BY S.ID) G ON G.CLI_ID = CL.CLI_ID")
        .computed(u"BZO_ID", u"CAST(1 AS SMALLINT)", ftSmallint)
        .computed(u"ID", u"CL.CLI_ID", ftInteger)
        .computed(u"COD_BZO", u"CL.COD_CLI", ftString, 15)
        .computed(u"COD_EXT", u"CAST(NULL AS VARCHAR(30))", ftString, 30)
        .computed(u"NRO_DOC", u"P.NRO_DOC", ftInteger)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"FEC_DEBITO", u"CAST(NULL AS DATE)", ftDate)
        .computed(u"EST_DEBITO", u"CAST(NULL AS VARCHAR(30))", ftString, 30)
        .computed(u"EST_DEBITO_OBS", u"CAST(NULL AS VARCHAR(250))", ftString, 250)
        .computed(u"IMPORTE", u"G.IMPORTE", ftCurrency)
        .computed(u"MONTO_IMPUT", u"G.MONTO_IMPUT", ftCurrency)
        .computed(u"MONTO_APLIC", u"G.MONTO_IMPUT", ftCurrency)
        .label(u"COD_EXT", u"Nro. Soc.")
        .label(u"COD_BZO", u"Código")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"IMPORTE", u"Importe")
        .label(u"MONTO_IMPUT", u"Imputación")
        .param(u"CBTE_ID")
        .keys({u"ID"})
        .readOnly()
        .build();
}

} // namespace ClientViewerProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ClientViewerProviders()
{
    using namespace ClientViewerProvidersDetail;
    // The two line lists get their filters here: the first shows the lines of a single imputation,
    // the second those of all the imputations belonging to one voucher.
    return {reverted(),
            values(),
            imputedLines(u"prCbteImputDet")
                .where(u"D.CBTEIMPUT_ID = :CBTEIMPUT_ID")
                .param(u"CBTEIMPUT_ID")
                .build(),
            imputedLines(u"prCbteImpuDetAll")
                .where(u"D.CBTEIMPUT_ID IN (SELECT I.CBTEIMPUT_ID FROM CBTE_IMPUT I WHERE I.CBTE_ID = :CBTE_ID)")
                .param(u"CBTE_ID")
                .build(),
            VoucherViewerProvidersDetail::reversions(u"prCbteReverParent"),
            payments(),
            certificatePayments(),
            SettledVouchersProvider(u"prCliCbteLiqView"),
            settledClients()};
}

std::shared_ptr<const ProviderDecl> LoanInstalmentsProvider()
{
    using namespace ClientViewerProvidersDetail;
    // Gives the SQL for one part of the instalment's amount, tied to the row through C.CBTE_ID;
    // the alias must match the one used in the join below.
    const auto part = [](InstalmentPart which) { return PlannedInstalmentPartAmount(u"C.CBTE_ID"_qs, which); };
    ProviderBuilder builder(u"prCuotasAEC", Tables::CbteCbte(), u"R");
    builder.join(relatedVoucherJoin(u"C"_qs, u"R.CBTE_ID"_qs)).computed(u"CBTE_ID", u"C.CBTE_ID", ftInteger);
    // R.CBTE_REL_ID is the loan and R.CBTE_ID the instalment, the same class 2 relation that
    // certificatePayments() follows. FEC_PAGO is the latest date on which another voucher was
    // applied, null when none was. A partial payment already sets it, so SALDO tells whether
    // something is still owed. TOTAL and IMPORTE carry the same amount.
    relatedVoucherColumns(builder, u"C"_qs)
        .computed(u"CAPITAL", part(InstalmentPart::Capital), ftCurrency)
        .computed(u"TASA_SERVICIO", part(InstalmentPart::Interest), ftCurrency)
        .computed(u"GASTOS", part(InstalmentPart::Expenses), ftCurrency)
        .computed(u"IMPUESTOS", part(InstalmentPart::Taxes), ftCurrency)
        .computed(u"TOTAL", u"C.IMPORTE", ftCurrency)
        .computed(u"IMPORTE", u"C.IMPORTE", ftCurrency)
        .computed(u"SALDO", u"C.SALDO", ftCurrency)
        .computed(u"FEC_PAGO", u"(SELECT MAX(P.FEC_EMISION) FROM CBTE_IMPUT P WHERE P.CBTE_CANCEL_ID = C.CBTE_ID "
                               "AND P.CBTE_APLIC_ID <> P.CBTE_CANCEL_ID)",
                  ftDate)
        .computed(u"FEC_REVER", u"CAST(NULL AS DATE)", ftDate)
        .computed(u"COD_EXT", u"CAST(NULL AS VARCHAR(30))", ftString, 30)
        .computed(u"CODIGO", u"CAST(NULL AS VARCHAR(20))", ftString, 20)
        .label(u"CBTE_ID", u"CID")
        .label(u"CBTE_DSCR", u"Tipo Cbte.")
        .label(u"CBTE_NRO", u"Número")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"TOTAL", u"Total")
        .where(u"R.CBTE_REL_ID = :CBTE_ID AND R.CBTEREL_CLASIF_ID = 2")
        .param(u"CBTE_ID")
        .keys({u"CBTE_ID"})
        .readOnly();
    return builder.build();
}
