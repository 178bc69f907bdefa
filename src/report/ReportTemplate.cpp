/*
 * Answers questions about a template held in memory: finding a band, choosing a free name and
 * telling whether a data link is in use. It also builds the Spanish phrases used in messages and
 * the designer. Names are compared without case throughout, so "Memo1" and "memo1" count as the
 * same name. The Describe functions give a phrase with its article, which OfDescribed can then
 * join to "de".
 */
#include "report/ReportTemplate.h"

#include <QRegularExpression>
#include <QSet>

// The pointer goes into the bands vector, so adding or removing bands can leave it dangling. Null
// means no band has that name.
const TReportBand* TReportTemplate::findBand(const QString& bandName) const
{
    for (const TReportBand& band : bands)
        if (band.name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &band;
    return nullptr;
}

TReportBand* TReportTemplate::findBand(const QString& bandName)
{
    // as_const picks the const overload; without it this method would call itself forever. Casting
    // the const away is valid because this object is not const here.
    return const_cast<TReportBand*>(std::as_const(*this).findBand(bandName));
}

QString TReportTemplate::uniqueBandName(const QString& prefix) const
{
    // Takes the lowest free number, so gaps are reused: with MasterData1 and MasterData3 present,
    // the result is MasterData2.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!findBand(candidate))
            return candidate;
    }
}

QString TReportTemplate::uniqueObjectName(const QString& prefix) const
{
    // Object names are unique over the whole template, not per band, so the names of all bands are
    // collected once before numbers are tried.
    QSet<QString> used;
    for (const TReportBand& band : bands)
        for (const TReportObject& object : band.objects)
            used.insert(object.name.toLower());
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!used.contains(candidate.toLower()))
            return candidate;
    }
}

bool TReportTemplate::ReadsLink(const QString& linkName) const
{
    // The link name must be followed by "." or "[", with blanks allowed between, and must not
    // follow a word character or a dot. For "dbCbte", "dbCbte.TOTAL" matches but "xdbCbte.TOTAL"
    // and "a.dbCbte.TOTAL" do not. The name is escaped so its own punctuation is not read as a
    // pattern.
    const QRegularExpression named(QStringLiteral(R"((?<![\w.])%1\s*[.\[])").arg(QRegularExpression::escape(linkName)),
                                   QRegularExpression::CaseInsensitiveOption);
    for (const TReportVariable& variable : variables)
        if (named.match(variable.value).hasMatch())
            return true;
    for (const TReportBand& band : bands) {
        if (band.link.compare(linkName, Qt::CaseInsensitive) == 0 || named.match(band.condition).hasMatch())
            return true;
        for (const TReportObject& object : band.objects)
            if (named.match(object.text).hasMatch() || named.match(object.condition).hasMatch()
                || named.match(object.imageField).hasMatch())
                return true;
    }
    return false;
}

TReportTemplate NewReportTemplate()
{
    return TReportTemplate{};
}

QString ReportBandKindCaption(TReportBandKind kind)
{
    switch (kind) {
    case TReportBandKind::Title: return QStringLiteral("Título del reporte");
    case TReportBandKind::PageHeader: return QStringLiteral("Encabezado de página");
    case TReportBandKind::PageFooter: return QStringLiteral("Pie de página");
    case TReportBandKind::MasterData: return QStringLiteral("Datos maestro");
    case TReportBandKind::DetailData: return QStringLiteral("Datos detalle");
    case TReportBandKind::DataFooter: return QStringLiteral("Pie de datos");
    case TReportBandKind::GroupHeader: return QStringLiteral("Encabezado de grupo");
    case TReportBandKind::GroupFooter: return QStringLiteral("Pie de grupo");
    case TReportBandKind::Summary: return QStringLiteral("Resumen");
    }
    // Reached only for a value outside the enum, since every kind returns above.
    return {};
}

QString ReportObjectKindCaption(TReportObjectKind kind)
{
    switch (kind) {
    case TReportObjectKind::Text: return QStringLiteral("Texto");
    case TReportObjectKind::RichText: return QStringLiteral("Texto enriquecido");
    case TReportObjectKind::Image: return QStringLiteral("Imagen");
    case TReportObjectKind::Line: return QStringLiteral("Línea");
    case TReportObjectKind::Rectangle: return QStringLiteral("Rectángulo");
    case TReportObjectKind::BarCode: return QStringLiteral("Código de barras");
    }
    return {};
}

QString DescribeBand(const TReportBand& band)
{
    return QStringLiteral("la banda «%1»").arg(band.name);
}

QString DescribeObject(const TReportBand& band, const TReportObject& object)
{
    return QStringLiteral("el objeto «%1» de la banda «%2»").arg(object.name, band.name);
}

QString OfDescribed(const QString& description)
{
    // Spanish contracts "de el" to "del": "el objeto «Memo1»" loses its first three characters and
    // becomes "del objeto «Memo1»", while "la banda" simply gets "de " in front.
    if (description.startsWith(QLatin1StringView("el ")))
        return QStringLiteral("del ") + description.mid(3);
    return QStringLiteral("de ") + description;
}
