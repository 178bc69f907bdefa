/*
 * Builds text files out of query results and saves them under a name the clerk picks. Three of the
 * exported generators hand generate() one function that fetches a section's rows and one that
 * turns them into lines; it gathers the lines of every section in one list and only then shows the
 * dialog and writes. The agreement generator walks a list of files instead and shares the smaller
 * helpers. The format and section tables belong to the data modules, so scope guards close them at
 * the end of each call, also when an error leaves it early.
 */
#include "qntrcli/files/uOutputFiles.h"

#include "common/CliError.h"
#include "common/VarToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/TextFileLines.h"
#include "qntrcli/files/TextFileSave.h"
#include "qntrcli/files/uFileSection.h"
#include "vcl/MessageDialogs.h"

#include <QFile>
#include <QScopeGuard>

#include <functional>

namespace OutputFilesUnit {

// The rows of one section's query, as the server sends them.
using SectionRows = std::function<Variant(int QryID)>;

// NULL becomes an empty string, so callers need not tell a NULL from an empty text.
QString text(const TField* field)
{
    return field->IsNull() ? QString() : field->AsString();
}

// A value the file's code page cannot hold is refused here, where the field
// and the row that hold it are still known.
void checkEncodable(const QString& value, const QString& fieldName, int row)
{
    // A negative position means every character fits the code page; otherwise the message quotes
    // the first one that does not.
    const qsizetype at = FirstNonWindows1252(value);
    if (at >= 0)
        RaiseCliError(QStringLiteral("El campo %1 de la fila %2 tiene el carácter \"%3\", que no se puede escribir en "
                                     "el archivo (Windows-1252).")
                          .arg(fieldName)
                          .arg(row)
                          .arg(value.at(at)));
}

// The value is read at the dataset's cursor; row only goes into the error message, so the caller
// must keep the two in step.
QString fieldValue(const TClientDataSet& rows, int index, int row)
{
    const TField* field = rows.Fields(index);
    const QString value = text(field);
    checkEncodable(value, field->FieldName(), row);
    return value;
}

// A row's line: each field's text, Delim between two fields.
QString rowLine(const TClientDataSet& rows, const QString& Delim, int row)
{
    QString line;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        // The delimiter depends on the column's position, not on its value, so a NULL keeps its
        // place: A, NULL, C with ";" gives "A;;C". Three NULLs give ";;", which is not an empty
        // line.
        if (i > 0)
            line += Delim;
        line += fieldValue(rows, i, row);
    }
    return line;
}

// Agreement files write every row, an empty line too, and never a header.
void addAgreementLines(QStringList& Lines, TClientDataSet& DataSet, const QString& Delim)
{
    // Counts rows from 1 for the error message, being raised before each use.
    int row = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
        Lines.append(rowLine(DataSet, Delim, ++row));
}

struct FileType
{
    QString CodTipo;
    QString Tipo;
};

// Copies the type's two texts out of the table, so the result does not depend on its cursor. The
// table is left open: closing it is up to the caller.
FileType openFormat(int ArchID)
{
    TMDO& mdo = RequireModule<TMDO>();
    mdo.OpenArchivo(ArchID);
    if (!mdo.tbArchivos->Active() || mdo.tbArchivos->IsEmpty())
        RaiseCliError(QStringLiteral("No se pudo recuperar información acerca del archivo."));
    return {text(mdo.tbArchivos->FieldByName(QStringLiteral("COD_TIPO"))),
            text(mdo.tbArchivos->FieldByName(QStringLiteral("TIPO")))};
}

