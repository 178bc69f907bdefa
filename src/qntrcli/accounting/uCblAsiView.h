#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TDataSource;
class TFBClientDataSet;
class TLabel;
class TPageControl;
class TTabSheet;

// One journal entry, read only: its lines (credits indented "    a "), the
// vouchers it books, its related entries and its audit trail. A line opens
// its account's ledger over the period the caller gave; a related entry
// opens in its own view. Parameters: [entry id, from, to].
class TdlgCustomCblAsiView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomCblAsiView(QWidget* owner = nullptr);

    static void ViewAsiento(int CblAsiID, TDateTime FecIni, TDateTime FecFin);

    TFBClientDataSet* const tbHeader;
    TFBClientDataSet* const tbLines;
    TFBClientDataSet* const tbCbtes;
    TFBClientDataSet* const tbRel;
    TFBClientDataSet* const tbAudit;
    TLabel* lbAsiento = nullptr;
    GridTableView* grdLines = nullptr;
    TPageControl* pcAsiento = nullptr;
    TTabSheet* tsTotales = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TTabSheet* tsRel = nullptr;
    TTabSheet* tsAudit = nullptr;
    GridTableView* grdCbtes = nullptr;
    GridTableView* grdRel = nullptr;
    GridTableView* grdAudit = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void showPage();
    void openByEntry(TFBClientDataSet& DataSet);

    int m_cblAsiID = -1;
    // Pages read their rows once the entry is known: the first page becomes
    // current while the form is built, before its parameters arrive.
    bool m_pagesReady = false;
    TDateTime m_fecIni;
    TDateTime m_fecFin;
};

// "    a " + the account for a credit line, the account alone for a debit.
QString CblDscrFull(const QString& CblDscr, bool Debit);
