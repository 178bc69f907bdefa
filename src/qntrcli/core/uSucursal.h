/*
 * Declares a dialog on one branch record whose data source and editors are public pointers fixed
 * for its lifetime, while the overridden steps set the dialog up, load the locality and check and
 * store the result.
 */
#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBDateEdit;
class TDBMemo;
class TDBTextEdit;
class TfrmLocalidad;

// A branch of the organisation ("Sucursal"), with its locality picked by
// postal code.
class TdlgSucursal : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgSucursal(QWidget* owner = nullptr);

    TDataSource* const dsSucursal;
    TDBTextEdit* const edNroSuc;
    TDBTextEdit* const edSucursal;
    TDBTextEdit* const edDomicilio;
    TfrmLocalidad* const frmLocalidad;
    TDBTextEdit* const edTelefono;
    TDBTextEdit* const edMail;
    TDBDateEdit* const deFecAlta;
    TDBDateEdit* const deFecBaja;
    TDBMemo* const mmNota;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
