#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

class TClientDataSet;

// The account picker of the accounting dialogs: the clerk types an account's
// internal code (CBL_COD) and presses Enter, or picks from the account
// selector with the ellipsis. The filters restrict both to a chart (0 or
// less: any), to accounts that take entries and to active ones ("S"/"N",
// empty: no filter). CblID is -1 when none is held.
class TfrmCbl : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmCbl(QWidget* parent = nullptr);

    int FilterCblPlanID = 0;
    QString FilterRecibeAsiento;
    QString FilterActiva;

    int CblID() const { return m_cblID; }
    const QString& CblCod() const { return m_cblCod; }
    const QString& CblCodCta() const { return m_cblCodCta; }
    const QString& CblDscr() const { return m_cblDscr; }
    const QString& CblPlan() const { return m_cblPlan; }
    int CblPlanID() const { return m_cblPlanID; }
    const QString& Activa() const { return m_activa; }
    const QString& RecibeAsiento() const { return m_recibeAsiento; }

    // Looks the account up; an unknown id leaves the texts as they are.
    void SetCblID(int ID);
    void Clear();
    void FocusCod();
    bool IsEmpty() const { return m_cblID < 1; }
    // Runs the selector with the frame's filters; true when an account was chosen.
    bool SelectCbl();

    TLabel* lbCbl() const { return PickerLabel(); }
    TButtonEdit* edCodCbl() const { return CodeEdit(); }
    TButtonEdit* edCblDscr() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_cblID > 0; }
    QString LoadedCode() const override { return m_cblCod; }

private:
    // Takes the account of TMDO.tbCbl's row.
    void load(const TClientDataSet& Account);
    // Opens the account by id, takes it when found and closes it again.
    bool loadById(int ID);

    int m_cblID = -1;
    QString m_cblCod;
    QString m_cblCodCta;
    QString m_cblDscr;
    QString m_cblPlan;
    int m_cblPlanID = 0;
    QString m_activa;
    QString m_recibeAsiento;
};
