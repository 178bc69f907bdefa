#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/core/uBaseDialog.h"

#include <memory>

class GridTableView;
class QLabel;
class TDataSource;
class TFBClientDataSet;
class TTextEdit;

// What the server's savings interest simulation answers, item by item.
struct TSimulEstim
{
    TDateTime FecUltCbte;
    Currency SaldoAnterior;
    Currency TotSaldosPosit;
    Currency TotSaldosNegat;
    int TotDiasPosit = 0;
    int TotDiasNegat = 0;
    int TotDias = 0;
    Currency Importe;
    Variant Data;

    // Null items read as no date and 0.
    static TSimulEstim FromReply(const Variant& Reply);
};

// "Simulador de intereses": an account's interest simulation with its totals
// and the balance of every day of the period.
class TdlgSimuladorCA : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgSimuladorCA(QWidget* owner = nullptr);
    ~TdlgSimuladorCA() override;

    int CbteDefID = -1;
    QString CbteDscr;
    TDateTime FecImput;
    int CtaID = -1;
    QString CtaText;
    Currency TasaPorc;
    Variant Simulacion;

    QLabel* lbCuenta = nullptr;
    TTextEdit* edComprobante = nullptr;
    TTextEdit* edFecImput = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TTextEdit* edFecUltCbte = nullptr;
    TTextEdit* edSaldoAnterior = nullptr;
    TTextEdit* edTotSaldosPosit = nullptr;
    TTextEdit* edTotSaldosNegat = nullptr;
    TTextEdit* edTotDiasPosit = nullptr;
    TTextEdit* edTotDiasNegat = nullptr;
    TTextEdit* edSaldoFinal = nullptr;
    QLabel* lbImporte = nullptr;
    TTextEdit* edImporte = nullptr;
    TFBClientDataSet* const tbData;
    TDataSource* const dsData;
    GridTableView* tvData = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
};
