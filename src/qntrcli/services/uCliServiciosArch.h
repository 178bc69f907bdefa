#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QLabel;
class QProgressBar;
class TAction;
class TButton;
class TButtonEdit;
class TCheckBox;
class TComboBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TPageControl;
class TSpinEdit;
class TTabSheet;
class TTextEdit;
class TfrmCuenta;

// "Generación de servicios desde archivo": the clerk reads a file of the
// services an agreement liquidated for its members in a month, picks rows of
// the preview and issues one service voucher per row through process 83.
// Every import and generation leaves its log in the "Logs" tab and on the
// server.
class TdlgCliServiciosArch : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliServiciosArch(QWidget* owner = nullptr);
    ~TdlgCliServiciosArch() override;

    // The first day of the chosen month and year.
    TDateTime Periodo() const;
    // The preview: TMDS's tbCliServPreview.
    TFBClientDataSet* Preview() const;

    TFBClientDataSet* const tbCbteDefPrc;
    TDataSource* const dsCbteDefPrc;
    TFBClientDataSet* const tbCbteGruposPrc;
    TDataSource* const dsCbteGruposPrc;
    TDataSource* const dsCondVta;
    TFBClientDataSet* const tbValTipos;
    TFBClientDataSet* const tbArchivos;
    TDataSource* const dsArchivos;
    TFBClientDataSet* const tbArtCptos;
    TDataSource* const dsArtCptos;
    TFBClientDataSet* const tbPrcLogsView;
    TDataSource* const dsPrcLogsView;
    TDataSource* const dsCliPreview;

    TAction* const acImportar;
    TAction* const acGenerar;
    TAction* const acSelecAll;
    TAction* const acUnSelecAll;

    TLookupComboBox* cbCbtesTipos = nullptr;
    TComboBox* cbMeses = nullptr;
    TSpinEdit* seAnos = nullptr;
    QLabel* lbFecVenc = nullptr;
    TDateEdit* edFecVenc = nullptr;
    TDateEdit* edFecEmision = nullptr;
    TLookupComboBox* cbFPago = nullptr;
    TLookupComboBox* cbCbteGrupos = nullptr;
    TLookupComboBox* cbArtCptos = nullptr;
    QLabel* lbCta = nullptr;
    TfrmCuenta* frmCta = nullptr;
    TLookupComboBox* cbArchEntrada = nullptr;
    TButtonEdit* edArchivo = nullptr;
    TCheckBox* chkShowLog = nullptr;
    TButton* btnImportar = nullptr;
    QProgressBar* pgbGenerar = nullptr;
    TButton* btnGenerar = nullptr;
    TTextEdit* edTotReg = nullptr;
    TTextEdit* edCountSelec = nullptr;
    TTextEdit* edImpSelec = nullptr;
    TPageControl* pcData = nullptr;
    TTabSheet* tsCliPreview = nullptr;
    TTabSheet* tsPrcLogs = nullptr;
    GridTableView* tvCuotas = nullptr;
    GridTableView* tvPrcLogView = nullptr;
    QWidget* pnlHeader = nullptr;
    QWidget* pnlBottomBar = nullptr;

protected:
    void FormCreate() override;
    void AfterShow() override;

private:
    void createHeader(QWidget* parent);
    void createTabs(QWidget* parent);
    void createBottom(QWidget* parent);
    void openLists();
    void showFecVenc();
    void paintFecVenc();
    void cbteDefChanged();
    void condVtaChanged();
    void chooseFile();
    void importFile();
    void generate();
    void recount();
    void selectAll(bool Selected);
    // A log row in the Logs tab and on the server.
    void keepLog(int ID, int BzoID, int LogID, const QString& Description, const QString& Text);
    void showLog(const QString& Caption, const QString& Header, const QString& Text, int Height, int Width);
    // The current row of the Logs tab, whole.
    void showLogRow();
    int fPagoID() const;
    QString periodText() const;

    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDC;
    TSharedConnection m_shcMDO;
    // The preview's totals follow its rows only while this is on.
    bool m_recount = true;
};
