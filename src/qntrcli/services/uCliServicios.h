#pragma once

#include "common/DateTime.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QLabel;
class TTabSheet;
class QProgressBar;
class TButton;
class TCheckBox;
class TComboBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TSpinEdit;
class TfrmCuenta;
class TfrmOrderComboBox;

// "Administración de Servicios": the clerk searches members, selects them
// and generates the period's service vouchers of a definition for them, and
// lists them through the process's reports.
class TwndCliServicios : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliServicios(QWidget* owner = nullptr);
    ~TwndCliServicios() override;

    // The first day of the chosen month and year.
    TDateTime Periodo() const;

    TFBClientDataSet* const tbCliGenCuotas;
    TDataSource* const dsCliGenCuotas;
    TFBClientDataSet* const tbCbteDefPrc;
    TDataSource* const dsCbteDefPrc;
    TFBClientDataSet* const tbCbteGruposPrc;
    TDataSource* const dsCbteGruposPrc;
    TFBClientDataSet* const tbConvenioCli;
    TDataSource* const dsConvenioCli;
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TDataSource* const dsCondVta;
    TFBClientDataSet* const tbCliCuotas;
    TDataSource* const dsCliCuotas;

    TAction* const acGenerar;
    TAction* const acPrintList;
    TAction* const acSearchCbtes;
    TAction* const acCbteAnular;
    TAction* const acPrint;
    TAction* const acGenFromFile;

    QWidget* pnlGenerar = nullptr;
    TLookupComboBox* cbCbtesTipos = nullptr;
    TLookupComboBox* cbCliConvenios = nullptr;
    TComboBox* cbMeses = nullptr;
    TSpinEdit* seAnos = nullptr;
    QLabel* lbFecVenc = nullptr;
    TDateEdit* edFecVenc = nullptr;
    TDateEdit* edFecEmision = nullptr;
    TLookupComboBox* cbFPago = nullptr;
    TfrmCuenta* frmCta = nullptr;
    TLookupComboBox* cbCbteGrupos = nullptr;
    TCheckBox* chkCredVig = nullptr;
    QProgressBar* pgbGenerar = nullptr;
    TButton* btnGenerar = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;
    TfrmOrderComboBox* frmOrderCombo = nullptr;
    TLookupComboBox* cbConvenio = nullptr;
    TLookupComboBox* cbReportes = nullptr;
    TTabSheet* tsCbtesEmitidos = nullptr;
    QLabel* lbCodRzSoc = nullptr;
    TLookupComboBox* cbCbteDef = nullptr;
    TDateEdit* edFecIni = nullptr;
    TDateEdit* edFecFin = nullptr;
    TCheckBox* chkIncluirAnulados = nullptr;
    GridTableView* tvCliServicios = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void createGenerationPanel();
    void createNavGroups();
    void createIssuedTab();
    // The member's vouchers of the chosen definition, or of every one the
    // process allows, issued between the dates.
    void searchCbtes();
    bool showingIssued() const;
    void openLists();
    void customSearch();
    void showFecVenc();
    void paintFecVenc();
    void condVtaChanged();
    // The chosen sale condition's payment form, -1 when none is chosen.
    int fPagoID() const;
    void generate();
    void printList();
    void setPanelsEnabled(bool Enabled);

    TSharedConnection m_shcMDQ;
    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDR;
    // The definitions process 83 allows, for a query of none in particular.
    Variant m_prcCbteDefIDs;
};
