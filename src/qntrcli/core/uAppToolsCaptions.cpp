/*
 * Builds the short Spanish captions that describe vouchers, discounts, labels and guarantees. The
 * dataset functions read the current row and never move it, so the caller must already stand on
 * the row to describe. Small helpers fetch the values: text as a string, numbers with null turned
 * into 0, amounts as currency for the %m placeholders.
 */
#include "qntrcli/core/uAppToolsCaptions.h"

#include "midas/ClientDataSet.h"
#include "common/Conversions.h"
#include "midas/Field.h"
#include "common/Format.h"

namespace AppToolsCaptionsUnit {

// Field names are given as Latin-1 literals and widened here, which keeps the format calls below
// short.
QString FieldText(const TClientDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QString::fromLatin1(Name))->AsString();
}

// Returns the field's own Variant, so an integer stays an integer for a %d placeholder.
Variant FieldNumber(const TClientDataSet* DataSet, const QString& Name)
{
    const TField* field = DataSet->FieldByName(Name);
    // A missing number reads as 0 rather than failing the caption.
    return field->IsNull() ? Variant(0) : field->Value();
}

Variant FieldNumber(const TClientDataSet* DataSet, const char* Name)
{
    return FieldNumber(DataSet, QString::fromLatin1(Name));
}

// Goes through AsCurrency so that %m gets a currency value whatever numeric type the field has.
Variant FieldAmount(const TClientDataSet* DataSet, const char* Name)
{
    return Variant(DataSet->FieldByName(QString::fromLatin1(Name))->AsCurrency());
}

} // namespace AppToolsCaptionsUnit

QString GetCbteCaption(TClientDataSet* DataSet, bool WithObject)
{
    using namespace AppToolsCaptionsUnit;
    QString caption;
    // The prefix is built first and is put before both forms of the caption below.
    if (WithObject)
        caption = QStringLiteral("[%1] ").arg(FieldText(DataSet, "OBJ_NAME"));
    if (DataSet->FieldByName(QStringLiteral("CBTECLASIF_ID"))->AsInteger() == 1)
        return caption + FieldText(DataSet, "CBTE_DSCR");
    // Both texts go into one arg call, which replaces them in a single pass: a description that
    // itself contains "%2" is kept as it is.
    return caption + QStringLiteral("%1 - %2").arg(FieldText(DataSet, "CBTE_DSCR"), FieldText(DataSet, "CBTE_CLASIF"));
}

QString GetDtoRgoCaption(Currency Percent)
{
    // The sign is dropped here because the word in front carries it: -5 gives " Descuento 5%", not
    // " Descuento -5%".
    const QString amount = CurrToStr(Percent < Currency() ? -Percent : Percent) + u'%';
    if (Percent < Currency())
        return QStringLiteral(" Descuento %1").arg(amount);
    if (Percent > Currency())
        return QStringLiteral(" Recargo %1").arg(amount);
    return QStringLiteral(" Dto/Rgo %1").arg(amount);
}

QString GetLabelCaption(const QString& Text, const QString& Default)
{
    // Blanks count as empty only for the test; a text that is kept is not trimmed, so " Total"
    // gives " Total :".
    return QStringLiteral("%1 :").arg(Text.trimmed().isEmpty() ? Default : Text);
}

void GetGarantiaText(TClientDataSet* DataSet, const QString& NumberField, QString& Text)
{
    using namespace AppToolsCaptionsUnit;
    // Each case, the default included, assigns Text, so nothing of the caller's earlier value
    // survives.
    switch (DataSet->FieldByName(QStringLiteral("FZA_GRP_ID"))->AsInteger()) {
    case 1:
        Text = Format(QStringLiteral("Garante: %s | Nro. Doc.: %d"),
                      {Variant(FieldText(DataSet, "RZ_SOC")), FieldNumber(DataSet, "NRO_DOC")});
        break;
    case 2:
        Text = Format(QStringLiteral("Nº Fianza: %d | Garante: %s | Nro. Doc.: %d | Importe: %m | Vencimiento: %s"),
                      {FieldNumber(DataSet, NumberField), Variant(FieldText(DataSet, "RZ_SOC")),
                       FieldNumber(DataSet, "NRO_DOC"), FieldAmount(DataSet, "IMPORTE"),
                       Variant(FieldText(DataSet, "FEC_VENC"))});
        break;
    case 3:
        // A mortgage names itself by its group and number.
        {
            // Unlike the other fields, this one may be absent: the name is then empty and number
            // 12 gives " | Nº: 12".
            const TField* group = DataSet->FindField(QStringLiteral("FZA_GRUPO"));
            Text = Format(QStringLiteral("%s | Nº: %d"),
                          {Variant(group ? group->AsString() : QString()), FieldNumber(DataSet, NumberField)});
        }
        break;
    case 4:
        Text = Format(QStringLiteral("Tipo: %s | Modelo: %s | Marca: %s | Color: %s | Dominio: %s | Valor: %m"),
                      {Variant(FieldText(DataSet, "TIPO")),
                       Variant(FieldText(DataSet, "MODELO")),
                       Variant(FieldText(DataSet, "MARCA")),
                       Variant(FieldText(DataSet, "COLOR")),
                       Variant(FieldText(DataSet, "NRO_DOMINIO")), FieldAmount(DataSet, "VALOR")});
        break;
    default:
        Text.clear();
    }
}
