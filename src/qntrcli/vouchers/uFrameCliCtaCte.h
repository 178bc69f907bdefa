#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "vcl/Frame.h"

#include <vector>

class GridTableView;
class TAction;
class TCheckBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;
class TTextEdit;
class TfrmCliente;

// One client's current account: the statement of vouchers and the
// imputations that cancelled them with a running balance, the vouchers with
// their pending balance, the vouchers in the client's favour and the cheques
// received from the client. It only reads; the host prints and opens viewers.
class TfrmCliCtaCte : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmCliCtaCte(QWidget* parent = nullptr);

    TfrmCliente* const frmCliente;
    TDateEdit* const edFechaIni;
    TDateEdit* const edFechaFin;
    TTextEdit* const edDatos;
    TPageControl* const pcCtaCte;
    TTabSheet* const tsCbtes;
    TTabSheet* const tsCtaDet;
    TTabSheet* const tsCbtesFavor;
    TTabSheet* const tsCheques;
    GridTableView* const tvCliCbtes;
    GridTableView* const tvCliCtaDet;
    GridTableView* const tvCliCbtesFavor;
    GridTableView* const tvChqs;
    TTextEdit* const edSaldoIni;
    TTextEdit* const edSaldoFin;
    TTextEdit* const edTotSaldo;
    TTextEdit* const edTotSaldoFavor;
    TCheckBox* const chkFilter;
    TCheckBox* const chkCbteSaldo;
    TDateEdit* const edFecIniChqs;
    TDateEdit* const edFecFinChqs;
    TAction* const acQuery;
    TAction* const acPreviewCbtes;
    TAction* const acPreviewCbtesFavor;
    TAction* const acQryChqs;
    TAction* const acSetFilter;
    // Declared for the statement's helpers; neither is ever opened.
    TFBClientDataSet* const tbCliCtaCteAux;
    TFBClientDataSet* const tbCliCtaCteSaldos;

    // The client of the last query; 0 before any.
    int CliID() const { return m_cliID; }
    Currency SaldoIni() const { return m_saldoIni; }
    Currency SaldoFin() const { return m_saldoFin; }

    // The client frame's change: the query for the client chosen.
    void ClienteChanged(bool Found);
    // The statement, the pending and favour vouchers of the client; nothing
    // for a client not above 0. Raises for a reversed period.
    void OpenData(int CliID);
    void CloseData();
    void SetSaldoIni(Currency Value);
    void SetSaldoFin(Currency Value);
    // "Total Adeudado": the running balance over every row of the statement.
    void CalcSaldoFin();
    // "Saldo Acum." of a row of the statement's grid: the opening balance
    // and, over the data rows shown down to it, debits less credits.
    Currency GetSaldoAcum(int Row, Currency Opening);
    // The cheques received from the client in the cheques' period.
    void QueryCheques();
    // "Sólo deuda al día de consulta" and " Sólo comprobantes con saldo > 0 ".
    void ApplyFilters();

private:
    void buildHeader();
    void buildStatementTab();
    void buildPendingTab();
    void buildFavourTab();
    void buildChequesTab();
    void fillDatos();
    void previewGrid(GridTableView* Grid, const QString& What);

    int m_cliID = 0;
    Currency m_saldoIni;
    Currency m_saldoFin;
    // Running balances by grid row, rebuilt whenever the grid's rows change.
    std::vector<Currency> m_saldoAcum;
    bool m_saldoAcumValid = false;
};
