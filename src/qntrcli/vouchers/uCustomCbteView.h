#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class GridTableView;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TCbteDef;
class TClientDataSet;
class TDataSource;
class TDBLabel;
class TDBMemo;
class TDBTextEdit;
class TTextEdit;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;

// The read-only window of one stored voucher, base of every concrete viewer.
//
// Opening: run a viewer class with the parameters [CBTE_ID] (OpenCbteView of
// uCbteViewDispatch does; RegisterCbteView names the class there). The viewer
// loads everything itself from the "O" module of the server.
//
// What descendants use:
// - FormCreate: call the inherited one first, then set BizObjCaption
//   ("Cliente :", "Banco :"...), ShowCuenta and MostrarImptos, and add their
//   own tabs to pcCbtePie (or their own page control) before it returns: the
//   base numbers the visible tabs once, "&1. Totales" and so on.
// - The datasets below, all opened by parameter CBTE_ID through the Open...
//   operations (each closes, sets its request and opens again). The header
//   tbCbte carries the calculated Numero and CbteTipoNro; its dependants
//   (counterparty data, due dates, footer) open and close with it.
// - The related-voucher lists ("Genera a", "A partir de", "Cancelaciones",
//   "Reversiones", "Imputaciones", "Procesado por"): AddRelatedTab places one
//   with its grid, loads it when shown and opens the voucher of a
//   double-clicked row through the viewer dispatch, reloading afterwards.
// - RefreshCbte: reload after an action; call the inherited one first, then
//   reload your own lists.
// The viewer never writes a voucher row: every change goes through a server
// call or another dialog, and the lists it can change are read again.
class TdlgCustomCbteView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteView(QWidget* owner = nullptr);
    ~TdlgCustomCbteView() override;

    // The voucher shown and its definition (loaded from the server in
    // InitForm, released in AfterShow).
    int CbteID = -1;
    TCbteDef* CbteDef() const { return m_cbteDef.get(); }

    QString BizObjCaption() const;
    void SetBizObjCaption(const QString& Caption);
    bool ShowCuenta() const { return m_showCuenta; }
    void SetShowCuenta(bool Value);
    // All footer rows, with the taxable base in Total (descendants set it).
    bool MostrarImptos = false;

    // CBTE_EST_ID of the header; -1 when it is closed.
    int GetCbteEstId() const;
    // Reloads the header, the values and the list of the active footer tab.
    virtual void RefreshCbte();

    void OpenCbte();
    void OpenCbteDet();
    void OpenCbteAudit();
    void OpenCbteAsi();
    void OpenCbteEst();
    void OpenCbteVal();
    void OpenCbteVenc();
    void OpenCbteImput();
    void OpenCbteOrg();
    void OpenCbteDst();
    void OpenCbteCancel();
    void OpenCbteRever();
    void OpenStkMovCbte();
    void OpenCbtePrcLog();
    void OpenCbteWeb();
    void OpenCbteTasas();
    void OpenBzoDocumentos();

    // The captions of the actions menu, in order, as built for this voucher.
    QStringList ActionItems() const;
    // Chooses the menu item of that caption: the button then runs its action.
    void ChooseAction(const QString& Caption);
    TAction* ButtonAction() const { return m_buttonAction; }

    TFBClientDataSet* const tbCbte;
    TFBClientDataSet* const tbCbteDatos;
    TFBClientDataSet* const tbCbteDet;
    TFBClientDataSet* const tbCbtePie;
    TFBClientDataSet* const tbCbteVal;
    TFBClientDataSet* const tbCbteEst;
    TFBClientDataSet* const tbCbteVenc;
    TFBClientDataSet* const tbCbteAsi;
    TFBClientDataSet* const tbCbteAudit;
    TFBClientDataSet* const tbCbteImput;
    TFBClientDataSet* const tbCbteCancel;
    TFBClientDataSet* const tbCbteOrg;
    TFBClientDataSet* const tbCbteDst;
    TFBClientDataSet* const tbCbteRever;
    TFBClientDataSet* const tbStkMovCbte;
    TFBClientDataSet* const tbCbtePrcLog;
    TFBClientDataSet* const tbCbteWeb;
    TFBClientDataSet* const tbCbteTasas;
    TFBClientDataSet* const tbBzoDocumentos;

    TAction* const acPrintCbte;
    TAction* const acCbteAnular;
    TAction* const acCbteAprobar;
    TAction* const acCbteRechazar;
    TAction* const acSendMail;
    TAction* const acCbteEditar;
    TAction* const acGenCblAsiAuto;
    TAction* const acGenCblAsi;
    TAction* const acEditCblAsi;
    TAction* const acDelCblAsi;
    TAction* const acEditarImput;
    TAction* const acView;
    TAction* const acRefreshLog;
    TAction* const acRefreshCbteWeb;

    QLabel* lbCbteDscr = nullptr;
    QLabel* lbBizObj = nullptr;
    TDBTextEdit* edCodRzSoc = nullptr;
    TDBTextEdit* edDomFull = nullptr;
    TDBTextEdit* edNumero = nullptr;
    TDBTextEdit* edFecha = nullptr;
    TDBTextEdit* edEstado = nullptr;
    TDBTextEdit* edVenc = nullptr;
    QLabel* lbCuenta = nullptr;
    TTextEdit* edCuenta = nullptr;
    QToolButton* btnAcciones = nullptr;
    QMenu* pmAcciones = nullptr;

    TPageControl* pcCbtePie = nullptr;
    TTabSheet* tsTotales = nullptr;
    TTabSheet* tsValores = nullptr;
    TTabSheet* tsEstados = nullptr;
    TTabSheet* tsVenc = nullptr;
    TTabSheet* tsFactElect = nullptr;
    TTabSheet* tsAsientos = nullptr;
    TTabSheet* tsObs = nullptr;
    TTabSheet* tsLog = nullptr;
    TTabSheet* tsWeb = nullptr;
    TTabSheet* tsAuditoria = nullptr;
    TDBMemo* mmNota = nullptr;
    GridTableView* grdPie = nullptr;
    GridTableView* grdValores = nullptr;
    GridTableView* grdEstados = nullptr;
    GridTableView* grdVenc = nullptr;
    GridTableView* grdAsientos = nullptr;
    GridTableView* grdLog = nullptr;
    GridTableView* grdWeb = nullptr;
    GridTableView* grdAuditoria = nullptr;
    QPlainTextEdit* mmObs = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;

    // The related-voucher lists of the descendants, in pcCbtePie or in
    // another page control: "Genera a" (tbCbteOrg), "A partir de"
    // (tbCbteDst), "Cancelaciones" (tbCbteCancel), "Reversiones"
    // (tbCbteRever), "Imputaciones" (tbCbteImput).
    enum class RelatedList { Org, Dst, Cancel, Rever, Imput };
    TTabSheet* AddRelatedTab(TPageControl* PageControl, RelatedList List, const QString& Caption);

    // After a cancellation's voucher was opened and the viewer reloaded.
    virtual void CbteCancelOpened() {}

    // A grid over a list of the viewer's, right-button menus included.
    GridTableView* AddGrid(QWidget* Parent, TClientDataSet* DataSet, const QString& Name,
                           std::initializer_list<std::pair<const char*, const char*>> Columns);

