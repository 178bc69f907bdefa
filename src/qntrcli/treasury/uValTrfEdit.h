#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TCheckBox;
class TDBComboBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Edición de Transferencia": a stored transfer's bank data
// (TMDO.tbValTrfEdit), saved on OK. An exported transfer opens with what
// the bank was sent read-only; unticking " Exportada" makes it editable and
// sends it in the next file again. Parameters [mode, continue, VAL_ID].
class TdlgValTrfEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgValTrfEdit(QWidget* owner = nullptr);

    // The modal result: mrOk when saved.
    static int EditTransf(int ValID);

    int ValID = 0;

    TDataSource* const dsValTrfEdit;
    TDBDateEdit* edFecha = nullptr;
    TDBLookupComboBox* cbMotivo = nullptr;
    TDBTextEdit* edConcepto = nullptr;
    TDBTextEdit* edReferencia = nullptr;
    TDBTextEdit* edCbuNro = nullptr;
    TDBTextEdit* edCtaNro = nullptr;
    TDBComboBox* cbCtaTipo = nullptr;
    TCheckBox* chkTipoExport = nullptr;
    TDBTextEdit* edBanco = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBTextEdit* edMoneda = nullptr;
    TDBTextEdit* edEstado = nullptr;
    TCheckBox* chkExportada = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void AfterShow() override;

private:
    // What the bank was sent is read-only while the transfer stays exported.
    void lockSent();
};
