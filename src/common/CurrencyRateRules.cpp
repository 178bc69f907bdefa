/*
 * Lists the rate columns and builds a Spanish refusal by reading the rate's kind and direction
 * from the field's name.
 */
#include "common/CurrencyRateRules.h"

const QStringList& CurrencyRateFields()
{
    static const QStringList fields{QStringLiteral("COTZ_OFICIAL_VTA"), QStringLiteral("COTZ_OFICIAL_CPRA"),
                                    QStringLiteral("COTZ_INFORMAL_VTA"), QStringLiteral("COTZ_INFORMAL_CPRA")};
    return fields;
}

QString CurrencyRateRefusal(const QString& Field, Currency rate)
{
    const bool official = Field.startsWith(QStringLiteral("COTZ_OFICIAL"));
    // The name is not checked against the list: without the official prefix it reads as informal,
    // without the _VTA ending as a purchase.
    const QString what = QStringLiteral("La cotización %1 de %2")
                             .arg(official ? QStringLiteral("oficial") : QStringLiteral("no oficial"),
                                  Field.endsWith(QStringLiteral("_VTA")) ? QStringLiteral("venta")
                                                                         : QStringLiteral("compra"));
    // Also catches negative official rates.
    if (official && rate <= Currency())
        return what + QStringLiteral(" debe ser mayor que 0.");
    if (rate < Currency())
        return what + QStringLiteral(" no puede ser negativa.");
    return QString();
}
