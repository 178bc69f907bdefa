#pragma once

#include "common/Currency.h"

#include <QHash>

#include <functional>

class TClientDataSet;

// The vouchers a loan or deposit produces, built in memory in MDC.tbCbteAux
// (lines, their taxes and footer nested): one per concept issued on its own
// at the loan's issue, and one per instalment of the plan MDC.tbAyudasDet.
// The set travels with the loan's save, which creates the vouchers.
class TCbteAux
{
public:
    TCbteAux() = default;
    virtual ~TCbteAux() = default;

    // OnBefore, GenerarCbtes, OnAfter.
    void Execute();
    // The same with GenerarCbtesCustom.
    void ExecuteCustom();
    // The source's CONV_CLI_ID when above 0, else its CONV_PROV_ID when above
    // 0, else 0.
    int GetConvID() const;

    virtual void GenerarCbtes();
    // For a hand-edited plan: other concepts charged in the instalments take
    // the plan row's IMP_GASTO, a line not above 0 is always dropped, and the
    // instalments get no rate row, channel or salesperson.
    virtual void GenerarCbtesCustom();

    TClientDataSet* Conceptos = nullptr;
    TClientDataSet* Cbte = nullptr;
    TClientDataSet* Impuestos = nullptr; // nested in Conceptos
    int EntID = 0;
    int CtaID = 0;
    int NroCbte = 0;
    Currency CptosFinanciados;
    bool AplicaConvenio = true;
    int IvaClasifEmisor = 0;
    int IvaClasifReceptor = 0;
    int CbteRelClasifID = 0;
    int CDefCuotaID = 0;
    int Decimales = 2;
    bool ControlSumDet = true;
    int TasasIntDetID = 0;
    std::function<void()> OnBefore;
    std::function<void()> OnAfter;
    std::function<void()> OnCbteCuota;
    std::function<void()> OnEnd;

    // What a concept's instalment lines took so far: their net and each of
    // their taxes (by the concept's tax row).
    struct ConceptShares
    {
        Currency net;
        QHash<int, Currency> taxes;
    };

private:
    void generate(bool custom);
    void addMainVouchers();
    void addInstalmentVouchers(bool custom);
    void writeSumDet();

    // What each concept line (by its RecNo) took in the instalments so far:
    // its amounts, and its nets and taxes.
    QHash<int, Currency> m_sumDet;
    QHash<int, ConceptShares> m_shares;
};
