#pragma once

#include "common/Currency.h"
#include "qntrcli/treasury/PayoutValues.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

#include <QList>
#include <QString>

#include <utility>

class GridTableView;
class QLabel;
class TDataSource;
class TPageControl;
class TTabSheet;

// The cashier's payment (process 49) of one payment order waiting to be paid
// (MDC.tbVwCbtes, its grouped lines in MDC.tbCbtesDetGrup): the order's
// lines copied into a company voucher, the values handed out, a single line
// adjusted to what was actually paid, and the order and its own vouchers
// related with the state the payment gives them.
class TdlgEmpCbteCajero : public TdlgCustomCbteInt, public TPayoutValues
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteCajero(QWidget* owner = nullptr);

    // [insert, no continued insertion, PRC_ID, the order's business object].
    static int NewCbte(int PRC_ID, int BZO_ID);

    TPageControl* pcCbtes = nullptr;
    TTabSheet* tsCbtesPorLiquidar = nullptr;
    TDataSource* dsCbteDet = nullptr;
    GridTableView* tvCbtes = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    QLabel* lbCbte = nullptr;
    QLabel* lbFecEmision = nullptr;
    QLabel* lbEntidad = nullptr;
    QLabel* lbResponsable = nullptr;
    QLabel* lbNumero = nullptr;

    // What the order's lines ask to be paid: lines of classes 6, 9 and 15 aside.
    Currency GetImporteAPagar() const;
    // A single line takes the difference between it and the values.
    void AjustarCbteDet();
    // The one footer row "Total" and the voucher's amount: the values total.
    void UpdateCbtePie();
    bool AceptaEfectivo() const { return m_aceptaEfectivo; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void FormDestroy() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void LoadCbteDet();
    void clearAdjustment();
    void addCbteRel();
    Currency valuesTotal() const;

    int m_bzoID = 1;
    bool m_aceptaEfectivo = false;
    // The shared lines' display formats before this window set its own.
    QList<std::pair<QString, QString>> m_sharedLineFormats;
};
