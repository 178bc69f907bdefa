#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class TClientDataSet;
class IValoresFrame;
class QToolBar;
class TDBDateEdit;
class TCbteDepositsBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;
class TfrmBzoInfo;
class TfrmDtoRgo;
class TfrmSmartSearchBar;

// The client invoice (processes 39 and 143): article lines priced by the
// server, an optional global discount or surcharge kept in step with the
// lines, a punitive rate, a voucher group, the deposit the goods leave from,
// values when the sale condition takes them, the smart search bar when the
// definition uses it, and the client's monthly account summary. After a save
// it prints the invoice and names the articles left at or under their
// minimum stock.
class TdlgCliFactura : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliFactura(QWidget* owner = nullptr);
    ~TdlgCliFactura() override;

    // The menu's opener: a continued series of invoices of the process.
    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliFactura>(PRC_ID); }

    Currency GetTotalDet() const;
    Currency GetPercepcion() const;
    // What the voucher comes to and its values cover.
    virtual Currency GetImporte() const;
    Currency GetTasaPorc() const;
    int GetDepID() const;

    // The smart bar is changing the client: no question.
    bool FCliChanging = false;
    // Cash (value type 1) is among the process's value types.
    bool FEfvoEnabled = false;

    // Header
    TDataSource* dsPcUsrDepositos = nullptr;
    TLookupComboBox* cbDepositos = nullptr;
    TDataSource* dsTasasInt = nullptr;
    TDBLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TDBDateEdit* edFecVenc2 = nullptr;
    TDataSource* dsCbteGruposPrc = nullptr;
    TDBLookupComboBox* cbCbteGrupo = nullptr;
    // Lines
    TfrmSmartSearchBar* frmSmartSearch = nullptr;
    TPageControl* pcCbteDet = nullptr;
    TTabSheet* tsArticulos = nullptr;
    TDataSource* dsCbteDet = nullptr;
    GridTableView* tvCbteDet = nullptr;
    QToolBar* barCbteDet = nullptr;
    // Footer
    TTabSheet* tsTotales = nullptr;
    IValoresFrame* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TTabSheet* tsCbteRel = nullptr;
    TDataSource* dsCbteDetCbteRel = nullptr;
    GridTableView* tvCbteRel = nullptr;
    TPageControl* pcCbtePie = nullptr;
    TTabSheet* tsTotalFactura = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TDataSource* dsCbte = nullptr;
    TDBTextEdit* edImporte = nullptr;
    TTabSheet* tsEstadoCuenta = nullptr;
    TfrmBzoInfo* frmBzoInfo = nullptr;
    TfrmDtoRgo* frmDtoRgo = nullptr;

    TAction* acInsert = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acValView = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acViewNavBar = nullptr;

    void FormActivate();
    void cbCondVtaPropertiesEditValueChanged();
    void edFecEmisionPropertiesEditValueChanged();
    void pcCbtePieChange();

    void acInsertExecute();
    void acEditExecute();
    void acDeleteExecute();
    void acInsertValExecute();
    void acEditValExecute();
    void acDelValExecute();
    virtual void acInsEfvoExecute();
    void acValViewExecute();
    void acValFocusExecute();
    void acViewNavBarExecute();

    virtual void ClienteChange();
    void ClienteBeforeChange();
    virtual void RecalcTotales();
    void ApplyDtoRgo();
    void DtoRgoChanged();
    void SmartSearchBeforeSearch(TfrmSmartSearchBar& Sender, int& Key);
    void SmartSearchAfterSearch(bool Added);
    void ShowStkMinAlert(int CbteID);

protected:
    // What the counter sale and the delivery note do without; their
    // constructors clear it before the form is created.
    bool FUsaGrupo = true;        // the voucher group, related vouchers and smart bar
    bool FUsaTasaPunit = true;    // the punitive rate and the second due date
    bool FUsaEstadoCuenta = true; // the client's account summary
    bool FAlertaStkMin = true;    // the minimum-stock alert after a save
    // An empty due date starts as the issue date.
    bool FVencDesdeEmision = true;
    // The account summary shows only the process's account types.
    bool FFiltraCtaTipo = true;

    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void showEvent(QShowEvent* event) override;

    bool hasLines() const;
    bool valoresReadOnly() const;
    GridTableView* valoresGrid() const;

private:
    bool smartBar() const { return FUsaGrupo && UsaSmartBar(); }
    void createHeader();
    void createLines();
    void createFooter();
    void createActions();
    void hideUnusedParts();
    void InitValores();
    void updateValoresReadOnly();
    void showTasaPorc();
    void deleteLine();

    std::unique_ptr<TCbteDepositsBox> m_deposits;
    TCbteLinesHeaderLink m_linesLink;
};
