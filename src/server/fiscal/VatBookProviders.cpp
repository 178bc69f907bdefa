#include "server/fiscal/VatBookProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/accounting/LedgerQueries.h"
#include "server/articles/ArticlesSchema.h"
#include "server/fiscal/WithholdingBases.h"
#include "server/vouchers/VoucherTypeOf.h"
#include "server/vouchers/VouchersSchema.h"

namespace VatBookProvidersDetail {

constexpr int TaxObject = 17;
constexpr int InstalmentSet = 2; // CBTEREL_CLASIF_ID of a loan's instalments

struct Book
{
    int business;          // 1 clients, 2 providers
    const char16_t* date;  // the date that puts a voucher in the period
    bool registeredOnly;   // only vouchers marked for the book
};

constexpr Book Sales{1, u"FEC_EMISION", false};
// A provider's voucher counts in the purchases book only when its
// "Afecta IVA Compras" was left checked.
constexpr Book Purchases{2, u"FEC_IMPUT", true};

const QString FirstRowTotal =
    u"CASE WHEN P.CBTEPIE_ID IS NULL OR P.CBTEPIE_ID = (SELECT MIN(f.CBTEPIE_ID) FROM CBTE_PIE f "
    "WHERE f.CBTE_ID = VW_CBTES.CBTE_ID AND f.BZO_ID = %1) THEN VW_CBTES.IMPORTE * T.SIGNO END"_qs.arg(TaxObject);

// A footer tax row is VAT by the tax agency's class of its tax; the rest
// (gross income perceptions, internal taxes) are other taxes of the voucher.
QString isVat(const QString& tax)
{
    return u"%1.AFIP_IMPTOCLASIF_ID IN (%2)"_qs.arg(tax, WithholdingBases::VatClassesSql());
}

// What of a voucher's total no footer tax row states (not taxed or exempt),
// on its first row as its total: the book's net, VAT, other taxes and this
// add up to its total.
QString notTaxed()
{
    return u"CASE WHEN P.CBTEPIE_ID IS NULL OR P.CBTEPIE_ID = (SELECT MIN(f.CBTEPIE_ID) FROM CBTE_PIE f "
    "WHERE f.CBTE_ID = VW_CBTES.CBTE_ID AND f.BZO_ID = %1) THEN ROUND((VW_CBTES.IMPORTE - COALESCE((SELECT %2 "
    "FROM CBTE_PIE f JOIN IMPUESTOS fi ON fi.IMPTO_ID = f.ID WHERE f.CBTE_ID = VW_CBTES.CBTE_ID AND f.BZO_ID = %1), "
    "0)) * T.SIGNO, 2) END"_qs.arg(QString::number(TaxObject),
                                  AmountSum(u"CASE WHEN %1 THEN f.BASE_IMPONIBLE + f.MONTO_IMPTO ELSE f.MONTO_IMPTO END"_qs.arg(
                                      isVat(u"fi"_qs))));
}

// The book's vouchers (alias v, definition d), with the process when given.
QString bookVouchers(const Book& book, const QString& voucher, const QString& definition, bool byProcess)
{
    // Letter X vouchers are not fiscal (the aid instalments' internal debit
    // notes, a provider's non-fiscal receipts): no VAT book lists them.
    QString condition = u"%2.BZO_ID = %3 AND %6 IN (%7) AND %5 "
                        "AND COALESCE(%1.CBTE_LETRA, '') <> 'X' "
                        "AND %1.%4 >= :FEC_INI AND %1.%4 <= :FEC_FIN"_qs.arg(
                            voucher, definition, QString::number(book.business), QString::fromUtf16(book.date),
                            LedgerQueries::CountsInBooksCondition(voucher), VoucherTypeOf(voucher, definition),
                            QString::fromUtf16(FiscalBookTypes));
    // A loan's instalments split the plan the loan voucher already states:
    // a loan the book lists, with its letter and its member's data, carries
    // the VAT of the whole plan, and the instalments' own would count it again.
    condition += u" AND NOT EXISTS (SELECT 1 FROM CBTE_CBTE s JOIN CBTES sl ON sl.CBTE_ID = s.CBTE_REL_ID "
                 "JOIN CBTE_DEF sd ON sd.CBTEDEF_ID = sl.CBTEDEF_ID WHERE s.CBTE_ID = %1.CBTE_ID "
                 "AND s.CBTEREL_CLASIF_ID = %2 AND sd.BZO_ID = %3 AND %5 IN (%4) "
                 "AND COALESCE(sl.CBTE_LETRA, '') <> 'X')"_qs.arg(voucher, QString::number(InstalmentSet),
                                                                QString::number(book.business),
                                                                QString::fromUtf16(FiscalBookTypes),
                                                                VoucherTypeOf(u"sl"_qs, u"sd"_qs));
    if (book.registeredOnly)
        condition += u" AND EXISTS (SELECT 1 FROM CBTES r WHERE r.CBTE_ID = %1.CBTE_ID AND r.REGISTRO_FISCAL = 'S')"_qs.arg(
            voucher);
    // A book's own process (101 sales, 102 purchases) issues no vouchers:
    // it asks for the whole book.
    if (byProcess)
        condition += u" AND (COALESCE(CAST(:PRC_ID AS INTEGER), 0) <= 0 "
                     "OR NOT EXISTS (SELECT 1 FROM CBTE_DEF x WHERE x.PRC_ID = :PRC_ID) "
                     "OR COALESCE(%1.PRC_ID, %2.PRC_ID) = :PRC_ID)"_qs.arg(voucher, definition);
    return condition;
}

std::shared_ptr<const ProviderDecl> book(QStringView name, const Book& kind)
{
    return ProviderBuilder(name, Tables::Cbtes(), u"VW_CBTES")
        .take({u"CBTE_ID", u"CBTEDEF_ID"})
        .computed(u"CBTETIPO_ID", VoucherTypeOf(u"VW_CBTES"_qs, u"D"_qs), ftSmallint)
        .take({u"FEC_EMISION", u"FEC_IMPUT", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"PRC_ID"})
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "JOIN CBTE_TIPOS T ON T.CBTETIPO_ID = %2 "
              "LEFT JOIN CBTE_DATOS CBTE_DATOS ON CBTE_DATOS.CBTE_ID = VW_CBTES.CBTE_ID "
              "LEFT JOIN CLIENTES EC ON D.BZO_ID = 1 AND EC.CLI_ID = VW_CBTES.ID "
              "LEFT JOIN PROVEEDORES EP ON D.BZO_ID = 2 AND EP.PROV_ID = VW_CBTES.ID "
              "LEFT JOIN PERSONAS EPER ON EPER.PER_ID = COALESCE(EC.PER_ID, EP.PER_ID) "
              "LEFT JOIN CBTE_PIE P ON P.CBTE_ID = VW_CBTES.CBTE_ID AND P.BZO_ID = %1 "
              "LEFT JOIN IMPUESTOS I ON I.IMPTO_ID = P.ID"_qs.arg(QString::number(TaxObject),
                                                               VoucherTypeOf(u"VW_CBTES"_qs, u"D"_qs)))
        .show(Tables::CbtePie(), u"P", {u"CBTEPIE_ID"})
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        // A voucher the server made (a loan's own concept vouchers) has no
        // data of its counterparty: the entity's own name and CUIT stand. A
        // voucher with data of its own keeps all of it, a consumer's empty
        // CUIT included.
        .computed(u"RZ_SOC", u"CASE WHEN CBTE_DATOS.CBTE_ID IS NULL THEN EPER.RZ_SOC ELSE CBTE_DATOS.RZ_SOC END",
                  ftString, 170)
        .computed(u"CUIT", u"CASE WHEN CBTE_DATOS.CBTE_ID IS NULL THEN EPER.CUIT ELSE CBTE_DATOS.CUIT END",
                  ftString, 11)
        .computed(u"IVA_CLASIF", u"CBTE_DATOS.IVA_CLASIF", ftString, 30)
        // A voucher's total on its first row only: a voucher of two VAT rates
        // is two rows, and its total counted twice would swell the book's.
        .computed(u"IMPORTE", FirstRowTotal, ftBCD)
        .computed(u"IMPTO_ID", u"I.IMPTO_ID", ftInteger)
        .computed(u"IMPUESTO", u"I.IMPUESTO", ftString, 50)
        .computed(u"ALICUOTA", u"P.PORC", ftBCD)
        .computed(u"BASE_IMPONIBLE", u"P.BASE_IMPONIBLE * T.SIGNO", ftBCD)
        .computed(u"MONTO_IMPTO", u"P.MONTO_IMPTO * T.SIGNO", ftBCD)
        // A perception's base is the voucher's net again: only the VAT rows'
        // bases add up to the net taxed.
        .computed(u"NETO_GRAVADO", u"CASE WHEN %1 THEN P.BASE_IMPONIBLE * T.SIGNO END"_qs.arg(isVat(u"I"_qs)), ftBCD)
        .computed(u"IVA", u"CASE WHEN %1 THEN P.MONTO_IMPTO * T.SIGNO END"_qs.arg(isVat(u"I"_qs)), ftBCD)
        .computed(u"OTROS_TRIBUTOS",
                  u"CASE WHEN %1 THEN NULL WHEN P.CBTEPIE_ID IS NOT NULL THEN P.MONTO_IMPTO * T.SIGNO END"_qs.arg(
                      isVat(u"I"_qs)),
                  ftBCD)
        .computed(u"NO_GRAVADO", notTaxed(), ftBCD)
        .label(u"CBTE_ID", u"CID")
        .label(u"CBTEDEF_ID", u"Def. Cbte.")
        .label(u"CBTETIPO_ID", u"Tipo Cbte.")
        .label(u"FEC_EMISION", u"Fecha")
        .label(u"FEC_IMPUT", u"Fec. Imput.")
        .label(u"CBTE_PTOVTA", u"Pto. Vta.")
        .label(u"CBTE_NRO", u"Número")
        .label(u"CBTE_LETRA", u"Letra")
        .label(u"PRC_ID", u"Proceso")
        .label(u"CBTEPIE_ID", u"Renglón Pie")
        .label(u"BZO_ID", u"Entidad")
        .label(u"CBTE_DSCR", u"Comprobante")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"CUIT", u"CUIT")
        .label(u"IVA_CLASIF", u"Condición de IVA")
        .label(u"IMPORTE", u"Importe")
        .label(u"IMPTO_ID", u"Cód. Impuesto")
        .label(u"IMPUESTO", u"Impuesto")
        .label(u"ALICUOTA", u"Alícuota")
        .label(u"BASE_IMPONIBLE", u"Base Imponible")
        .label(u"MONTO_IMPTO", u"Monto Impuesto")
        .label(u"NETO_GRAVADO", u"Neto Gravado")
        .label(u"IVA", u"IVA")
        .label(u"OTROS_TRIBUTOS", u"Otros Tributos")
        .label(u"NO_GRAVADO", u"No Gravado / Exento")
        .digits(u"IMPORTE", 18, 2)
        .digits(u"BASE_IMPONIBLE", 18, 2)
        .digits(u"MONTO_IMPTO", 18, 2)
        .digits(u"NETO_GRAVADO", 18, 2)
        .digits(u"IVA", 18, 2)
        .digits(u"OTROS_TRIBUTOS", 18, 2)
        .digits(u"NO_GRAVADO", 18, 2)
        // A book runs in date order, then by voucher.
        .keys({kind.date, u"CBTE_ID", u"CBTEPIE_ID"})
        .where(bookVouchers(kind, u"VW_CBTES"_qs, u"D"_qs, true))
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .param(u"PRC_ID", ftSmallint)
        .readOnly()
        .build();
}

