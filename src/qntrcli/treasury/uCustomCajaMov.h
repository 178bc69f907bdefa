#pragma once

#include "qntrcli/treasury/CajaValoresLists.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

#include <memory>

class GridTableView;
class IArticleFrame;
class QGroupBox;
class TDataSource;
class TPageControl;
class TTabSheet;
class TTextEdit;

// What the cash transfer and the value exchange share: a cash voucher
// (MDC.tbCbteCaja) of one concept that takes cash by currency and held
// values out of a box, listed on the tabs "Efectivo" and "Otros valores",
// with its footer of totals; the lists travel with the save as its extra
// data and the concept becomes the voucher's one line.
class TdlgCustomCajaMov : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgCustomCajaMov(QWidget* owner = nullptr);
    ~TdlgCustomCajaMov() override;

    TTextEdit* edCbteNro = nullptr;
    QGroupBox* gbCajas = nullptr;
    TPageControl* pcValores = nullptr;
    TTabSheet* tsEfectivo = nullptr;
    TTabSheet* tsOtrosValores = nullptr;
    GridTableView* tvEfvoDisp = nullptr;
    GridTableView* tvValCtasMov = nullptr;
    TDataSource* dsEfvoDisp = nullptr;
    TDataSource* dsValCtasMov = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TAction* acGetVal = nullptr;
    TCajaValoresLists Lists;

    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }

    // The footer's rows, numbered from 1, and the header's amount.
    virtual void BuildCbtePie() = 0;
    void AddPieRow(int NroOrden, const QString& Texto, Currency Importe);
    void ClearPie();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void ApplyData(bool& Handled) override;
    // What the voucher pays is what it moves: no payment to compare.
    void CheckFormaPago() override {}

    // The columns of the held values; the transfer shows their numbers.
    virtual QList<QString> ValoresColumns() const;
    // The header before the base's save: the voucher's state, both boxes.
    void SetCajas(int CtaOrgID, int CtaDstID);
    // The one line of the concept for the voucher's amount.
    void WriteCptoLine();
    void ShowCbteNro();

private:
    std::unique_ptr<IArticleFrame> m_frmArticulo;
    TCbteLinesHeaderLink m_linesLink;
};
