#pragma once

#include "qntrcli/files/qnImports.h"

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

    const QStringList& Log() const { return m_log; }
    // "import.log" in the profile folder of the session's clerk.
    static QString LogFileName();

protected:
    void BeforeImport() override;
    void AfterImport() override;
    void ImportRecord(TVariables& Rec) override;
    void HandleRecordError(TVariables& Rec, const Exception& E, bool& Continue) override;

private:
    void editOrLink(const TVariables& Rec);
    void setDiscounts(const TVariables& Rec);
    // Undoes what a failed record left pending, so the apply never carries
    // half a record.
    void undoRecord();
    void saveLog() const;

    QStringList m_log;
    int m_recordStart = 0;
};
