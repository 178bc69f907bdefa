#pragma once

#include "qntrcli/core/uSearchBrowser.h"

#include <QList>
#include <QPair>

class ClientDocuments;
class GridTableView;
class QLabel;
class QRadioButton;
class QWidget;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TfrmOrderComboBox;
class TLookupComboBox;
class TTabSheet;
class TVariables;

// "Clientes": the clients (type 1), opened from the main menu, and the base
// of the members' twin browsers, with a query by start or end date, the
// filter's narrowing, the listings of the browser's process, and pages for
// the current client's notes and documents. Every open lists only the
// browser's type, whatever the search, filter or query put before.
class TwndClientes : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndClientes(QWidget* owner = nullptr);

    // One equality per item, empty values skipped, replacing every condition
    // of the list (a date query's too); the list is read whole.
    using FilterConditions = QList<QPair<QString, Variant>>;
    void ApplyFilter(const FilterConditions& Conditions);
    // The date query: start dates (or end dates with ByFecBaja) between the
    // query's dates, 1990-01-01 and 2050-01-01 standing in for empty ones.
    void Consultar();

    int CliTipoID() const { return m_cliTipoID; }

    TFBClientDataSet* const tbClientes;
    TDataSource* const dsClientes;
    QRadioButton* const rbFecAlta;
    QRadioButton* const rbFecBaja;
    TDateEdit* const edFecIni;
    TDateEdit* const edFecFin;
    TAction* const acConsultar;
    TAction* const acCrearUsuario;
    TAction* const acSyncClientes;

    // "Notas": the current client's notes.
    TFBClientDataSet* const tbCliNotas;
    TDataSource* const dsCliNotas;
    TTabSheet* const tsCliNotas;
    TAction* const acInsNota;
    TAction* const acEditNota;
    GridTableView* tvCliNotas() const { return m_tvCliNotas; }
    QLabel* lbNotasRzSoc() const { return m_lbNotasRzSoc; }
    void LoadCliNotas();

    // "Documentos": the current client's documents.
    ClientDocuments* const Documents;
    TTabSheet* const tsCliDocs;

    // "Listados": the reports of the browser's process for the selected rows.
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TDateEdit* const edRepDesde;
    TDateEdit* const edRepHasta;
    TLookupComboBox* const cbReportes;
    TfrmOrderComboBox* const frmOrder;
    TAction* const acPrint;
    // The listing's variables for the chosen report and the selected rows;
    // false when the listing stops (an account statement without selected
    // rows, or not confirmed).
    bool FillListingVariables(int RepSysID, TVariables& Variables);

    bool IsDataPage() const;

protected:
    // PrcID selects the listings offered.
    TwndClientes(QWidget* owner, int CliTipoID, const QString& Provider, const QString& Caption, int PrcID);
    void FormCreate() override;
    // Showing a page opens its list; the data page closes the others.
    virtual void PageShown();
    // The reports that print account statements of the selected rows.
    void SetStatementReports(const QList<int>& Reports) { m_statementReports = Reports; }
    void BeforeSearch() override;
    // "Nuevo" and "Editar" of the row: the client dialog; members override.
    virtual void InsertRecord();
    virtual void EditRecord();
    // The row's client, -1 when the list is empty.
    int CurrentCliID() const;
    // Reopens the list whole with its conditions and the browser's type.
    void reopenWithType();
    void declareListFields();

private:
    void addQueryControls();
    void addNotesPage();
    void addDocumentsPage();
    void addListingControls();
    void insertNota();
    void editNota();
    void print();
    // Off the data page the row actions rest.
    void restRowActionsOffDataPage();
    // "Online Banking" and "Sincronizador", shown when the server and the
    // system parameters enable them.
    void addWebUserAndSyncGroups();
    // Runs the filter dialog and applies what it chose.
    void customSearch();

    int m_cliTipoID;
    QString m_caption;
    int m_prcID;
    QList<int> m_statementReports{64};
    GridTableView* m_tvCliNotas = nullptr;
    QLabel* m_lbNotasRzSoc = nullptr;
};

// A new client in the client dialog (of CliTipoID); the list is not refreshed.
void InsertClienteDlg(int CliTipoID = 1);
// The client of List's current row in the client dialog; on OK List is read
// again. The generic client is edited by system administrators only (for
// others nothing happens). True when the dialog returned OK.
bool EditClienteDlg(TFBClientDataSet& List);
