#pragma once

#include "qntrcli/vouchers/uCustomCbte.h"

#include <functional>

class GridTableView;
class QWidget;
class TAction;
class TButtonEdit;
class TDBDateEdit;
class TDataSource;
class TTextEdit;
class TfrmCuenta;
class TfrmPicker;
class TfrmValores;

// The entry dialog of a voucher that moves money into or out of one
// account: the clerk picks the account first and the voucher's entity is
// its owner. The number comes from a voucher book, or is typed by hand when
// the definition uses none.
class TdlgCustomCbteCta : public TdlgCustomCbte
{
    Q_OBJECT

public:
    using CuentaChangeEvent = std::function<void(TfrmPicker& Sender, bool Found)>;

    explicit TdlgCustomCbteCta(QWidget* owner = nullptr);
    ~TdlgCustomCbteCta() override;

    QWidget* pnlCbteHeader = nullptr;
    TfrmCuenta* frmCta = nullptr;
    TTextEdit* edDatos = nullptr;
    TButtonEdit* edCbteNroText = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TAction* acTalonario = nullptr;

    // After every change of the picked account.
    CuentaChangeEvent OnCuentaChange;
    // The descendant's values frame; null when it takes no forms of payment.
    TfrmValores* Valores = nullptr;

    // With a book the number is shown; without one the clerk types it.
    void SetUsaTalonario(bool Value);
    void ShowCbteNro();
    void acTalonarioExecute();

    // Insert, continued, for the process.
    template <class T>
    static int NewCbte(int PRC_ID)
    {
        return TdlgCustomCbte::NewCbte<T>(PRC_ID);
    }

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void BeforeSave() override;
    void PostData() override;
    void CheckTalonario() override;
    int GetCbteNro() override;
    // The voucher moves its own account: no payment form takes it away.
    void CheckFormaPago() override {}

    void CtaChange(TfrmPicker& Sender, bool Found);

private:
    TDataSource* m_dsCbte = nullptr;
};
