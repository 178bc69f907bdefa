#pragma once

#include "qntrcli/core/uSearchBrowser.h"
#include "vcl/grid/GridColumn.h"

#include <QList>
#include <QString>

class QWidget;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TSharedConnection;
class TVariables;

// What tells the government lists apart: the VAT books (a book: the list's
// process travels with the query and the report, and its columns are
// whatever the server's query returns) and the tax agency's and UIF's
// lists (their columns fixed, the months summed in the footer).
struct TGovernmentReport
{
    QString Caption;
    QString DataSetName;
    QString Provider;
    TSharedConnection* Module = nullptr;
    bool Book = false;
    int ListPrcID = 0;
    int ReportPrcID = 0;
    int FilePrcID = 0;
    QString DefaultFileName;
    QString QueryGroup;
    QString ReportGroup;
    QString PrintCaption;
    QList<GridColumn> Columns;
};

// A VAT book window: its list's, reports' and files' processes and the name
// its files are offered under.
TGovernmentReport VatBookReport(const QString& Caption, const QString& DataSetName, const QString& Provider,
                                int ListPrcID, int ReportPrcID, const QString& DefaultFileName);
// The tax agency's or the UIF's list of a process (its reports' and files'),
// with the columns of every client's year and what extraColumns add.
TGovernmentReport OperationsReport(const QString& Caption, const QString& DataSetName, const QString& Provider,
                                   int PrcID, const QList<GridColumn>& ExtraColumns = {});

// A government list for a period: queried, printed through a system report
// of its process and written to a file of a format its process allows, each
// with its own dates, which open on the working month; a listed voucher
// opens in its viewer.
class TGovernmentReportBrowser : public TSearchBrowser
{
    Q_OBJECT

public:
    TGovernmentReportBrowser(const TGovernmentReport& Report, QWidget* owner);

    TFBClientDataSet* const tbList;
    TDataSource* const dsList;
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TFBClientDataSet* const tbArchivos;
    TDataSource* const dsArchivos;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TDateEdit* const edRepDesde;
    TDateEdit* const edRepHasta;
    TDateEdit* const edFileDesde;
    TDateEdit* const edFileHasta;
    TLookupComboBox* const cbReportes;
    TLookupComboBox* const cbArchivos;
    TAction* const acConsultar;
    TAction* const acImprimir;
    TAction* const acGenerar;

    void Consultar();
    void Imprimir();
    void Generar();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void openFileFormats();
    // A book's decimal amounts of 2 or 4 decimals show as money; its grid
    // takes the columns the query brought.
    void showBookColumns();

    const TGovernmentReport m_report;
};
