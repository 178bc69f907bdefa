#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

class TClientDataSet;

// What a transfer copies of a person's bank account.
struct TPerBancoData
{
    int perBcoID = -1;
    int bcoID = -1;
    int perID = -1;
    QString codBco, bcoRzSoc, nomSuc, nroSuc, nombre, cbuNro, cbuAlias, ctaNro, ctaTipo, mail;

    // The current row of a list of "prPerBancos".
    static TPerBancoData FromRow(const TClientDataSet& Accounts);
};

// "Banco :": one bank account of a person, by its bank code, with the bank
// and branch beside it. Enter looks the typed code up among the accounts of
// the person PerID names and opens the accounts picker unless exactly one
// is at that bank. PerBcoID is -1 when none is chosen.
class TfrmPerBanco : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmPerBanco(QWidget* parent = nullptr);

    // The person whose accounts are offered; -1 on creation.
    int PerID() const { return m_perID; }
    void SetPerID(int Value) { m_perID = Value; }

    int PerBcoID() const { return m_account.perBcoID; }
    // The account chosen (its perBcoID -1 when none).
    const TPerBancoData& Account() const { return m_account; }

    void SetPerBcoID(int ID);
    // Takes the account from TMDO.tbPerBancos' current row.
    void Load();
    // Runs the accounts picker; true when an account was chosen.
    bool Select();

    TLabel* lbBanco() const { return PickerLabel(); }
    TButtonEdit* edCodBco() const { return CodeEdit(); }
    TButtonEdit* edBanco() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_account.perBcoID > 0; }
    QString LoadedCode() const override { return m_account.codBco; }

private:
    // Opens the account by id and loads it, or clears the frame when it is gone.
    void loadById(int ID);
    void clear();

    int m_perID = -1;
    TPerBancoData m_account;
};
