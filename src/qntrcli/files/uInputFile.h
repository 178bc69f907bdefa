#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "packet/DataPacket.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/files/uFileTXTImport.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <utility>

class TClientDataSet;
class TField;

// The names a key may be looked up by: the first six for every importer,
// the last two for the matching importers only.
extern const QStringList PreviewSearchFields;
extern const QStringList InputSearchFields;

// The base of the importers that match each line of a return file: cuts the
// section's values out of the line, checks them against the masks and hands
// the line on as valid or invalid. A line whose amount is not a number is
// invalid too: it is never imputed as -1.00.
class TCustomInputFile : public TCustomFileTXTImport
{
public:
    using TLineDataEvent = std::function<void(TCustomFileTXTImport* Sender, TFileLineData& LineData)>;

    using TCustomFileTXTImport::TCustomFileTXTImport;

    TFileSection Section;
    int LineCount = 0;
    int ValidCount = 0;
    int InvalidCount = 0;
    TLineDataEvent OnValidLine;
    TLineDataEvent OnInvalidLine;
    TFileLineData LineData;
    // What became of each line, for the clerk.
    QStringList Log;

protected:
    void BeforeImport() override;
    void ImportLine(const QString& Line) override;
    // A line that failed is logged with its number and the import goes on.
    void HandleLineError(const QString& Line, const Exception& E, bool& Continue) override;
    virtual void ImportValidLine(const QString& Line, TFileLineData& Data);
    virtual void ImportInvalidLine(const QString& Line, TFileLineData& Data);
    void ClearLineData() { LineData = TFileLineData(); }
    bool MatchMasks();
    // The amount of the line in hand, read as the section says.
    Currency Amount() const;
    // The number of the line in hand, as the logs show it.
    int LineNumber() const { return Reader->LineNumber(); }
};

// A bank's return file into a settlement: every valid line's vouchers, found
// on the server by the line's key, become rows of the settlement with the
// line's amount; Log tells the clerk what became of each line.
class TInputFile : public TCustomInputFile
{
public:
    static constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;

    // Raises EFilerError in Spanish for a file over MaxFileBytes.
    explicit TInputFile(const QString& FileName);
    ~TInputFile() override;

    // The server's answer for one line.
    std::unique_ptr<TClientDataSet> Cbtes;
    TClientDataSet* Liquidacion = nullptr;
    TDateTime FecPago;
    int FoundCount = 0;
    int AddedCount = 0;

protected:
    void BeforeImport() override;
    void AfterImport() override;
    void ImportValidLine(const QString& Line, TFileLineData& Data) override;
    void ImportInvalidLine(const QString& Line, TFileLineData& Data) override;

private:
    void addVoucher(Currency Amount);

    // The vouchers already in the settlement.
    QSet<qint64> m_present;
};

// An employer's file into the services preview: every valid line's member,
// found by the line's key, is listed with the amount, selected when the
// amount is positive and the member has not left.
class TInputFileServicios : public TCustomInputFile
{
public:
    explicit TInputFileServicios(const QString& FileName);

    TClientDataSet* Preview = nullptr;
    int FoundCount = 0;
    int SelectedCount = 0;

protected:
    void BeforeImport() override;
    void AfterImport() override;
    void ImportValidLine(const QString& Line, TFileLineData& Data) override;
    void ImportInvalidLine(const QString& Line, TFileLineData& Data) override;

private:
    // A valid line waits for its member, looked up with every other line's
    // at the end; its log line keeps its place meanwhile.
    struct PendingLine
    {
        int number = 0;
        QString clave;
        Currency amount;
        qsizetype logLine = 0;
    };
    // The preview's rows, those it had and those the file adds, gathered in a
    // packet the preview opens on at the end: an import of many thousand
    // members is not posted row by row. The members' rows are read straight
    // from the packet they came in (Members), and each copied column is found
    // once.
    struct PreviewRows
    {
        PreviewRows(const RecordStore& Members, const TClientDataSet& Preview, int Adding);
        struct Column
        {
            int from;
            int to;
            bool asStored; // the same type on both sides: the cell is copied as it is kept
        };
        DataPacket packet;
        RecordStore& store;
        const RecordStore& members;
        int auxID;
        int importe;
        int selec;
        int selectable;
        int fecBaja; // of the members
        QList<Column> copied;
    };
    void addMembers();
    void addMember(const PendingLine& Line, int Member, RecordStore::RowId Record, PreviewRows& Rows);

    QList<PendingLine> m_pending;
};

// The framing line of the importers' logs.
QString InputFileLogRule();
