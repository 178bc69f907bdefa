#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <functional>

class TDBMemo;
class TDataSource;
class TfrmGarantias;

// "Garantías": attaches one of the member's guarantees to the loan voucher
// being entered (MDC.tbCbteGtias), with the clerk's notes; the row is saved
// with the voucher. Parameters: [mode, continued insert, member id].
class TdlgCbteGarantias : public TDataBaseDialog
{
    Q_OBJECT

public:
    using GarantiaEvent = std::function<void(TfrmGarantias& Frame, int CliFzaID)>;

    explicit TdlgCbteGarantias(QWidget* owner = nullptr);

    // As the frame reports a guarantee looked up or picked.
    void GarantiaChanged(bool Found);

    TDataSource* const dsCbteGtias;
    TfrmGarantias* frmGarantias = nullptr;
    TDBMemo* edNotas = nullptr;
    GarantiaEvent OnGarantia;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    int m_cliID = -1;
};