// Returns the data module's own table, not a copy: it holds one format's sections at a time, so
// finish with it before opening another's. The caller closes it.
TClientDataSet& openSections(int ArchID)
{
    TMDS& mds = RequireModule<TMDS>();
    mds.OpenArchSec(ArchID);
    if (mds.tbArch_Sec->IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron secciones asociadas al archivo."));
    return *mds.tbArch_Sec;
}

// A stored name is only proposed inside the folder the dialog opens in: it
// names no folder of its own and carries no control character.
QString proposedName(const QString& name)
{
    QString clean;
    for (const QChar c : name)
        if (c != u'/' && c != u'\\' && c != u':' && c.category() != QChar::Other_Control)
            clean += c;
    // The checks on dots come last because stripping can create such a name: "./." loses its
    // slash, becomes ".." and is refused.
    clean = clean.trimmed();
    return clean == u"." || clean == u".." ? QString() : clean;
}

// An empty result means no file is to be written, and both callers read it so.
QString saveDialogFileName(const FileType& type, const QString& name)
{
    return AskSaveFileName({type.CodTipo, proposedName(name), UserSession().ProfileDir,
                            QStringLiteral("Guardar archivo como..."),
                            BuildFileFilter(type.CodTipo, type.Tipo)});
}

// How a section's rows become lines.
using LineBuilder = std::function<void(QStringList& Lines, TClientDataSet& Rows, const QString& Delim, bool Headers)>;

// Runs once per section, so two sections with headers put two header lines in the file. A header
// counts as a line: a section with no rows but with headers still leads to the save dialog.
void plainLines(QStringList& Lines, TClientDataSet& Rows, const QString& Delim, bool Headers)
{
    if (Headers)
        AddHeaderLine(Lines, Rows, Delim);
    AddDataLines(Lines, Rows, Delim);
}

// Steps 1 to 6 of every format-driven file but the agreements': the lines of
// every section, then the dialog when there is something to save. The
// chosen file's name, empty when nothing was written.
QString generate(int ArchID, const QString& DefaultName, const SectionRows& rowsOf, const LineBuilder& build,
                 QStringList* written = nullptr)
{
    TMDS& mds = RequireModule<TMDS>();
    TMDO& mdo = RequireModule<TMDO>();
    // Set before anything is opened, so a format without data or without sections also leaves both
    // tables closed.
    const auto closeAll = qScopeGuard([&] {
        mds.CloseArchSec();
        mdo.CloseArchivo();
    });
    const FileType type = openFormat(ArchID);
    TClientDataSet& sections = openSections(ArchID);
    // The whole file is built in memory first. A value that cannot be encoded raises here, before
    // the clerk is asked for a name.
    QStringList lines;
    for (sections.First(); !sections.Eof(); sections.Next()) {
        const QString delim = DelimitadorToChar(text(sections.FieldByName(QStringLiteral("DELIMITADOR"))));
        const bool headers = text(sections.FieldByName(QStringLiteral("SAVE_HEADERS"))) == u"S";
        // A new dataset for each section, since each query may return different columns.
        TClientDataSet rows;
        rows.SetData(rowsOf(sections.FieldByName(QStringLiteral("QRY_ID"))->AsInteger()));
        build(lines, rows, delim, headers);
    }
    if (lines.isEmpty())
        return QString();
    const QString fileName = saveDialogFileName(type, DefaultName);
    if (fileName.isEmpty())
        return QString();
    SaveTextLines(lines, fileName);
    // Filled only after the save succeeded, so a caller sees no lines for a cancelled or failed
    // file.
    if (written)
        *written = lines;
    return fileName;
}

// The fallback is chosen after cleaning, not before: a name such as "//" is not empty but has
// nothing left to propose, so it gives the fallback too.
QString orDefault(const QString& name, const QString& fallback)
{
    const QString proposed = proposedName(name);
    return proposed.isEmpty() ? fallback : proposed;
}

} // namespace OutputFilesUnit

int AddHeaderLine(QStringList& Lines, const TClientDataSet& DataSet, const QString& Delim)
{
    if (!DataSet.Active())
        return 0;
    QStringList names;
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        names << DataSet.Fields(i)->FieldName();
        // A column name is both the value checked and the field named in the error. Row 0 stands
        // for the header, as data rows count from 1.
        OutputFilesUnit::checkEncodable(names.last(), names.last(), 0);
    }
    const QString line = names.join(Delim);
    if (line.isEmpty())
        return 0;
    Lines.append(line);
    return 1;
}

// Returns the lines added, which can be fewer than the rows read. The row number advances for
// skipped rows too, so an error names the row's place in the dataset. The cursor ends past the
// last row.
int AddDataLines(QStringList& Lines, TClientDataSet& DataSet, const QString& Delim)
{
    if (!DataSet.Active())
        return 0;
    int added = 0;
    int row = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        const QString line = OutputFilesUnit::rowLine(DataSet, Delim, ++row);
        if (line.isEmpty())
            continue;
        Lines.append(line);
        ++added;
    }
    return added;
}

int AddResultLines(QStringList& Lines, TClientDataSet& DataSet, const QString& ResultField, const QString& IdField,
                   Variant& Ids)
{
    if (!DataSet.Active())
        return 0;
    // Looked up once; the fields follow the cursor as the loop moves it. Either may be absent:
    // without the result field no line is added, yet the ids are still collected.
    const TField* result = DataSet.FindField(ResultField);
    const TField* id = DataSet.FindField(IdField);
    int added = 0;
    int row = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        ++row;
        // Taken before the result is tested, so a row that writes no line still gives its id. Rows
        // ("X", 5), (NULL, 6) and ("", NULL) add one line, return 1 and append 5 and 6 to Ids.
        if (id && !id->IsNull())
            VarArrayAppend(Ids, id->AsInteger());
        if (!result || result->IsNull())
            continue;
        const QString line = result->AsString();
        OutputFilesUnit::checkEncodable(line, ResultField, row);
        if (line.isEmpty())
            continue;
        Lines.append(line);
        ++added;
    }
    return added;
}

