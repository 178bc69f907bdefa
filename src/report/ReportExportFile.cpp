/*
 * Holds the folder proposed for exported PDFs and builds a proposed path from a report's title.
 * The folder is one static string shared by the whole process, so a proposal uses whatever was set
 * last.
 */
#include "report/ReportExportFile.h"

#include <QDir>

namespace ReportExportFile {

QString& exportFolder()
{
    static QString folder;
    return folder;
}

// Characters no file name may hold on the clerks' systems.
QString fileSafe(const QString& Name)
{
    QString result = Name.trimmed();
    for (QChar& c : result)
        if (c < u' ' || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    // Dots go after the replacement: "../x" becomes ".._x" and then "_x".
    while (result.startsWith(u'.'))
        result.remove(0, 1);
    return result.isEmpty() ? QStringLiteral("reporte") : result;
}

} // namespace ReportExportFile

void SetReportExportFolder(const QString& Folder)
{
    ReportExportFile::exportFolder() = Folder;
}

const QString& ReportExportFolder()
{
    return ReportExportFile::exportFolder();
}

QString ProposedPdfFile(const QString& ReportName)
{
    const QString name = ReportExportFile::fileSafe(ReportName) + QStringLiteral(".pdf");
    const QString& folder = ReportExportFolder();
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}
