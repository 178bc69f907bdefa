#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TfrmLocalidad;

// "Datos": the counterparty data printed on the voucher being entered (the
// generic client or provider), one row of TMDC.tbCbteDatos posted for the
// voucher to save. Parameters [Mode, ContinueInsert, BZO_ID].
class TdlgCbteDatos : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteDatos(QWidget* owner = nullptr);

    int BzoID() const { return m_bzoID; }

    TDataSource* const dsCbteDatos;
    TDataSource* const dsIvaClasif;
    TDBTextEdit* edRzSoc = nullptr;
    TDBTextEdit* edCuit = nullptr;
    TDBTextEdit* edDomicilio = nullptr;
    TDBTextEdit* edTelefono = nullptr;
    TDBTextEdit* edMail = nullptr;
    TfrmLocalidad* frmLoc = nullptr;
    TDBLookupComboBox* cbIvaClasif = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    int m_bzoID = -1;
};

// Registers the dialog as the counterparty-data service of the pickers.
void RegisterCbteDatosServices();
