#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QString>

class GridTableView;
class QWidget;
class TAction;
class TDataSource;
class TLabel;

// "Saldos": the pending balances the caller already loaded and worked out
// (TMDC.tbCbteSaldos), either the vouchers due by a date, with their
// surcharges, or those due after it, with their discounts; read only, with
// a print preview. Parameters [mode (0 due, 1 due later), date, entity text].
// The balance list stays as the caller left it.
class TdlgCbteSaldosVenc : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteSaldosVenc(QWidget* owner = nullptr);

    static int Execute(int Mode, TDateTime Fecha, const QString& Entidad);

    int Mode() const { return m_mode; }
    TDateTime Fecha() const { return m_fecha; }
    QString Entidad() const { return m_entidad; }

    TDataSource* const dsCbteSaldos;
    TLabel* lbHeading = nullptr;
    GridTableView* grdCbteSaldosVenc = nullptr;
    TAction* acPrint = nullptr;

    // The grid as the preview prints it.
    struct TPrintConfig PrintConfig() const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;
    void FormDestroy() override;

private:
    void print();

    int m_mode = 0;
    TDateTime m_fecha;
    QString m_entidad;
};
