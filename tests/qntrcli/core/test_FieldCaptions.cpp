#include "qntrcli/core/FieldCaptions.h"

#include <gtest/gtest.h>

// Known names take their own caption; the others are read word by word, a
// key as the id. of what it names, mixed-case names split at their capitals.
TEST(FieldCaptions, KnownNamesAndTheWordsOfTheOthers)
{
    const struct
    {
        const char* name;
        const char* caption;
    } cases[] = {
        {"RZ_SOC", "Razón Social"},
        {"CbteDscr", "Comprobante"},
        {"MONTO_IMPUT", "Imputado"},
        {"NRO_SERVICIO", "Nro. servicio"},
        {"CTA_ID", "Id. cuenta"},
        {"PR_NETO_DR_TOTAL", "Precio neto c/dto. total"},
        {"SaldoPendiente", "Saldo pendiente"},
        {"OBSERVACIONES", "Observaciones"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldCaption(QString::fromLatin1(c.name)).toStdString(), c.caption) << c.name;
    EXPECT_TRUE(FieldCaption(QString()).isEmpty());
}
