#pragma once

#include "common/Exceptions.h"
#include "qntrcli/files/TextFileLines.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The lines of one text file, read one at a time: a file of any length
// holds the line in hand only.
class TFileTXTReader
{
public:
    // Raises EFilerError "File kind not supported" for a name IsTxtFileExt refuses.
    explicit TFileTXTReader(const QString& FileName);

    // Raises EFilerError "FileName doesn't assigned" without a name.
    void Open();
    void Close();
    // Back to the first line to import (FirstLine), which is read.
    void First();
    void SetFirstLine(int Value) { FirstLine = Value; }
    void Next();
    bool Eof() const { return LineNo >= m_lines.LineCount(); }
    const QString& GetLine() const { return m_current; }
    QString GetFileName() const { return FileName; }
    void SetFileName(const QString& Value) { FileName = Value; }
    int GetLineCount() const { return m_lines.LineCount(); }
    int GetLineNo() const { return LineNo; }
    // The line in hand as the clerk counts it: the file's first line is 1.
    int LineNumber() const { return LineNo + 1; }
    // The line in hand was over the reader's cap and is held empty.
    bool LineTooLong() const { return m_tooLong; }

    int LineNo = 0;
    int FirstLine = 0;
    QString FileName;

private:
    void readCurrent();

    TextFileLines m_lines;
    QString m_current;
    bool m_tooLong = false;
};

// The line-import base: every line from the reader's first goes to
// ImportLine; a line that raises is counted and handed to HandleLineError,
// which decides whether the import goes on (the default) or stops there. A
// line over the reader's cap is such a line, never imported.
class TCustomFileTXTImport
{
public:
    using TNotifyEvent = std::function<void(TCustomFileTXTImport* Sender)>;
    using TImportLineEvent = std::function<void(TCustomFileTXTImport* Sender, const QString& Line)>;
    using TLineErrorEvent =
        std::function<void(TCustomFileTXTImport* Sender, const QString& Line, const Exception& E, bool& Continue)>;

    explicit TCustomFileTXTImport(const QString& FileName);
    virtual ~TCustomFileTXTImport();
    TCustomFileTXTImport(const TCustomFileTXTImport&) = delete;
    TCustomFileTXTImport& operator=(const TCustomFileTXTImport&) = delete;

    // Opens the file, imports its lines and closes it again, also after an error.
    void Execute();

    std::unique_ptr<TFileTXTReader> Reader;
    TNotifyEvent OnAfterImport;
    TNotifyEvent OnAfterLine;
    TNotifyEvent OnBeforeImport;
    TNotifyEvent OnBeforeLine;
    TImportLineEvent OnImportLine;
    TLineErrorEvent OnLineError;
    int ErrorCount = 0;

protected:
    virtual void BeforeImport();
    virtual void AfterImport();
    virtual void BeforeLine();
    virtual void AfterLine();
    virtual void ImportLine(const QString& Line);
    virtual void HandleLineError(const QString& Line, const Exception& E, bool& Continue);
    virtual void ImportLines();
};
