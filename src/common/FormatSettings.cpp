/*
 * Supplies the Spanish month and day names and the one settings object the program shares. The
 * shared object starts from the Argentine settings and can be changed through the reference handed
 * out.
 */
#include "common/FormatSettings.h"

FormatSettings FormatSettings::argentine()
{
    // Only the names are set here; the other settings keep the defaults of FormatSettings.
    FormatSettings settings;
    settings.shortMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                                QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                                QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                                QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    settings.longMonthNames = {QStringLiteral("enero"), QStringLiteral("febrero"), QStringLiteral("marzo"),
                               QStringLiteral("abril"), QStringLiteral("mayo"), QStringLiteral("junio"),
                               QStringLiteral("julio"), QStringLiteral("agosto"), QStringLiteral("septiembre"),
                               QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    // The week starts on Sunday here, unlike dayOfWeekIso, where Monday is 1, so that number
    // cannot be used directly as an index.
    settings.shortDayNames = {QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"),
                              QStringLiteral("mié"), QStringLiteral("jue"), QStringLiteral("vie"),
                              QStringLiteral("sáb")};
    settings.longDayNames = {QStringLiteral("domingo"), QStringLiteral("lunes"), QStringLiteral("martes"),
                             QStringLiteral("miércoles"), QStringLiteral("jueves"), QStringLiteral("viernes"),
                             QStringLiteral("sábado")};
    return settings;
}

// Built on the first call and kept afterwards. A change made through the reference reaches later
// calls of Format that pass no settings.
FormatSettings& formatSettings()
{
    static FormatSettings settings = FormatSettings::argentine();
    return settings;
}
