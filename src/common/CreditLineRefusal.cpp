/*
 * Checks a credit line's fields one after another and returns the first failure, so the caller
 * gets a single field and message even when several rules are broken.
 */
#include "common/CreditLineRefusal.h"

CreditLineRefusal CreditLineRefusalOf(const std::function<Variant(const QString&)>& Value)
{
    if (Value(QStringLiteral("LN_DESCRIPCION")).toString().trimmed().isEmpty())
        return {QStringLiteral("LN_DESCRIPCION"), QStringLiteral("Debe ingresar el nombre de la línea.")};
    const auto above = [&](const char* least, const char* most) {
        const Variant low = Value(QString::fromLatin1(least));
        const Variant high = Value(QString::fromLatin1(most));
        // An unset limit passes, and so do equal ones: 6 to 6 is accepted, 12 to 6 refused.
        return !low.isEmptyOrNull() && !high.isEmptyOrNull() && low.toDouble() > high.toDouble();
    };
    if (above("CUOTA_MIN", "CUOTA_MAX"))
        return {QStringLiteral("CUOTA_MIN"),
                QStringLiteral("La cantidad mínima de cuotas no puede ser mayor que la cantidad máxima.")};
    if (above("CAP_MIN", "CAP_MAX"))
        return {QStringLiteral("CAP_MIN"), QStringLiteral("El capital mínimo no puede ser mayor que el capital máximo.")};
    return {};
}
