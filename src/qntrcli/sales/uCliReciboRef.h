#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class QGroupBox;
class QWidget;
class TAction;
class TCbteSaldos;
class TCurrencyEdit;
class TDataSource;
class TPageControl;
class TRadioButton;
class TTabSheet;
class TfrmPersonal;

// The cancellation and refinancing receipt: owed vouchers of a member are
// cancelled without money, the receipt's one line being the process's
// concept for what was imputed (the amount refinanced). The clerk imputes
// row by row, or marks vouchers and types the amount, which the receipt then
// reaches exactly by granting the largest discounts and giving them back,
// surcharge discounts first.
class TdlgCliReciboRef : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliReciboRef(QWidget* owner = nullptr);
    ~TdlgCliReciboRef() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliReciboRef>(PRC_ID); }

    TfrmPersonal* frmPersonal = nullptr;
    TPageControl* pcImput = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TDataSource* dsCbteSaldos = nullptr;
    GridTableView* tvCbtes = nullptr;
    QGroupBox* rgImputacion = nullptr;
    TRadioButton* rbManual = nullptr;
    TRadioButton* rbAutomatica = nullptr;
    QWidget* pnlAutomatic = nullptr;
    TCurrencyEdit* edMinimo = nullptr;
    TCurrencyEdit* edMaximo = nullptr;
    TCurrencyEdit* edMontoRefinanc = nullptr;
    TCurrencyEdit* edAPagar = nullptr;
    TCurrencyEdit* edSaldo = nullptr;
    TCurrencyEdit* edTotal = nullptr;

    TAction* acImputAutomatic = nullptr;
    TAction* acSelecAll = nullptr;
    TAction* acUnSelectAll = nullptr;
    TAction* acEditImput = nullptr;
    TAction* acLoadDto = nullptr;
    TAction* acSetFilter = nullptr;

    bool IsAutomatic() const;
    // The radio group: the tick column and the automatic panel follow, the
    // amount is cleared and the owed list loaded again.
    void SetAutomatic(bool Automatic);

    Currency GetTotalImput() const;
    Currency GetTotalConceptos() const;
    Currency GetMinimoSelec() const;
    Currency GetMaximoSelec() const;
    Currency GetMontoRefinanc() const;

    void ClienteChange();
    void FecEmisionChange();
    void OpenSaldos();
    void RecalcTotales();
    void ResetTotales();
    // The process's concept line holds what is imputed.
    void FillCptoTotal();
    // "+" and "-" on the focused owed row (manual mode).
    void ImputSaldo(bool Imputar);
    void EditImput();
    void LoadDto();
    void SetFilter();
    void SelecAll(bool Selec);
    // The tick of the current row changed.
    void SelecChange();
    void ImputAutomatic();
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

private:
    void createCbtes();
    void createTotales();
    void createActions();
    void showModo();
    void showLimites();
    void ImputRefinanc(Currency Monto);
    void imputSaldoMaxDto(bool SinDescuento);
    void restoreDtoRgo(Currency& Excedente);
    void restoreDtoLinea(Currency& Excedente);
    bool hasCliente() const;
    bool hasSaldos() const;
    TDateTime fecEmision() const;

    std::unique_ptr<TCbteSaldos> m_cbteSaldos;
    bool m_filterOn = false;
    TDateTime m_fecEmision;
};
