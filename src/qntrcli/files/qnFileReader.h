#pragma once

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "qntrcli/files/TextFileLines.h"

#include <QString>
#include <QStringList>

#include <freexl.h>

#include <memory>

class TVariables;

// A file that cannot be opened as asked.
class EFilerError : public Exception
{
public:
    using Exception::Exception;
};

// A file as a sequence of records, whatever its format. Each record comes as
// a collection of the importer's column names to values.
class IFileReader
{
public:
    virtual ~IFileReader() = default;

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    // The importer's column names, in column order.
    virtual void SetFieldNames(const QStringList& Names) = 0;
    virtual void SetFileName(const QString& Value) = 0;
    virtual QString GetFileName() const = 0;
    virtual int GetRecordCount() = 0;
    virtual int GetRecNo() = 0;
    // Where the current record stands in the file as the clerk counts it
    // (a text file's first line is 1), for the messages that name it.
    virtual int LineNumber() = 0;
    virtual bool Eof() = 0;
    // The current record; the caller owns it.
    virtual std::unique_ptr<TVariables> GetRecord() = 0;
};

// Delimited text: every line one record, values split at ";" without
// quoting or trimming, stored as strings under the column names in order.
// Lines are read one at a time, so a file of any length holds one line; a
// line over TextFileLines' cap raises naming its number.
class TTXTFileReader : public IFileReader
{
public:
    void Open() override;
    void Close() override;
    void First() override;
    void Next() override;
    void SetFieldNames(const QStringList& Names) override { m_names = Names; }
    void SetFileName(const QString& Value) override { m_fileName = Value; }
    QString GetFileName() const override { return m_fileName; }
    int GetRecordCount() override { return m_lines.LineCount(); }
    int GetRecNo() override { return m_index; }
    int LineNumber() override { return m_index + 1; }
    bool Eof() override { return m_index >= m_lines.LineCount(); }
    std::unique_ptr<TVariables> GetRecord() override;

private:
    void readCurrent();

    static constexpr QChar Separator = u';';
    TextFileLines m_lines;
    QString m_current;
    int m_index = 0;
    QStringList m_names;
    QString m_fileName;
};

// A BIFF spreadsheet (.xls): the first worksheet, row 0 the heading, records
// from row 1 down to the first row whose first cell is empty. Cells come as
// text in the session's number and date formats.
class TXLSFileReader : public IFileReader
{
public:
    ~TXLSFileReader() override;
    void Open() override;
    void Close() override;
    void First() override { m_row = 0; }
    void Next() override { ++m_row; }
    void SetFieldNames(const QStringList& Names) override { m_names = Names; }
    void SetFileName(const QString& Value) override { m_fileName = Value; }
    QString GetFileName() const override { return m_fileName; }
    int GetRecordCount() override;
    int GetRecNo() override { return m_row; }
    // The row as the spreadsheet numbers it, the heading being row 1.
    int LineNumber() override { return m_row + 1; }
    bool Eof() override;
    std::unique_ptr<TVariables> GetRecord() override;

    // Empty for a missing or empty cell, one that cannot be read, and any
    // beyond the 256 columns of the format.
    QString CellText(int Row, int Column) const;

private:
    // False for a cell that is missing, empty or cannot be read.
    bool readCell(int Row, int Column, FreeXL_CellValue& Cell) const;

    const void* m_handle = nullptr;
    unsigned int m_rowCount = 0;
    unsigned short m_columnCount = 0;
    int m_row = 1;
    QStringList m_names;
    QString m_fileName;
};

// A data packet saved by a client dataset (.xml): values keep their types.
class TXMLFileReader : public IFileReader
{
public:
    void Open() override;
    void Close() override { m_data.Close(); }
    void First() override { m_data.First(); }
    void Next() override { m_data.Next(); }
    void SetFieldNames(const QStringList& Names) override { m_names = Names; }
    void SetFileName(const QString& Value) override { m_fileName = Value; }
    QString GetFileName() const override { return m_fileName; }
    int GetRecordCount() override { return m_data.Active() ? m_data.RecordCount() : 0; }
    int GetRecNo() override { return m_data.Active() ? m_data.RecNo() : 0; }
    int LineNumber() override { return GetRecNo(); }
    bool Eof() override { return !m_data.Active() || m_data.Eof(); }
    std::unique_ptr<TVariables> GetRecord() override;

private:
    TClientDataSet m_data;
    QStringList m_names;
    QString m_fileName;
};

// Chooses the reader by the file's extension, in any letter case: ".txt" and
// ".csv" delimited text, ".xls" spreadsheet, ".xml" data packet.
class TFileReaderFactory
{
public:
    TFileReaderFactory() = delete;
    static std::unique_ptr<IFileReader> CreateReader(const QString& FileName);
};
