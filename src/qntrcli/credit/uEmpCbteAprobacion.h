#pragma once

#include "qntrcli/vouchers/uCustomCbteInt.h"

class GridTableView;
class TClientDataSet;
class TCurrencyEdit;
class TDataSource;
class TPageControl;
class TTabSheet;

// The approval voucher (process 50): the company documents in one voucher
// its decision, approval or rejection, on every voucher marked in the
// approval trays (MDC.tbCbtesAEC), each related with the state it takes.
class TdlgEmpCbteAprobacion : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteAprobacion(QWidget* owner = nullptr);

    // [insert, no continued insertion, PRC_ID, the tray's business object, approve].
    static int ExecuteEmpCbteAprobacion(int PRC_ID, int BZO_ID, bool Approve);

    TPageControl* pcCbtes = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TDataSource* dsCbtes = nullptr;
    GridTableView* tvCbtes = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TCurrencyEdit* edTotal = nullptr;

    bool Aprobar() const { return m_aprobar; }
    int BzoID() const { return m_bzoID; }
    // The voucher's amount over the marked vouchers and its one footer row.
    void BuildPie();
    // The state the decision gives the marked voucher Row is on.
    int EstadoNuevo(const TClientDataSet& Row) const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    // The voucher carries no values: nothing to hold its amount against.
    void CheckPagoTotal(bool Skip) override;

private:
    bool m_aprobar = true;
    int m_bzoID = 1;
};
