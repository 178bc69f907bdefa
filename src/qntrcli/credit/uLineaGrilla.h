#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class GridTableView;
class QWidget;
class TAction;
class TCbteDef;
class TDBCurrencyEdit;
class TDataSource;
class TLabel;
class TLineaCredito;
class TLookupComboBox;
class TSpinEdit;

// "Grilla": a coefficient grid of a line offered on electronic channels. For
// each number of instalments of a range, the instalment of the middle capital
// of the line (priced with the line's concepts and the server's plan, one
// plan per count) over that capital. A stored grid is only viewed.
// Parameters: [mode, continue, LN_CRED_ID].
class TdlgLineaGrilla : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLineaGrilla(QWidget* owner = nullptr);
    ~TdlgLineaGrilla() override;

    TDataSource* const dsLineaGrilla;
    TDataSource* const dsLineaGrillaDet;
    TDataSource* const dsTasas;
    TLabel* lbLinea = nullptr;
    TLabel* lbTipoCbte = nullptr;
    TLabel* lbSistCalc = nullptr;
    TLabel* lbVigencia = nullptr;
    TLabel* lbRangoCapital = nullptr;
    TLabel* lbRangoCuotas = nullptr;
    TLabel* lbPorcTasa = nullptr;
    TLookupComboBox* cbTasa = nullptr;
    TDBCurrencyEdit* edCapitalStep = nullptr;
    TSpinEdit* seDesde = nullptr;
    TSpinEdit* seHasta = nullptr;
    GridTableView* grdCoef = nullptr;
    TAction* const acGenerar;
    TAction* const acDelete;

    // The rows made for From..To; counts whose instalment is 0 get none.
    void GenerarCoeficientes(int From, int To, Currency Capital);
    bool ExisteCuotas(int From, int To) const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    void acGenerarExecute();
    void acDeleteExecute();
    void showRate();

    int m_lineaID = -1;
    std::unique_ptr<TLineaCredito> m_linea;
    std::unique_ptr<TCbteDef> m_cbteDef;
};