// Each VAT rate of the period's footers, summed over the book's vouchers.
std::shared_ptr<const ProviderDecl> totals(QStringView name, const Book& kind, bool byProcess)
{
    ProviderBuilder builder(name, Tables::Impuestos(), u"I");
    builder.take({u"IMPTO_ID", u"IMPUESTO", u"ALICUOTA"})
        .join(u"JOIN (SELECT p.ID, %1 AS BASE_IMPONIBLE, %2 AS MONTO_IMPTO "
              "FROM CBTE_PIE p JOIN CBTES v ON v.CBTE_ID = p.CBTE_ID "
              "JOIN CBTE_DEF d ON d.CBTEDEF_ID = v.CBTEDEF_ID JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = %5 "
              "WHERE p.BZO_ID = %3 AND %4 GROUP BY p.ID) S ON S.ID = I.IMPTO_ID"_qs.arg(
                  AmountSum(u"p.BASE_IMPONIBLE * t.SIGNO"_qs), AmountSum(u"p.MONTO_IMPTO * t.SIGNO"_qs),
                  QString::number(TaxObject), bookVouchers(kind, u"v"_qs, u"d"_qs, byProcess),
                  VoucherTypeOf(u"v"_qs, u"d"_qs)))
        .computed(u"BASE_IMPONIBLE", u"S.BASE_IMPONIBLE", ftBCD)
        .computed(u"MONTO_IMPTO", u"S.MONTO_IMPTO", ftBCD)
        .where(isVat(u"I"_qs))
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate);
    if (byProcess)
        builder.param(u"PRC_ID", ftSmallint);
    return builder.readOnly().build();
}

} // namespace VatBookProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> VatBookProviders()
{
    using namespace VatBookProvidersDetail;
    return {
        book(u"prRegVentas", Sales),
        book(u"prRegCompras", Purchases),
        totals(u"prIvaVentasTot", Sales, false),
        totals(u"prIvaComprasTot", Purchases, true),
    };
}
