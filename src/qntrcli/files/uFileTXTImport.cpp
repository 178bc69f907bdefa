/*
 * Reads a text file line by line and drives an import over it through overridable steps and
 * optional events. Execute opens the reader, runs BeforeImport, ImportLines and AfterImport in
 * that order, and closes the reader however it ends. Reader and base class share the position in
 * LineNo, which must advance in step with the underlying line source. An error in one line is
 * counted and offered to HandleLineError, so that it need not end the whole import.
 */
#include "qntrcli/files/uFileTXTImport.h"

#include "qntrcli/files/TextFileLines.h"
#include "qntrcli/files/qnFileReader.h"
#include "qntrcli/files/uFileSection.h"

#include <QScopeGuard>

TFileTXTReader::TFileTXTReader(const QString& FileName)
{
    if (!IsTxtFileExt(FileName))
        throw EFilerError(QStringLiteral("File kind not supported"));
    this->FileName = FileName;
}

void TFileTXTReader::Open()
{
    if (FileName.isEmpty())
        throw EFilerError(QStringLiteral("FileName doesn't assigned"));
    m_lines.Open(FileName);
    // Opening resets the first line to import, so SetFirstLine takes effect only between Open and
    // First; BeforeImport is the place for it.
    FirstLine = 0;
    LineNo = 0;
    readCurrent();
}

void TFileTXTReader::Close()
{
    m_lines.Close();
    m_current.clear();
    m_tooLong = false;
}

void TFileTXTReader::First()
{
    m_lines.Rewind();
    // With FirstLine 2 the lines at 0 and 1 are read and dropped. In a shorter file the loop stops
    // at LineCount, which is already Eof.
    for (LineNo = 0; LineNo < FirstLine && LineNo < m_lines.LineCount(); ++LineNo) {
        QString skipped;
        m_lines.ReadLine(skipped);
    }
    readCurrent();
}

void TFileTXTReader::Next()
{
    ++LineNo;
    readCurrent();
}

void TFileTXTReader::readCurrent()
{
    m_tooLong = false;
    // Past the end, or when the read fails, the line in hand is emptied so that the previous one
    // is not seen again.
    if (LineNo >= m_lines.LineCount() || !m_lines.ReadLine(m_current)) {
        m_current.clear();
        return;
    }
    m_tooLong = m_lines.LineTooLong();
}

TCustomFileTXTImport::TCustomFileTXTImport(const QString& FileName)
    : Reader(std::make_unique<TFileTXTReader>(FileName))
{
}

TCustomFileTXTImport::~TCustomFileTXTImport() = default;

void TCustomFileTXTImport::Execute()
{
    Reader->Open();
    // The guard closes the file when any step below raises; AfterImport is not reached in that
    // case.
    const auto close = qScopeGuard([this] { Reader->Close(); });
    BeforeImport();
    ImportLines();
    AfterImport();
}

void TCustomFileTXTImport::BeforeImport()
{
    if (OnBeforeImport)
        OnBeforeImport(this);
}

void TCustomFileTXTImport::AfterImport()
{
    if (OnAfterImport)
        OnAfterImport(this);
}

void TCustomFileTXTImport::BeforeLine()
{
    if (OnBeforeLine)
        OnBeforeLine(this);
}

void TCustomFileTXTImport::AfterLine()
{
    if (OnAfterLine)
        OnAfterLine(this);
}

void TCustomFileTXTImport::ImportLine(const QString& Line)
{
    if (OnImportLine)
        OnImportLine(this, Line);
}

void TCustomFileTXTImport::HandleLineError(const QString& Line, const Exception& E, bool& Continue)
{
    if (OnLineError)
        OnLineError(this, Line, E, Continue);
}

void TCustomFileTXTImport::ImportLines()
{
    for (Reader->First(); !Reader->Eof(); Reader->Next()) {
        // BeforeLine stands outside the try: an error raised there ends the import without being
        // counted.
        BeforeLine();
        const QString line = Reader->GetLine();
        try {
            if (Reader->LineTooLong())
                throw EFilerError(
                    QStringLiteral("La línea supera los %1 caracteres y no se importa.").arg(TextFileLines::MaxLineBytes));
            ImportLine(line);
        } catch (const Exception& error) {
            ++ErrorCount;
            bool goOn = true;
            HandleLineError(line, error, goOn);
            // The bare throw passes on the original exception with its own type. When the import
            // goes on instead, AfterLine runs for the failed line too.
            if (!goOn)
                throw;
        }
        AfterLine();
    }
}
