#pragma once

#include "qntrcli/credit/uCliCbteAyudaEconProv.h"

// "Ayuda a proveedor especial": the provider-agreement aid whose plan the
// clerk may edit by hand before saving (capital, interest and, when the line
// charges an expense, the expense of each instalment). Only lines enabled
// for edited plans are offered; no grid is looked up and the instalment is
// always typed under grid financing. Saving keeps the plan as it stands.
class TdlgCliCbteAyudaEconProvCustom : public TdlgCliCbteAyudaEconProv
{
    Q_OBJECT

public:
    explicit TdlgCliCbteAyudaEconProvCustom(QWidget* owner = nullptr);

    static int NewCbte(int PrcID);

    bool EditMode() const { return m_editMode; }
    // Whether the line charges an expense (a concept of class 3).
    bool TieneConceptoGasto() const;
    // F2: the plan's amounts editable or not; nothing on an empty plan.
    void ToggleEditMode();

    TAction* acEditMode = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void CalcularAyuda() override;
    QString LineasCustom() const override { return QStringLiteral("S"); }
    bool UsaGrilla() const override { return false; }
    void CheckPlan() override;
    void RunCbteAux(TCbteAux& Aux) override;
    void AfterConceptos() override;

private:
    void applyEditMode();
    // Entering the plan lands on the capital of the focused instalment, or the first.
    void focusCapital();
    // A plan row was edited: the concepts take the plan's sums again.
    void cuotaEditada(TClientDataSet& Row);

    bool m_editMode = false;
    bool m_recalculating = false;
};
