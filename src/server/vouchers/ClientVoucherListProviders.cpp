/*
 * Declares three voucher lists from a single function, so that they share their joins, aliases and
 * common columns. The list kind decides whether rows are limited to the session's user and whether
 * a row stands for a voucher or for one of its lines. The aliases are part of the contract,
 * because conditions sent by the voucher filter name them. The where text is put together last and
 * handed to the builder just before building.
 */
#include "server/vouchers/ClientVoucherListProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

namespace ClientVoucherListProvidersDetail {

constexpr int ClientsBzoId = 1;

// OneUserLines: one row per voucher line, keyed by the line.
enum class ListKind { AllUsers, OneUser, OneUserLines };

std::shared_ptr<ProviderDecl> clientVouchers(QStringView name, ListKind kind)
{
    // Two flags cover the three kinds: OneUser sets neither, and so gets the user restriction
    // without the line columns.
    const bool allUsers = kind == ListKind::AllUsers;
    const bool lines = kind == ListKind::OneUserLines;
    // CBTE_DEF is an inner join because the filter at the end rests on DEF.BZO_ID. The other joins
    // here are left joins, so a voucher without, say, a credit line or a book still appears.
    // CBTE_DATOS is matched on its lowest id for the voucher, which keeps one row per voucher even
    // when several data rows exist.
    ProviderBuilder provider(name, Tables::Cbtes(), u"VW_CBTES");
    // The electronic-invoice desk filters on the book as TALONARIOS.
    provider
        .join(u"JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = DEF.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = VW_CBTES.CBTE_EST_ID "
              "LEFT JOIN CBTE_DATOS DATOS ON DATOS.CBTE_DATO_ID = "
              "(SELECT MIN(d.CBTE_DATO_ID) FROM CBTE_DATOS d WHERE d.CBTE_ID = VW_CBTES.CBTE_ID) "
              "LEFT JOIN CLIENTES CLI ON CLI.CLI_ID = VW_CBTES.ID "
              "LEFT JOIN CLI_TIPOS CTIPO ON CTIPO.CLI_TIPO_ID = CLI.CLI_TIPO_ID "
              "LEFT JOIN CBTE_GRUPOS GRP ON GRP.CBTEGRP_ID = VW_CBTES.CBTEGRP_ID "
              "LEFT JOIN CONVENIOS CONV ON CONV.CONV_ID = VW_CBTES.CONV_CLI_ID "
              "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = VW_CBTES.LN_CRED_ID "
              "LEFT JOIN TASAS_INT TASA ON TASA.TASAS_INT_ID = VW_CBTES.TASA_INT_ID "
              "LEFT JOIN CUENTAS CTA ON CTA.CTA_ID = VW_CBTES.CTA_ID "
              "LEFT JOIN COND_VTA COND ON COND.COND_VTA_ID = VW_CBTES.COND_VTA_ID "
              "LEFT JOIN USUARIOS USR ON USR.USR_ID = VW_CBTES.USR_ID "
              "LEFT JOIN TALONARIOS TALONARIOS ON TALONARIOS.TAL_ID = VW_CBTES.TAL_ID")
        .take({u"CBTE_ID"})
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .take({u"FEC_EMISION", u"FEC_IMPUT", u"CBTEDEF_ID"})
        .computed(u"CBTETIPO_ID", u"DEF.CBTETIPO_ID", ftSmallint)
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_EST_ID"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"});
    // A line list shows the line's amount and balance, the voucher's beside them.
    if (lines)
        provider.computed(u"IMPORTE", u"DET.IMPORTE", ftBCD).computed(u"SALDO", u"DET.SALDO", ftBCD);
    else
        provider.take({u"IMPORTE", u"SALDO"});
    provider
        .computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 15);
    // NOMBRE holds the name of the client's type, not the client's own name.
    if (allUsers)
        provider.computed(u"NOMBRE", u"CTIPO.CLI_TIPO", ftString, 30);
    // The names come from the data stored with the voucher, whereas COD_CLI and CLI_ID come from
    // the client's record.
    provider.computed(u"RZ_SOC", u"DATOS.RZ_SOC", ftString, 170)
        .computed(u"NOM_FANTASIA", u"DATOS.NOM_FANTASIA", ftString, 110)
        .computed(u"CLI_ID", u"CLI.CLI_ID", ftInteger)
        .take({u"FEC_VENC", u"CBTEGRP_ID"})
        .computed(u"GRP_DSCR", u"GRP.CBTE_GRUPO", ftString, 70)
        .take({u"NRO_CBTE"})
        .computed(u"CONV_CLI", u"CONV.CONV_DSCR", ftString, 50)
        .take({u"PORC_INTERES"})
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 70)
        .computed(u"TASA_INTERES", u"TASA.DESCRIPCION", ftString, 50)
        .computed(u"CUENTA", u"CTA.CUENTA", ftString, 90)
        .computed(u"NRO_CTA", u"CTA.NRO_CTA", ftString, 30)
        .computed(u"COND_VTA", u"COND.COND_VTA", ftString, 50)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"FEC_ALTA", u"TAL_ID", u"CAE"});
    if (allUsers)
        provider.computed(u"IMPR_FISCAL_ID", u"TALONARIOS.IMPR_FISCAL_ID", ftSmallint);
    provider.computed(u"WEB_SERV_ID", u"TALONARIOS.WEB_SERV_ID", ftSmallint)
        .computed(u"TAL_DSCR", u"TALONARIOS.DESCRIPCION", ftString, 50)
        .take({u"CAE_FEC_VENC", u"CAE_OBS", u"COD_BARRA", u"FEC_MAIL"})
        // The day of the latest payment that a voucher still standing recorded.
        .computed(u"FEC_PAGO",
                  u"(SELECT MAX(I.FEC_EMISION) FROM CBTE_IMPUT I JOIN CBTES A ON A.CBTE_ID = I.CBTE_APLIC_ID "
                  "WHERE I.CBTE_CANCEL_ID = VW_CBTES.CBTE_ID AND A.CBTE_EST_ID <> 0)",
                  ftDate)
        // The voucher filter narrows by the issuing user.
        .take({u"USR_ID"})
        // What the liquidations browser reads of a liquidation's agreement.
        .take({u"CONV_CLI_ID", u"IMP_DOCUMENTADO", u"NOTA"})
        .computed(u"CONV_CLI_PAGO_DIGITAL", u"CONV.PAGO_DIGITAL", ftString, 1)
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"RZ_SOC", u"Razón social")
        .searchable(u"COD_CLI", u"Cód. Cli.");
    // IMPORTE and SALDO above already name DET, so this join must stay under the same condition as
    // they do. It is an inner join: a voucher without lines gives no row, and one with three gives
    // three, which is why the key moves to the line. For a voucher of 100 with lines of 60 and 40,
    // IMPORTE shows 60 and 40 while IMPORTE_CBTE shows 100 on both, so IMPORTE_CBTE cannot be
    // added up over the rows.
    if (lines)
        provider.join(u"JOIN CBTE_DET DET ON DET.CBTE_ID = VW_CBTES.CBTE_ID "
                      "LEFT JOIN ARTICULOS ART ON ART.ART_ID = DET.ART_ID "
                      "LEFT JOIN ART_CATEG CATEG ON CATEG.ART_CATEG_ID = ART.ART_CATEG_ID")
            .computed(u"CBTEDET_ID", u"DET.CBTEDET_ID", ftInteger)
            .computed(u"ART_ID", u"DET.ART_ID", ftInteger)
            .computed(u"COD_ART", u"DET.COD_ART", ftString, 15)
            .computed(u"CANT", u"DET.CANT", ftBCD)
            .computed(u"DESCRIPCION", u"DET.DESCRIPCION", ftString, 150)
            .computed(u"DESCRIPCION_ORIGINAL", u"ART.DESCRIPCION", ftString, 150)
            .computed(u"ART_CATEG", u"CATEG.ART_CATEG", ftString, 50)
            .computed(u"IMPORTE_CBTE", u"VW_CBTES.IMPORTE", ftBCD)
            .computed(u"SALDO_CBTE", u"VW_CBTES.SALDO", ftBCD)
            .keys({u"CBTEDET_ID"});
    // A null BZO_ID becomes 0 through COALESCE, fails the test and selects 1, the clients; 0 and
    // negative values end the same way, while 3 selects 3.
    QString where = u"DEF.BZO_ID = CASE WHEN COALESCE(CAST(:BZO_ID AS INTEGER), 0) > 0 THEN CAST(:BZO_ID AS INTEGER) "
                    "ELSE %1 END"_qs.arg(ClientsBzoId);
    provider.param(u"BZO_ID", ftSmallint);
    // The condition and its parameter are added together, so the list for all users has neither.
    if (!allUsers) {
        // The session's user, whatever id the client sends.
        where += u" AND VW_CBTES.USR_ID = :USR_ID"_qs;
        provider.sessionUserParam(u"USR_ID", ftSmallint);
    }
    return provider.where(where).readOnly().build();
}

} // namespace ClientVoucherListProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ClientVoucherListProviders()
{
    using namespace ClientVoucherListProvidersDetail;
    // The line list is restricted to the session's user as well; there is no line list for all
    // users.
    return {clientVouchers(u"prCbtesCli", ListKind::AllUsers), clientVouchers(u"prCbtesCliUsr", ListKind::OneUser),
            clientVouchers(u"prCbtesDetCliUsr", ListKind::OneUserLines)};
}
