/*
 * Compares the whole code, so a blank beside the sign already makes it unknown and gives an empty
 * caption.
 */
#include "common/FileDelimiters.h"

QString DelimitadorToText(const QString& Code)
{
    if (Code == u",")
        return QStringLiteral("Coma");
    if (Code == u";")
        return QStringLiteral("Punto y coma");
    if (Code == u"&")
        return QStringLiteral("Tabulador");
    if (Code == u"*")
        return QStringLiteral("Ninguno");
    return QString();
}
