#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "qntrcli/treasury/uBcoCbteCta.h"

#include <QSet>

class GridTableView;
class TAction;
class TButton;
class TDBCurrencyEdit;
class TDBTextEdit;
class TDataSource;
class TField;
class TLabel;
class TLookupComboBox;
class TPageControl;
class TTabSheet;

// A card processor's settlement (process 85) credited to a bank account: the
// clerk gets the card's coupons waiting in a cash box, ticks those the
// settlement covers and enters the processor's deductions with their taxes;
// the voucher is worth the ticked coupons less the deductions. The coupons
// leave their box with the voucher.
class TdlgBcoCbteLiqCupones : public TdlgBcoCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteLiqCupones(QWidget* owner = nullptr);

    TDataSource* const dsLiquidacion;
    TDataSource* const dsCupones;
    TDataSource* const dsDeducciones;
    TDataSource* const dsTarjetas;
    TDBTextEdit* edNroLiq = nullptr;
    TLookupComboBox* cbTarjeta = nullptr;
    TfrmCuenta* frmCaja = nullptr;
    TButton* btnObtenerCupones = nullptr;
    TPageControl* pcLiquidacion = nullptr;
    TTabSheet* tsCupones = nullptr;
    GridTableView* tvCupones = nullptr;
    TLabel* lbNota = nullptr;
    GridTableView* tvDeducciones = nullptr;
    TDBCurrencyEdit* edImporteLiq = nullptr;
    TAction* const acObtenerCupones;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;

    // The card's coupons waiting in the cash box, none ticked.
    void ObtenerCupones();
    void InsertDeduccion();
    void EditDeduccion();
    void DeleteDeduccion();
    // The footer from the ticked coupons and the deductions; the voucher's
    // amount is its total.
    void BuildCbtePie();
    Currency CuponesSeleccionados() const { return m_selectedTotal; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void tarjetaChange();
    void selecChange(TField& Selec);
    void clearCupones();
    void checkCuponesAnticipados();
    void liquidarCupones();
    void setLineaTotal();

    Variant m_tarjeta;
    QSet<int> m_selected;
    Currency m_selectedTotal;
    bool m_loading = false;
};
