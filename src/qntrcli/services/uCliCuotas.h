/*
 * Keeps the data sets, actions, widgets and connections of one dialog together as members, so that
 * searching, generating, printing and receipts work on the same rows and the same chosen period.
 * Data sets, data sources and actions are fixed pointers that exist from construction, while the
 * widgets start out null and are assigned afterwards. The private create methods take the parent
 * widget their part is built under.
 */
#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QList>

#include <memory>

class GridTableView;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;
class TAction;
class TButton;
class TComboBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TMaskEdit;
class TPageControl;
class TSpinEdit;
class TTabSheet;
class TfrmCuenta;
class TfrmOrderComboBox;

// "Administración de Cuotas Sociales": the clerk searches members, generates
// the chosen period's membership fee for the selected ones, looks at a
// member's fees, prints fees and lists.
class TdlgCliCuotas : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCuotas(QWidget* owner = nullptr);
    ~TdlgCliCuotas() override;

    // The first day of the chosen month and year.
    TDateTime Periodo() const;
    // "Marzo de 2024".
    QString PeriodoText() const;

    // These pointers are const themselves, though what they point to is not: each must get its
    // value in the constructor's initialiser list, which runs in the order of declaration here. A
    // data source built from its data set therefore has to stay below it.
    TFBClientDataSet* const tbCliGenCuotas;
    TDataSource* const dsCliGenCuotas;
    TFBClientDataSet* const tbCliCuotas;
    TDataSource* const dsCliCuotas;
    TFBClientDataSet* const tbConvenioCli;
    TDataSource* const dsConvenioCli;
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    // Unlike the sources above, this one has no data set member of its own beside it.
    TDataSource* const dsCondVta;

    TAction* const acGenerar;
    TAction* const acPrint;
    TAction* const acPrintList;
    TAction* const acRecibo;
    TAction* const acShowNav;
    TAction* const acSearch;
    TAction* const acFetchAll;
    TAction* const acCustomSearch;
    TAction* const acNextPacket;
    TAction* const acNextSearchField;
    TAction* const acFocusSearch;

    // Null until the control is created, so code that can run earlier must not dereference these.
    TComboBox* cbSearch = nullptr;
    TMaskEdit* edSearch = nullptr;
    QToolButton* btnSearch = nullptr;
    QToolButton* btnNextPck = nullptr;
    QMenu* SearchMenu = nullptr;
    QWidget* pnlSearch = nullptr;
    TPageControl* pcCuotas = nullptr;
    TTabSheet* tsSocios = nullptr;
    TTabSheet* tsCuotas = nullptr;
    GridTableView* grdSocios = nullptr;
    GridTableView* grdCuotas = nullptr;
    QLabel* lbSocio = nullptr;
    QWidget* pnlNav = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;
    TLookupComboBox* cbConvenio = nullptr;
    TfrmOrderComboBox* frmOrder = nullptr;
    TLookupComboBox* cbReporte = nullptr;
    TButton* btnVistaPrevia = nullptr;
    QWidget* pnlGenerar = nullptr;
    TComboBox* cbMes = nullptr;
    TSpinEdit* seAnio = nullptr;
    TLookupComboBox* cbCondVta = nullptr;
    TfrmCuenta* frmCaja = nullptr;
    TDateEdit* edFecEmision = nullptr;
    TButton* btnImprimir = nullptr;
    TButton* btnRecibo = nullptr;
    QProgressBar* pbGenerar = nullptr;

protected:
    void InitForm() override;
    void FormCreate() override;
    void AfterShow() override;
    // Qt calls this at every showing, also when a minimised window comes back, so work meant to
    // happen once needs its own guard.
    void showEvent(QShowEvent* event) override;

private:
    void createSearchBar(QWidget* parent);
    void createLists(QWidget* parent);
    void createNavBar(QWidget* parent);
    void createGenerationPanel(QWidget* parent);
    void loadSearchFields();
    QString searchItem(int Index, int Element) const;
    void search(bool FetchAll);
    void showFees();
    void condVtaChanged();
    void progress(int Position);
    void setPanelsEnabled(bool Enabled);
    // The selected rows' CLI_ID, in the grid's order.
    QList<int> selectedClients(GridTableView& Grid, TFBClientDataSet& Rows) const;
    bool generate();
    void printFees();
    void printList();
    void receipts();

    // Held by value, so the connections end after the destructor's body and before the base class
    // destructor, which is where Qt deletes the remaining child objects.
    TSharedConnection m_shcMDQ;
    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDR;
    Variant m_searchFields;
    // Stays at -1 until an id is assigned.
    int m_cbteDefID = -1;
    bool m_generating = false;
};
