/*
 * Lends a withholding definition's data to another row: a fixed list of field names is copied by
 * value from the current row of From to the current row of To. A name that either dataset lacks is
 * skipped without an error, so the two may have different layouts. The row of To is not posted
 * here.
 */
#include "qntrcli/fiscal/WithholdingFields.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

void CopyDefinitionFields(const TClientDataSet& From, TClientDataSet& To)
{
    static const char* const names[] = {
        "RET_ID",       "RET_TIPO_ID",    "RET_ABREV",       "RET_TIPO",         "EMP_CBTEDEF_ID", "ART_ID",
        "ART_CLASIF_ID", "COD_RET",       "COD_REG",         "DESCRIPCION",      "DSCR_FULL",      "EXT_FUNC_ID",
        "EF_DESCRIPCION", "PCIA_ID",      "PROVINCIA",       "BASE_CALC_ID",     "BC_ABREV",       "BC_DESCRIPCION",
        "ACUM_PERIODO_ID", "PERIODO_DSCR", "USA_ESCALA",     "AGRUPA_RET",       "PORC_I",         "PORC_NI",
        "MIN_NO_IMPONIBLE", "MIN_RET",    "CALC_PAGO_CTA",
    };
    for (const char* name : names) {
        const QString fieldName = QString::fromLatin1(name);
        const TField* source = From.FindField(fieldName);
        // COD_ART is tried only when From has no COD_RET field at all; a COD_RET that exists but
        // is null is still the source.
        if (!source && fieldName == QStringLiteral("COD_RET"))
            source = From.FindField(QStringLiteral("COD_ART"));
        TField* target = To.FindField(fieldName);
        if (source && target)
            target->SetValue(source->Value());
    }
}
