#pragma once

#include "common/Currency.h"
#include "qntrcli/purchases/uProvCbteFinanciera.h"
#include "vcl/grid/GridFilter.h"

#include <memory>

class GridTableView;
class TCbteSaldos;
class TDataSource;
class TPageControl;
class TTabSheet;
class TTextEdit;

// A provider's financial credit note (process 60): a discount, bonus or
// correction the provider grants. On account (condition 2) it is imputed at
// once against the provider's pending vouchers, "+" laying the rest of the
// note over the focused one and "-" taking it back, what is left staying as
// the note's balance; in cash (condition 1) it is settled with values.
class TdlgProvCbteNCFinanciera : public TdlgProvCbteFinanciera
{
    Q_OBJECT

public:
    explicit TdlgProvCbteNCFinanciera(QWidget* owner = nullptr);
    ~TdlgProvCbteNCFinanciera() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgProvCbteNCFinanciera>(PRC_ID); }

    TPageControl* pcDetalle = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TDataSource* dsCbteSaldos = nullptr;
    GridTableView* tvCbtes = nullptr;
    TTextEdit* edTotConceptos = nullptr;
    TTextEdit* edTotImput = nullptr;
    TTextEdit* edSaldo = nullptr;
    TAction* acSetFilter = nullptr;

    Currency Total() const;
    Currency TotalImput() const;
    void LoadSaldos();
    void ImputSaldo(bool Imputar);
    void UpdateTotales();
    void ProveedorChanged() override;
    void cbCondVtaPropertiesEditValueChanged() override;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void ImporteChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createImputacion();
    void closeSaldos();
    bool saldosOpen() const;
    void toggleVencFilter();

    std::unique_ptr<TCbteSaldos> m_saldos;
    QList<GridFilterCriterion> m_vencFilter;
    bool m_vencFilterOn = true;
    int m_condVta = -1;
};
