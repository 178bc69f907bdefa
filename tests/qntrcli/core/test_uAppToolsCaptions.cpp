/*
 * Checks the caption builders for vouchers, discounts, labels and guarantees against exact Spanish
 * texts. The voucher and guarantee builders read the current row of a data set, so those tests
 * first build a one-row table and then change a field to move from one wording to another. The
 * other two builders work from their arguments alone.
 */
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCaptions.h"

#include <gtest/gtest.h>

namespace AppToolsCaptionsTests {

TEST(AppToolsCaptions, VoucherCaptionsNameTheClassUnlessItIsTheFirst)
{
    TClientDataSet voucher;
    voucher.AddField(QStringLiteral("OBJ_NAME"), ftString, 20);
    voucher.AddField(QStringLiteral("CBTE_DSCR"), ftString, 40);
    voucher.AddField(QStringLiteral("CBTE_CLASIF"), ftString, 20);
    voucher.AddField(QStringLiteral("CBTECLASIF_ID"), ftInteger);
    voucher.CreateDataSet();
    voucher.Append();
    voucher.FieldByName(QStringLiteral("OBJ_NAME"))->SetAsString(QStringLiteral("Clientes"));
    voucher.FieldByName(QStringLiteral("CBTE_DSCR"))->SetAsString(QStringLiteral("Factura A 0001-00000042"));
    voucher.FieldByName(QStringLiteral("CBTE_CLASIF"))->SetAsString(QStringLiteral("Crédito"));
    voucher.FieldByName(QStringLiteral("CBTECLASIF_ID"))->SetAsInteger(1);
    voucher.Post();
    // With CBTECLASIF_ID at 1 the class name stays out of the caption, even though CBTE_CLASIF
    // holds a text.
    EXPECT_EQ(GetCbteCaption(&voucher, false), QStringLiteral("Factura A 0001-00000042"));
    EXPECT_EQ(GetCbteCaption(&voucher, true), QStringLiteral("[Clientes] Factura A 0001-00000042"));
    voucher.Edit();
    voucher.FieldByName(QStringLiteral("CBTECLASIF_ID"))->SetAsInteger(2);
    voucher.Post();
    EXPECT_EQ(GetCbteCaption(&voucher, false), QStringLiteral("Factura A 0001-00000042 - Crédito"));
}

TEST(AppToolsCaptions, DiscountsAndSurchargesByTheSign)
{
    // The sign picks the word and is then dropped from the number, so -5 reads as a discount of
    // 5%.
    EXPECT_EQ(GetDtoRgoCaption(Currency::fromInt(-5)), QStringLiteral(" Descuento 5%"));
    // The raw value counts ten-thousandths: 125000 is 12.5, written with a decimal comma and no
    // trailing zeros.
    EXPECT_EQ(GetDtoRgoCaption(Currency::fromRaw(125000)), QStringLiteral(" Recargo 12,5%"));
    EXPECT_EQ(GetDtoRgoCaption(Currency()), QStringLiteral(" Dto/Rgo 0%"));
}

TEST(AppToolsCaptions, LabelsFallBackToTheDefaultWhenBlank)
{
    EXPECT_EQ(GetLabelCaption(QStringLiteral("Socio"), QStringLiteral("Cliente")), QStringLiteral("Socio :"));
    // Two spaces count as blank, so the default is used and still gets its colon.
    EXPECT_EQ(GetLabelCaption(QStringLiteral("  "), QStringLiteral("Cliente")), QStringLiteral("Cliente :"));
}

TEST(AppToolsCaptions, GuaranteesAreDescribedByTheirKind)
{
    TClientDataSet rows;
    rows.AddField(QStringLiteral("FZA_GRP_ID"), ftInteger);
    rows.AddField(QStringLiteral("FZA_NRO"), ftInteger);
    for (const char* name : {"RZ_SOC", "TIPO", "MODELO", "MARCA", "COLOR", "NRO_DOMINIO", "FZA_GRUPO"})
        rows.AddField(QString::fromLatin1(name), ftString, 40);
    rows.AddField(QStringLiteral("NRO_DOC"), ftInteger);
    rows.AddField(QStringLiteral("IMPORTE"), ftCurrency);
    rows.AddField(QStringLiteral("VALOR"), ftCurrency);
    rows.AddField(QStringLiteral("FEC_VENC"), ftDate);
    rows.CreateDataSet();
    rows.Append();
    // Writes one field of the row that Append opened. The row is never posted, so the builder
    // reads the values while they are still pending.
    auto set = [&](const char* name, const Variant& value) {
        rows.FieldByName(QString::fromLatin1(name))->SetValue(value);
    };
    set("FZA_NRO", Variant(17));
    set("RZ_SOC", Variant(QStringLiteral("Pérez, Ana")));
    set("NRO_DOC", Variant(20123456));
    set("IMPORTE", Variant(Currency::fromInt(1500)));
    set("FEC_VENC", Variant(TDateTime::encodeDate(2026, 3, 31)));
    set("TIPO", Variant(QStringLiteral("Auto")));
    set("MODELO", Variant(QStringLiteral("Gol")));
    set("MARCA", Variant(QStringLiteral("VW")));
    set("COLOR", Variant(QStringLiteral("Gris")));
    set("NRO_DOMINIO", Variant(QStringLiteral("AB123CD")));
    set("VALOR", Variant(Currency::fromInt(8000000)));
    set("FZA_GRUPO", Variant(QStringLiteral("Hipotecaria")));
    struct Case
    {
        int kind;
        const char* text;
    };
    // All five kinds read the same row, and each picks its own fields: kind 1 takes the
    // guarantor's name and document, kind 2 adds number, amount and due date, kind 4 describes the
    // vehicle and kind 3 gives the group name and number. Kind 5 matches no description and gives
    // an empty text.
    const Case cases[] = {
        {1, "Garante: Pérez, Ana | Nro. Doc.: 20123456"},
        {2, "Nº Fianza: 17 | Garante: Pérez, Ana | Nro. Doc.: 20123456 | Importe: $ 1.500,00 | "
            "Vencimiento: 31/03/2026"},
        {4, "Tipo: Auto | Modelo: Gol | Marca: VW | Color: Gris | Dominio: AB123CD | Valor: $ 8.000.000,00"},
        {3, "Hipotecaria | Nº: 17"},
        {5, ""},
    };
    for (const Case& c : cases) {
        set("FZA_GRP_ID", Variant(c.kind));
        // The old text shows that the result replaces what was there; for kind 5 it must be
        // emptied, not left as it was.
        QString text = QStringLiteral("anterior");
        GetGarantiaText(&rows, QStringLiteral("FZA_NRO"), text);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.kind;
    }
}

} // namespace AppToolsCaptionsTests