void GenerateOutputFile(int ArchID, const QString& DefaultName, TDateTime FecIni, TDateTime FecFin)
{
    TMDS& mds = RequireModule<TMDS>();
    // The function captures by reference, which holds because generate() has finished with it when
    // it returns.
    OutputFilesUnit::generate(
        ArchID, OutputFilesUnit::orDefault(DefaultName, QStringLiteral("Socios")),
        [&](int QryID) { return mds.GetArchSecDataPeriodo(QryID, FecIni, FecFin); }, OutputFilesUnit::plainLines);
}

void GenerateRetencionesFile(int ArchID, int CbteDefID, const QString& DefaultName, TDateTime FecIni,
                             TDateTime FecFin)
{
    TMDS& mds = RequireModule<TMDS>();
    // Works as GenerateOutputFile does, with the definition's id passed on to each section's
    // query.
    OutputFilesUnit::generate(
        ArchID, OutputFilesUnit::orDefault(DefaultName, QStringLiteral("Listado de retenciones")),
        [&](int QryID) { return mds.GetArchSecDataCbteDef(QryID, CbteDefID, FecIni, FecFin); },
        OutputFilesUnit::plainLines);
}

bool GenerateTransferFile(int ArchID, int CtaID, const QString& DefaultName, TDateTime FecIni, TDateTime FecFin)
{
    TMDS& mds = RequireModule<TMDS>();
    Variant ids;
    QStringList lines;
    // The line builder runs once per section and appends to the same ids, so the log covers the
    // transfers of the whole file. The lines come back through the last argument.
    const QString fileName = OutputFilesUnit::generate(
        ArchID, OutputFilesUnit::orDefault(DefaultName, QStringLiteral("Transferencia")),
        [&](int QryID) { return mds.GetArchSecDataCta(QryID, CtaID, FecIni, FecFin); },
        [&](QStringList& Lines, TClientDataSet& Rows, const QString& Delim, bool Headers) {
            if (Headers)
                AddHeaderLine(Lines, Rows, Delim);
            AddResultLines(Lines, Rows, QStringLiteral("O_RESULTADO"), QStringLiteral("O_VAL_TRF_ID"), ids);
        },
        &lines);
    // Covers both a file with no lines and a cancelled dialog: nothing was written, so there is
    // nothing to log.
    if (fileName.isEmpty())
        return false;
    // The log comes after the save because it records the saved lines. If it fails, the file is
    // removed before the message is shown, and false tells the caller that no file remains.
    try {
        RequireModule<TMDC>().SavePrcLog(49, 5, 1, QStringLiteral("Log de transferencias masivas homebanking"),
                                         JoinTextLines(lines), true, ids, false);
    } catch (const std::exception&) {
        // A file the server has not logged would be paid without a trace.
        QFile::remove(fileName);
        MsgError(QStringLiteral("No se pudo registrar el archivo de transferencias; el archivo fue eliminado."));
        return false;
    }
    return true;
}

void GenerateConvFiles(int CbteID)
{
    using namespace OutputFilesUnit;
    TMDS& mds = RequireModule<TMDS>();
    const int agreement = mds.GetConvIDByCbte(CbteID);
    if (agreement < 0)
        RaiseCliError(QStringLiteral("No se encontró el convenio."));
    // Set before the files are opened, so the checks below can raise without leaving a table open.
    const auto closeFiles = qScopeGuard([&] {
        mds.CloseArchSec();
        mds.CloseConvArch();
    });
    mds.OpenConvArch(agreement, 2);
    TClientDataSet& files = *mds.tbConv_Arch;
    if (files.IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron archivos de salida asociados al convenio."));
    for (files.First(); !files.Eof(); files.Next()) {
        // The type comes from the agreement's own row, so the format table that openFormat reads
        // is not needed here.
        const FileType type{text(files.FieldByName(QStringLiteral("COD_TIPO"))),
                            text(files.FieldByName(QStringLiteral("TIPO")))};
        // Raises when a file has no sections, which ends the whole run; files saved in earlier
        // turns stay on disk.
        TClientDataSet& sections = openSections(files.FieldByName(QStringLiteral("ARCH_ID"))->AsInteger());
        QStringList lines;
        for (sections.First(); !sections.Eof(); sections.Next()) {
            TClientDataSet rows;
            rows.SetData(mds.GetArchSecDataCbte(sections.FieldByName(QStringLiteral("QRY_ID"))->AsInteger(), CbteID));
            addAgreementLines(lines, rows,
                              DelimitadorToChar(text(sections.FieldByName(QStringLiteral("DELIMITADOR")))));
        }
        // Closed on each turn because the next file opens its own sections in the same table; the
        // guard above covers a turn that raises.
        mds.CloseArchSec();
        if (lines.isEmpty())
            continue;
        const QString fileName = saveDialogFileName(type, text(files.FieldByName(QStringLiteral("ARCH_NAME"))));
        // Cancelling the dialog skips this file only, and the loop goes on to the next.
        if (!fileName.isEmpty())
            SaveTextLines(lines, fileName);
    }
}
