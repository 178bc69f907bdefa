#pragma once

#include "common/DateTime.h"
#include "vcl/Frame.h"

#include <memory>

class GridTableView;
class TClientDataSet;
class TDataSource;

// Labelled amounts about a member's account that the server computes with
// the query its process configures (item 24), each row drawn in the colour
// it names: CONCEPTO, VALOR, COLOR.
class TfrmCtaInfo : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmCtaInfo(QWidget* parent = nullptr);
    ~TfrmCtaInfo() override;

    // The query the process configures; none leaves the frame empty.
    virtual void OpenData(int PrcID);
    virtual void CloseData();
    // No account, today's figures, no rows.
    void Clear();
    // The rows for CtaID at Fecha, when there is an account and a query.
    void Refresh();

    int PrcID = -1;
    int QryID = -1;
    int CtaID = -1;
    TDateTime Fecha;

    TClientDataSet* tbCtaInfo() const { return m_rows.get(); }
    GridTableView* tvCtaInfo = nullptr;

private:
    std::unique_ptr<TClientDataSet> m_rows;
    TDataSource* m_source = nullptr;
};
