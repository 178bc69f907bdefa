#pragma once

#include "qntrcli/treasury/uFPEfectivo.h"

#include <optional>

class GridTableView;
class TAction;
class TDBCheckBox;
class TDBDateEdit;
class TDBMaskEdit;
class TDBTextEdit;
class TPageControl;
class TTabSheet;
class TfrmBanco;

// "Cheque": a cheque received from a customer or someone else, typed in; the
// voucher module checks it and works out when it is credited. Parameters
// after the mode and the continued insertion: [2] process, [3] the cash
// box's account type, [4] amount proposed for a cheque without one,
// [5] destination account, [6] whether it carries concept lines, [7] their kind.
// A caller may preset, before running it, the account, state, direction,
// voucher date and minimum days to crediting. With concept lines a second
// page lists them (TMDC.tbFPCptos); cancelling takes back the lines changed
// while the dialog was open.
class TdlgFPCheque : public TdlgFPEfectivo
{
    Q_OBJECT

public:
    explicit TdlgFPCheque(QWidget* owner = nullptr);

    TfrmBanco* const frmBanco;
    TDBTextEdit* const edNroSuc;
    TDBTextEdit* const edNroChq;
    TDBTextEdit* const edCP;
    TDBMaskEdit* const edHsClering;
    TDBTextEdit* const edNroCta;
    TDBTextEdit* const edCuit;
    TDBDateEdit* const edFecEmision;
    TDBDateEdit* const edFecCD;
    TDBTextEdit* const edLibrador;
    TDBCheckBox* const chkALaOrden;
    TDBCheckBox* const chk3ros;
    TDBCheckBox* const chkDif;
    TPageControl* const pcCheque;
    TTabSheet* const tsDatos;
    TTabSheet* const tsCptos;
    TDataSource* const dsFPCptos;
    GridTableView* const grdCptos;
    TAction* const acInsCpto;
    TAction* const acEditCpto;
    TAction* const acDelCpto;

    // Presets (unset: -1 or none).
    int PresetCtaID = -1;
    int PresetValEstID = -1;
    int PresetCtamovOperID = -1;
    std::optional<TDateTime> PresetFecCbte;
    std::optional<int> PresetDiasMinVenc;
    void SetFecCbte(TDateTime Value) { PresetFecCbte = Value; }

    bool ShowCptos() const { return m_showCptos; }
    int CptoTipo() const { return m_cptoTipo; }

    // The cheque-backed aids' process, whose cheques go to the account of "CtaChqID".
    static constexpr int ChequeAidProcess = 38;

protected:
    void SetParams(const Variant& Params) override;
    void ShowCta() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;

private:
    void buildConceptsPage();
    // The account and bank chosen so far, into the value.
    void copyChosen();
    void insCpto();
    void editCpto();
    bool hasCptos() const;

    bool m_showCptos = false;
    int m_cptoTipo = -1;
    int m_cptosSavePoint = 0;
};
