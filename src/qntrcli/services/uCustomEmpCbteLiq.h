#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

#include <QString>

class GridTableView;
class QLabel;
class QProgressBar;
class TAction;
class TCheckBox;
class TComboBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TTabSheet;

// What the browsers of liquidations to companies share (rentals, services):
// the liquidations of a definition issued between two dates, their
// annulment, the invoicing of a final one with its panel (point of sale,
// definition, punitive rate, due date, group), and a second page with the
// vouchers it generated, to turn into PDFs, mail or revert electronically.
class TCustomEmpCbteLiq : public TSearchBrowser
{
    Q_OBJECT

public:
    struct TKind
    {
        QString Caption;          // the window's caption
        int SettlementProcess = 0; // the liquidations' process
        int InvoiceProcess = 0;    // the invoices' process
        QString ListProvider;      // the liquidations, on the query module
        QString GeneratedProvider; // a liquidation's vouchers, on the objects module
        QString ItemsName;         // what is invoiced, as the closing message names it
        QString NoPendingText;     // the refusal of a liquidation with nothing left to invoice
        int RateCategory = 4;      // the punitive rates offered
        // The liquidation names its invoices' definition and group, and the
        // clerk picks their issue date, which the due date may not precede
        // (the services'); otherwise the panel picks the definition and the
        // group and the invoices are issued today, due no earlier (the rents').
        bool LiquidationNamesDefinition = false;
    };

    TCustomEmpCbteLiq(const TKind& Kind, QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtesLiq;
    TFBClientDataSet* const tbCbteLiqFact;
    TFBClientDataSet* const tbCbteDefPrc;
    TFBClientDataSet* const tbTasasInt;
    TFBClientDataSet* const tbCbteGruposPrc;
    TDateEdit* edFecDesde = nullptr;
    TDateEdit* edFecHasta = nullptr;
    TCheckBox* chkIncAnulados = nullptr;
    TTabSheet* tsCbtesGen = nullptr;
    QLabel* lbCbteDscrFull = nullptr;
    GridTableView* tvCbteLiqFact = nullptr;
    QLabel* lbPeriodo = nullptr;
    TComboBox* cbPtoVta = nullptr;
    TLookupComboBox* cbCbteDef = nullptr;
    TLookupComboBox* cbTasaPunit = nullptr;
    QLabel* lbFecVenc = nullptr;
    TDateEdit* edFecVenc = nullptr;
    TDateEdit* edFecEmision = nullptr;
    TLookupComboBox* cbGrupo = nullptr;
    QProgressBar* pbFacturar = nullptr;
    QWidget* pnlFacturar = nullptr;

    TAction* acConsultar = nullptr;
    TAction* acCbteAnular = nullptr;
    TAction* acFacturar = nullptr;
    TAction* acGenPDF = nullptr;
    TAction* acSendEmail = nullptr;
    TAction* acFE_CbteAnular = nullptr;

    void acConsultarExecute();
    void acCbteAnularExecute();
    void acFacturarExecute();
    void acGenPDFExecute();
    void acSendEmailExecute();
    void acFE_CbteAnularExecute();
    // The progress handler of the invoicing loop: the bar moves, the window paints.
    void FacturarProgress(int Position);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& Action) override;
    void BeforeSearch() override;

    // The kind's own roads: a new liquidation, its edit (OK refreshes), the
    // rents or clients the invoicing meets, and the invoicing loop itself.
    virtual int NewLiquidacion() = 0;
    virtual int EditLiquidacion(int CbteID) = 0;
    // What an invoicing run over the liquidation meets: the groups its loop
    // walks, a step of the progress each, and those with something left to invoice.
    struct TInvoicingRun
    {
        int Walked = 0;
        int Pending = 0;
    };
    virtual TInvoicingRun InvoicingRun(int CbteID) = 0;
    virtual void Facturar(int CbteID, int CbteDefID, int CbteGrpID, int PtoVta, int TasaID, Currency TasaPorc,
                          TDateTime Periodo, TDateTime FecEmision, TDateTime FecVenc) = 0;

    int rowInt(const char* Field) const;
    bool hasRows() const;
    bool onGeneratedPage() const;

private:
    void createInvoicingPanel();
    void createGeneratedPage();
    void addActions();
    void liquidationChanged();
    void dueDateChanged();
    // The date typed, or today's when none is.
    TDateTime issueDate(TDateTime Typed) const;
    void openGenerated();
    void addKindConditions();

    TKind m_kind;
    int m_shownLiquidation = -1;
};