private:
    void declareDataSets();
    void buildForm();
    void buildActions();
    void buildActionsMenu();
    void closeHeader();
    void openFooter();
    void dropEqualTotalRow();
    void tabShown(int Index);
    void annul();
    void approve();
    void rejectVoucher();
    void sendMail();
    void editVoucher();
    void editEntry();
    void viewCurrent();
    void editImputation();
    void openRelated(RelatedList List, TClientDataSet& DataSet);
    void reloadList(RelatedList List);
    bool entryListed() const;

    std::unique_ptr<TCbteDef> m_cbteDef;
    bool m_showCuenta = true;
    TAction* m_buttonAction = nullptr;
    QActionGroup* m_actionItems = nullptr;
    QList<QPair<TTabSheet*, RelatedList>> m_relatedTabs;
};

// What other units lend the viewers. Until a unit sets its entry, the
// actions that need it stay out of the viewers' menus and tool bars.
struct TCbteViewServices
{
    // The e-mail dialog of electronic vouchers, for one voucher.
    std::function<void(int CbteID)> SendMailCbte;
    // One process-log row in its detail dialog.
    std::function<void(int PrcLogID)> ViewPrcLog;
    // The manual journal-entry dialog: a new entry of the voucher, or an
    // existing one; both answer the modal result (1 when saved).
    std::function<int(int CbteID)> NewAsientoCbte;
    std::function<int(int CblAsiID, int CblAsiTipoID)> EditAsiento;
    // The view of a journal entry between two dates.
    std::function<void(int CblAsiID, TDateTime Desde, TDateTime Hasta)> ViewAsiento;
};
TCbteViewServices& CbteViewServices();

// The lists of a stored voucher the viewers and the header-edit dialog read
// from the "O" module (the "Q" one when Query), opened by parameters named
// as the provider's.
void BindCbteList(TFBClientDataSet& DataSet, const char* Provider, std::initializer_list<const char*> Params,
                  bool Query = false);
// The header of "prCbte" with Numero ("PTOVTA-NRO-LETRA") and CbteTipoNro
// ("COD_CBTE  Nº Numero") calculated.
void DeclareCbteHeader(TFBClientDataSet& DataSet);
// The read-only header of a stored voucher over its "prCbte" row (Header)
// and "prCbteDatos" row (Datos): the definition's name, the counterparty
// under lbBizObj's caption, address, number, date, state, due date and the
// account (hidden by whoever shows none). Its data sources are the form's
// "dsCbte" and "dsCbteDatos".
struct TCbteHeaderControls
{
    QWidget* Panel = nullptr;
    TDataSource* dsCbte = nullptr;
    TDataSource* dsCbteDatos = nullptr;
    QLabel* lbCbteDscr = nullptr;
    QLabel* lbBizObj = nullptr;
    TDBTextEdit* edCodRzSoc = nullptr;
    TDBTextEdit* edDomFull = nullptr;
    TDBTextEdit* edNumero = nullptr;
    TDBTextEdit* edFecha = nullptr;
    TDBTextEdit* edEstado = nullptr;
    TDBTextEdit* edVenc = nullptr;
    QLabel* lbCuenta = nullptr;
    TTextEdit* edCuenta = nullptr;
};
TCbteHeaderControls AddCbteHeader(TCustomWinForm& Form, QWidget* Parent, TClientDataSet* Header,
                                  TClientDataSet* Datos);
// The counterparty data of "prCbteDatos" with CodRzSoc ("CODIGO - RZ_SOC", or
// RZ_SOC alone without a code) and DomFull (the address with its locality).
void DeclareCbteDatos(TFBClientDataSet& DataSet);
// A read-only grid of the form over DataSet ("ds" and "grd" + Name), with
// its columns as field and caption.
GridTableView* AddCbteGrid(TCustomWinForm& Form, QWidget* Parent, TClientDataSet* DataSet, const QString& Name,
                           std::initializer_list<std::pair<const char*, const char*>> Columns);

// Registers the base viewer for every class of the viewer table that no
// concrete viewer has registered yet, so that every list opens its vouchers.
void RegisterCustomCbteViews();
