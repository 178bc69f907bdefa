#pragma once

#include "qntrcli/files/ImportLog.h"
#include "qntrcli/files/qnImports.h"

#include "midas/ClientDataSet.h"

#include <QHash>
#include <QStringList>

// Loads a provider's price list into its provider articles: each record finds
// the article by the provider's code, then by ours, or links the article
// anew; sets list price, currency, unit and up to five discounts, and prices
// the purchase through the cascade. Everything goes to the server in one apply
// at the end; a refused apply saves nothing. Failed records and the refusal go
// to "import.log" in the clerk's profile folder.
//
// Columns: COD_ART; COD_ART_PROV; PRECIO; DTO1..DTO5 (positive discounts, 0
// for none); MONEDA; UNID_MED; PROV_REF ("S"/"N", kept only on new links).
class TArtProvImport : public TCustomImport
{
public:
    explicit TArtProvImport(const QString& FileName);
    ~TArtProvImport() override;

    int ProvID = 0;

    const QStringList& Log() const { return m_log.Lines(); }
    // "import.log" in the profile folder of the session's clerk.
    static QString LogFileName();
    QString RefusedLogFile() const override { return LogFileName(); }

protected:
    void BeforeImport() override;
    void AfterImport() override;
    void ImportRecord(TVariables& Rec) override;
    void HandleRecordError(TVariables& Rec, const Exception& E, bool& Continue) override;

private:
    // True when the record links a new article rather than finding its row.
    bool editOrLink(const TVariables& Rec);
    // The provider's rows by provider code and by our code, so that a file of
    // any length finds each row at once; the first row with a code wins.
    void indexRows();
    void remember(const QString& ProviderCode, const QString& Code);
    bool gotoRow(const QHash<QString, TBookmark>& Index, const QString& Key);
    void setDiscounts(const TVariables& Rec);
    // Undoes what a failed record left pending, so the apply never carries
    // half a record.
    void undoRecord();

    ImportLog m_log;
    int m_recordStart = 0;
    QHash<QString, TBookmark> m_byProviderCode;
    QHash<QString, TBookmark> m_byCode;
    // The codes the record in hand added, forgotten when it is undone.
    QStringList m_addedProviderCodes;
    QStringList m_addedCodes;
};
