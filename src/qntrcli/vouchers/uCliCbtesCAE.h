#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TAction;
class TClientDataSet;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TTabSheet;
class QWidget;

// "Comprobantes electrónicos": the logged-in user's client vouchers with a
// C.A.E. (with their lines on a second tab) and those still waiting for one.
// A pending voucher is authorised or annulled; an authorised one reverted,
// made into PDF files or mailed. Each list stays empty until its own query.
class TwndCliCbtesCAE : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCbtesCAE(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCliCbtesCAE;
    TFBClientDataSet* const tbCliCbtesDetCAE;
    TFBClientDataSet* const tbCliCbtesCAEPend;
    TDataSource* const dsCliCbtesCAE;
    TDataSource* const dsCliCbtesDetCAE;
    TDataSource* const dsCliCbtesCAEPend;
    TTabSheet* const tsDetalle;
    TTabSheet* const tsPendientes;
    GridTableView* const tvCbtesDet;
    GridTableView* const tvCbtesPend;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TDateEdit* const edDetDesde;
    TDateEdit* const edDetHasta;

    TAction* const acGenPDF;
    TAction* const acSendEmail;
    TAction* const acFE_CbteSolicCAE;
    TAction* const acCbteAnular;
    TAction* const acFE_CbteAnular;
    TAction* const acConsultar;
    TAction* const acCliCbtesDet;
    TAction* const acConsultarPend;

    // The authorised vouchers issued between "Desde :" and "Hasta :".
    void Consultar();
    // Their lines, between the detail tab's own dates.
    void ConsultarDetalle();
    // Every pending voucher of a book with a web service, whatever its date.
    void OpenPendientes();
    void SolicitarCAE();
    void AnularCbte();
    void RevertirCbte();
    // The PDF files, or the mail, of the authorised vouchers selected.
    void GenPDF();
    void SendEmail();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void BeforeSearch() override;
    void AfterSearch() override;

private:
    void buildPages();
    void buildActions();
    void updateActions();
    bool authorisedTab() const;
    bool pendingTab() const;
    // Closes List, puts the issue-date range and the authorised-only
    // conditions on it and reads every row.
    void openAuthorised(TFBClientDataSet& List, const TDateEdit& From, const TDateEdit& To);
    void addAuthorisedConditions(TFBClientDataSet& List);
    void calcFields(TClientDataSet& DataSet);
};
