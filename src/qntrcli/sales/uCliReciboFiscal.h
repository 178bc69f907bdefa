#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/sales/uCustomCbteCliFinanciera.h"
#include "vcl/grid/GridFilter.h"

#include <memory>

class IValoresFrame;
class QButtonGroup;
class QGroupBox;
class TCbteSaldos;
class TCbteValoresActions;
class TDBLookupComboBox;
class TTextEdit;

// The fiscal receipt (process 104): a receipt that is itself a fiscal
// voucher. Its lines come from the client's owed vouchers it imputes, each
// imputed line of an owed voucher becoming a priced line with its taxes,
// or from concepts typed by the clerk; it is paid with values and the
// client's favour vouchers, which must make its total exactly, saved as a
// voucher with its imputations and printed on the fiscal printer, which
// numbers it.
class TdlgCliReciboFiscal : public TdlgCustomCbteCliFinanciera
{
    Q_OBJECT

public:
    explicit TdlgCliReciboFiscal(QWidget* owner = nullptr);
    ~TdlgCliReciboFiscal() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliReciboFiscal>(PRC_ID); }

    static constexpr int ImputacionMode = 0;
    static constexpr int ConceptosMode = 1;

    QGroupBox* rgRecType = nullptr;
    QButtonGroup* rgRecTypeButtons = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TDataSource* dsCbteSaldos = nullptr;
    GridTableView* tvCbtes = nullptr;
    TTabSheet* tsCbtesFavor = nullptr;
    TDataSource* dsCbteSaldosImput = nullptr;
    GridTableView* tvCbtesFavor = nullptr;
    QWidget* pnlTotFavor = nullptr;
    TTextEdit* edTotFavor = nullptr;
    TDataSource* dsCbteGruposPrc = nullptr;
    TDBLookupComboBox* cbCbteGrupo = nullptr;
    IValoresFrame* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acEditImput = nullptr;
    TAction* acEditImputFavor = nullptr;
    // The lines with the instalment line each cancels; never shown to clerks.
    TTabSheet* tsDetalleRecibo = nullptr;
    GridTableView* tvDetalleRecibo = nullptr;

    // Value type 1 is offered; the favour vouchers take part.
    bool CashOffered = false;
    bool FavorEnabled = true;
    // The tax of lines without taxes of their own ("ImptoNoGravID").
    int NoGravImptoID = -1;

    int Mode() const { return m_mode; }
    void SetRecType(int Mode);

    Currency GetTotalImput() const;
    Currency GetSubtotal() const;
    Currency GetImptoPercep() const { return GetPercepcion(); }
    Currency GetTotal() const;
    Currency GetTotalImputFavor() const;
    Currency GetTotalSaldoFavor() const;
    Currency GetTotalPagos() const;

    void ClienteChange();
    void CuentaChange(bool Found);
    // A new issue date lists what is owed then; the lines built go.
    void FecEmisionChange();
    void LoadCbteSaldos();
    void LoadCbtesFavor();
    // Plus and minus on the current owed voucher.
    void ImputSaldo(bool Imputar);
    void ImputCbteSaldo(bool Imputar);
    void ImputCbteFavor(bool Imputar);
    // F8: the surcharges of the current owed voucher, line by line.
    void EditImput();
    void EditImputFavor();
    // The footer and total from copies of the lines, which stay as built.
    void RecalcPie();
    void CheckTotales();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;
    void CheckPagoTotal(bool Skip) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool CanInsertCpto() const override;
    bool CanEditCpto() const override;
    void CptosChanged() override { RecalcPie(); }

private:
    void createModePages();
    void createFavorPage();
    void createDetalleReciboPage();
    void recTypeChanged(int Mode);
    void prepareValores();
    // Every imputed owed voucher released, its CPDET back to "S".
    void clearImputSaldos();
    void clearLines();
    void buildDetFromImput(bool Imputar);

    std::unique_ptr<TCbteSaldos> m_saldos;
    std::unique_ptr<TCbteValoresActions> m_valueActions;
    int m_mode = -1;
    TDateTime m_fecEmision;
};
