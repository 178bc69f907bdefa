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
class QStackedWidget;
class TPageControl;
class TRadioButton;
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
    TFBClientDataSet* const tbCliCuotasPorMes;
    TDataSource* const dsCliCuotasPorMes;
    TFBClientDataSet* const tbCbtesGen;
    TDataSource* const dsCbtesGen;
    TFBClientDataSet* const tbCbtesGenDet;
    TDataSource* const dsCbtesGenDet;

    TAction* const acGenerar;
    TAction* const acPrintList;
    TAction* const acSearchCbtes;
    TAction* const acCbteAnular;
    TAction* const acPrint;
    TAction* const acGenFromFile;
    TAction* const acSearchTotMes;
    TAction* const acSearchCbtesGen;
    TAction* const acSearchCbtesGenDet;
    TAction* const acSearchCbtesGenAll;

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
    TTabSheet* tsTotalesPorMes = nullptr;
    TSpinEdit* seAnos2 = nullptr;
    TLookupComboBox* cbCbtesTotMes = nullptr;
    GridTableView* tvCliCuotasPorMes = nullptr;
    TTabSheet* tsCbtesAll = nullptr;
    TLookupComboBox* cbCbtesGen = nullptr;
    TRadioButton* rbPeriodo = nullptr;
    TRadioButton* rbFecAlta = nullptr;
    TRadioButton* rbFecEmision = nullptr;
    QStackedWidget* pcBuscarPor = nullptr;
    TComboBox* cbCbtesMesesIni = nullptr;
    TSpinEdit* seCbtesAnosIni = nullptr;
    TComboBox* cbCbtesMesesFin = nullptr;
    TSpinEdit* seCbtesAnosFin = nullptr;
    TDateEdit* edCbtesFecIni = nullptr;
    TDateEdit* edCbtesFecFin = nullptr;
    TCheckBox* chkCbtesGenIncAnul = nullptr;
    TPageControl* pcCbtesGen = nullptr;
    TTabSheet* tsCbtesGen = nullptr;
    TTabSheet* tsCbtesGenDet = nullptr;
    GridTableView* tvCbtesGen = nullptr;
    GridTableView* tvCbtesGenDet = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void createGenerationPanel();
    void createNavGroups();
    void createIssuedTab();
    void createTotalsTab();
    void createGeneratedTab();
    // The yearly table of the chosen definition's amounts and balances.
    void searchTotMes();
    // The vouchers, or their concepts, generated for the chosen definition
    // (every one the process allows when none is) in the chosen range.
    void searchCbtesGen(TFBClientDataSet& DataSet, bool Concepts);
    // The member's vouchers of the chosen definition, or of every one the
    // process allows, issued between the dates.
    void searchCbtes();
    bool showingIssued() const;
    void openLists();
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
