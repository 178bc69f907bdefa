#pragma once

#include "common/Currency.h"
#include "midas/ClientDataSet.h"
#include "packet/DataPacket.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/files/uFileTXTImport.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class TField;

// The rows of a settlement dataset by the value of one or two columns, the
// file's keys compared with each column as its type reads them: a key that
// cannot be that column's value finds nothing. Built once, so a file of any
// length costs a look-up per line.
class TSettlementKeys
{
public:
    using Rows = std::span<const TBookmark>;

    // Reads the rows in place: the dataset's cursor stays where it is. A
    // table built on the same columns of the same dataset, whose rows nothing
    // changed or moved since, is kept as it is.
    void Build(TClientDataSet& DataSet, const QString& Field, const QString& Field2 = QString());
    // The rows, in the dataset's order, whose columns equal the keys; valid
    // until the next Build.
    Rows Find(const QString& Key, const QString& Key2 = QString()) const;

private:
    std::optional<QString> normalized(int column, const QString& key) const;
    Rows rowsOf(const QString& key) const;

    // What the table was built on, to tell when it still holds.
    struct Source
    {
        const TClientDataSet* dataSet = nullptr;
        QString fields[2];
        quint64 viewStamp = 0;
        int savePoint = 0;
        int count = 0;
        bool operator==(const Source&) const = default;
    };
    static Source sourceOf(TClientDataSet& DataSet, const QString& Field, const QString& Field2);
    Source m_source;
    TFieldType m_types[2] = {ftString, ftString};
    bool m_pair = false;
    // Each key's rows lie together in m_bookmarks, from first on: one
    // allocation for a whole settlement, not one per key.
    struct Span
    {
        qsizetype first = 0;
        qsizetype count = 0;
    };
    QHash<QString, Span> m_rows;
    std::vector<TBookmark> m_bookmarks;
};

// An agreement's return file into the preview table: one row per line that
// passes the masks, valid ("S") when its key is in the settlement and its
// code is the accepted one.
class TInputFilePreview : public TCustomFileTXTImport
{
public:
    using TCustomFileTXTImport::TCustomFileTXTImport;

    TClientDataSet* PreviewDataSet = nullptr;
    TClientDataSet* GroupedDataSet = nullptr;
    TClientDataSet* ImputDataSet = nullptr;
    TFileSection Section;
    bool Agrupado = false;
    // Where the searched rows' keys are kept, when the caller's: an importer
    // of the same preview given the same table builds it no second time.
    TSettlementKeys* Keys = nullptr;
    // Told the number of each line left out of the preview because it fails
    // the masks, so the clerk learns of a payment the preview does not show.
    std::function<void(int LineNumber)> OnLineLeftOut;

protected:
    void BeforeImport() override;
    void AfterImport() override;
    void ImportLine(const QString& Line) override;

    bool MatchMasks(const TFileLineData& Data) const { return MatchLineMasks(Section, Data); }
    // Amount empty: the line's amount is not a number, and the row is invalid.
    void AddPreviewRow(const QString& Key, const QString& Key2, const QString& Code, std::optional<Currency> Amount);

private:
    enum class TSearch { Grouped, ByCbte, ByPair, ByKey };
    TSettlementKeys& keys() { return Keys ? *Keys : m_keys; }
    TSettlementKeys m_keys;
    TClientDataSet* m_searched = nullptr;
    TSearch m_search = TSearch::ByKey;
    // The preview's rows, gathered in a packet the preview opens on at the
    // end: a file of a whole agreement is not posted row by row. A column
    // the preview lacks is -1, refused only where a line writes it.
    struct PreviewRows
    {
        DataPacket packet;
        int codigo = -1;
        int codigoAlter = -1;
        int rzSoc = -1;
        int importe = -1;
        int codRech = -1;
        int valido = -1;
    };
    PreviewRows m_rows;
    TField* m_searchedRzSoc = nullptr;
};

// Applies the accepted rows of a preview to the settlement: on the sheet
// grouped by member, or voucher by voucher.
class TFilePreviewImport
{
public:
    using TNotifyEvent = std::function<void(TFilePreviewImport* Sender)>;

    TFilePreviewImport() = default;
    virtual ~TFilePreviewImport() = default;

    void Execute();

    TNotifyEvent OnAfterImport;
    TNotifyEvent OnAfterRow;
    TNotifyEvent OnBeforeImport;
    TNotifyEvent OnBeforeRow;
    TNotifyEvent OnImportRow;
    bool Agrupado = false;
    TClientDataSet* PreviewDataSet = nullptr;
    TClientDataSet* GroupedDataSet = nullptr;
    TClientDataSet* ImputDataSet = nullptr;
    TFileSection Section;
    // Add to the imputation saved before instead of replacing it.
    bool Acumula = false;
    // On the grouped sheet: 0 imputes to the member fee, any other value to services.
    int Opcion = 1;
    // The searched rows' keys, when the caller keeps them (the preview's reader built them).
    TSettlementKeys* Keys = nullptr;
    // Accepted rows that imputed nothing: no member or voucher found, an
    // annulled voucher, or a row that raised.
    int NoImputadas = 0;

protected:
    virtual void BeforeImport();
    virtual void AfterImport();
    virtual void BeforeRow();
    virtual void AfterRow();
    virtual void ImportRow();
    virtual void ImportRows();

    void ImputeGrouped();
    void ClearImputGuardada();
    void ImputeByCbte();
    // Spreads Amount over Rows (one member's vouchers), saved imputations first.
    void DistribuirImporte(const Variant& ID, Currency Amount, TSettlementKeys::Rows Rows);

private:
    bool hasRows() const;

    bool m_running = false;
    bool m_byCbte = false;
    TSettlementKeys& keys() { return Keys ? *Keys : m_keys; }

    // The members on the grouped sheet, the vouchers otherwise.
    TSettlementKeys m_keys;
    // The vouchers of each member, for clearing a member's saved imputation.
    TSettlementKeys m_memberVouchers;
    // Looked up once per import: every row reads or writes them.
    TField* m_codigo = nullptr;
    TField* m_codRech = nullptr;
    TField* m_importe = nullptr;
    TField* m_memberImput = nullptr;
    TField* m_memberKept = nullptr;    // the concept the amount goes to (Opcion)
    TField* m_memberCleared = nullptr; // and the other one
    TField* m_memberExacto = nullptr;
};
