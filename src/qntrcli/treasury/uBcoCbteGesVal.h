#pragma once

#include "common/Currency.h"
#include "qntrcli/treasury/uBcoCbteCta.h"

class GridTableView;
class TDBComboBox;
class TDataSource;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;

// The bank's answer on the values waiting in one of the association's bank
// accounts (process 32): the clerk ticks the values the bank processed and
// accepts each (the final state of its value type) or rejects it (state 17;
// a cheque goes to a returned-cheques box). The voucher's amount is the
// total of the ticked values.
class TdlgBcoCbteGesVal : public TdlgBcoCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteGesVal(QWidget* owner = nullptr);

    TFBClientDataSet* const tbValCtaIngreso;
    TFBClientDataSet* const tbCtasUsr;
    TDataSource* dsValores = nullptr;
    TDataSource* dsValCtaIngreso = nullptr;
    TDataSource* dsCtasUsr = nullptr;
    GridTableView* tvValores = nullptr;
    TDBComboBox* cbAccion = nullptr;
    TLookupComboBox* cbCtaChqsRech = nullptr;
    TPageControl* pcValor = nullptr;
    TTabSheet* tsOrigen = nullptr;
    TTextEdit* edOrigenCbte = nullptr;
    TAction* acValRefresh = nullptr;
    TAction* acView = nullptr;

    void LoadValores();
    // The ticked values' total, the current row as it is being edited.
    Currency TotalSeleccionado() const;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    void valoresChange(TField* Field);
    void selecChange();
    void openOrigen();
    void closeOrigen();
    // The questions before saving; false when the clerk declined one.
    bool confirmValores();
    void applyAcciones();

    int m_origenValId = 0;
    bool m_loading = false;
};
