#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class QWidget;
class TDBCheckBox;
class TDBComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TTextEdit;
class TfrmBanco;

// "Banco": a bank account of a person (CBU, alias, account type and number)
// at a bank chosen in the bank picker. It works on the dataset its creator
// gives it; leaving a complete CBU fills the bank and the account number when
// they are empty.
class TdlgPerBanco : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerBanco(QWidget* owner = nullptr);

    // The person a new account belongs to; -1 when not saved yet.
    int PerID() const { return m_perID; }
    void SetPerID(int Value) { m_perID = Value; }
    bool AllowBankEdit() const { return m_allowBankEdit; }
    void SetAllowBankEdit(bool Value) { m_allowBankEdit = Value; }
    // Binds the editors to the dataset given.
    void BindDataSet(TFBClientDataSet* Value);

    // Leaving the CBU edit.
    void CbuEntered();
    void RefreshCounters();

    TDataSource* const dsPerBanco;
    TfrmBanco* frmBanco = nullptr;
    TTextEdit* edCbuNro = nullptr;
    QLabel* lbCBUNroCount = nullptr;
    TTextEdit* edCbuAlias = nullptr;
    QLabel* lbCbuAliasCount = nullptr;
    TDBComboBox* cbCtaTipo = nullptr;
    TDBTextEdit* edCtaNro = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    void GetResult(Variant& Result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False when the clerk chose not to save a CBU or alias of an odd length.
    bool confirmLengths();

    int m_perID = -1;
    bool m_allowBankEdit = true;
};

// The length of a CBU or alias as the rules count it: without blanks.
int CbuLength(const QString& Text);

// Runs a new bank-account dialog over DataSet in Mode (insert or edit).
int RunPerBanco(TFBClientDataSet& DataSet, bool ApplyChanges, int PerID, bool AllowBankEdit, int Mode);
