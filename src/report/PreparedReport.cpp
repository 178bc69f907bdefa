/*
 * Puts the page figures into a prepared text while painting: on page 2 of 5 the markers become 2
 * and 5.
 */
#include "report/PreparedReport.h"

QString PreparedItemText(const QString& text, int pageNumber, int pageCount)
{
    if (!text.contains(PageNumberMarker) && !text.contains(PageCountMarker))
        return text;
    QString result = text;
    result.replace(PageNumberMarker, QString::number(pageNumber));
    result.replace(PageCountMarker, QString::number(pageCount));
    return result;
}
