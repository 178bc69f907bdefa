#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/purchases/ProvCbtePie.h"
#include "qntrcli/purchases/uCustomCbteProv.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"

#include <memory>

class QHBoxLayout;

class GridTableView;
class IValoresFrame;
class QLabel;
class QPushButton;
class QToolBar;
class TDBCheckBox;
class TCbteDepositsBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TfrmCustomCuenta;
class TfrmDtoRgo;
class TClientDataSet;
class TdlgProvCbteDetNew;

// What a provider billed: the invoice (process 16), the fiscal receipt (98)
// and the non-fiscal receipt (99). Article lines at the provider's purchase
// price, the footer the server computes with the perceptions and global
// taxes the clerk types, a global discount or surcharge, the values of a
// cash purchase, the deposit the goods come into, a fixed-fund account, the
// tax agency's voucher type, the CAI or CAE with its due date. A voucher on a
// book prints with the book's templates once saved.
class TdlgProvFactura : public TdlgCustomCbteProv
{
    Q_OBJECT

public:
    explicit TdlgProvFactura(QWidget* owner = nullptr);
    ~TdlgProvFactura() override;

    // The menu's opener: a continued series of the process's vouchers.
    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgProvFactura>(PRC_ID); }

    // Cash (value type 1) is among the process's value types.
    bool FEfvoEnabled = false;

    TDBDateEdit* edFecIngr = nullptr;
    TDataSource* dsPcUsrDepositos = nullptr;
    TLookupComboBox* cbDepositos = nullptr;
    TDBCheckBox* chkRegFiscal = nullptr;
    TDBCheckBox* chkCbteElectr = nullptr;
    TDataSource* dsAfipCbteTipos = nullptr;
    TDBLookupComboBox* cbAfipCbteTipos = nullptr;
    TDBTextEdit* edCodAfipCbteTipos = nullptr;
    TDBTextEdit* edNroCbte = nullptr;
    TfrmCustomCuenta* frmCtaFF = nullptr;
    QWidget* pnlCAE = nullptr;
    QLabel* lbNroCae = nullptr;
    TDBTextEdit* edNroCae = nullptr;
    TDBDateEdit* edVencCae = nullptr;
    QWidget* pnlDtoRgo = nullptr;
    TfrmDtoRgo* frmDtoRgo = nullptr;

    TDataSource* dsCbteDet = nullptr;
    GridTableView* tvCbteDet = nullptr;
    QToolBar* barCbteDet = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    QPushButton* btnImptosPerceps = nullptr;
    QWidget* pnlImporte = nullptr;
    TDBTextEdit* edImporte = nullptr;
    TDataSource* dsCbte = nullptr;
    IValoresFrame* frmValores = nullptr;
    QToolBar* barValores = nullptr;

    TAction* acInsert = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;
    TAction* acInsertImptosPerceps = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsertEfvo = nullptr;
    TAction* acValView = nullptr;
    TAction* acViewNavBar = nullptr;
    TAction* acValFocus = nullptr;

    TProvCbtePie& Pie() { return m_pie; }
    int GetDepID() const;
    virtual bool PreciosConIva() const;

    void ProveedorBeforeChange();
    virtual void ProveedorChanged();
    void LoadUltCAI();
    void chkCbteElectrChanged();
    void cbAfipCbteTiposChanged();
    virtual void cbCondVtaPropertiesEditValueChanged();
    void DtoRgoChanged();

    void acInsertExecute();
    void acEditExecute();
    void acDeleteExecute();
    void acInsertImptosPercepsExecute();
    void acInsertValExecute();
    void acEditValExecute();
    void acDelValExecute();
    void acInsertEfvoExecute();
    void acValViewExecute();
    void acViewNavBarExecute();
    void acValFocusExecute();

protected:
    // The row of the taxes' button and the amount, where a voucher shows its totals.
    QHBoxLayout* m_rowImptosImporte = nullptr;
    QWidget* m_pnlFooter = nullptr;
    // Shows or hides the values' page; the pages left are numbered from 1.
    void ShowTotalesPage(bool Visible);
    // The taxes' button and its action, captioned as the voucher calls them.
    void SetImptosPercepsCaption(const QString& Caption);
    // What a kind of provider voucher changes of the invoice's behaviour.
    // The deposit its line dialog gets; Line is the line being edited, null for a new one.
    virtual int LineDepID(const TClientDataSet* Line) const;
    virtual QString ProveedorChangeWarning() const;
    // The line dialog gets the issue date of a new line.
    bool LineGetsFecha = true;
    // A voucher on a book prints with the book's templates once saved.
    bool PrintsOnSave = true;
    bool hasLines() const;
    // After the lines, taxes or perceptions changed the voucher's amount.
    virtual void ImporteChanged() {}
    // The line dialog of the voucher on a new line or the current one; its modal result.
    virtual int RunLineDialog(TDataDialogMode Mode);
    // An article line dialog of the class, given the provider, the process
    // and the line's parameters.
    template <class TLine>
    int RunProvLine(TDataDialogMode Mode)
    {
        TFormPtr<TLine> line = CreateUnownedForm<TLine>();
        SetUpLine(*line);
        return line->ShowWithParamsNoResult(LineParams(Mode));
    }
    // The provider, the process and how prices are typed.
    void SetUpLine(TdlgProvCbteDetNew& Line) const;
    VariantArray LineParams(TDataDialogMode Mode) const;
    // After a line was added, changed or deleted: the footer and the amount follow.
    virtual void LinesChanged(bool Deleted);
    // Hides a control with its caption.
    static void HideWithCaption(QWidget* Control);
    // The voucher carries the provider's fiscal data: the CAI or CAE, the tax
    // agency's type, the VAT book and the perceptions.
    bool FiscalData = true;

    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void createHeader();
    void createLines();
    void createFooter();
    void placeFooterBesidePages();
    void createActions();
    void initValores();
    void applyProcess();
    bool valoresReadOnly() const;
    Currency linesNeto() const;

    TProvCbtePie m_pie;
    std::unique_ptr<TCbteDepositsBox> m_deposits;
    TCbteLinesHeaderLink m_linesLink;
    bool m_fecVencFromEmision = false;
};
