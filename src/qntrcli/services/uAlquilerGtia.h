#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

class QStackedWidget;
class QWidget;
class TButtonEdit;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Garantías": one guarantee of the rental contract being edited, kept in
// its nested rows until the contract is saved: a guarantor, a surety bond
// numbered by the server, a mortgage (not yet accepted) or a pledged
// vehicle. Parameters: [mode, continue inserting, tenant's name, unit's
// address text].
class TdlgAlquilerGtia : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAlquilerGtia(QWidget* owner = nullptr);

    TDataSource* const dsAlquilerGtia;
    TDataSource* const dsFzaGrupos;
    TDBLookupComboBox* cbTipo = nullptr;
    QStackedWidget* pcTipo = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsPrenda = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBDateEdit* edFecVenc = nullptr;
    TDBTextEdit* edNroGtia = nullptr;
    TButtonEdit* edGarante = nullptr;
    TDBTextEdit* edVehTipo = nullptr;
    TDBTextEdit* edMarca = nullptr;
    TDBTextEdit* edModelo = nullptr;
    TDBTextEdit* edColor = nullptr;
    TDBTextEdit* edChasis = nullptr;
    TDBTextEdit* edMotor = nullptr;
    TDBTextEdit* edDominio = nullptr;
    TDBCurrencyEdit* edValor = nullptr;
    TDBTextEdit* edVin = nullptr;
    TDBCheckBox* chkNuevo = nullptr;
    TDBTextEdit* edAnio = nullptr;
    TDBTextEdit* edCodia = nullptr;
    TDBDateEdit* edFechaAlta = nullptr;
    TDBDateEdit* edFechaBaja = nullptr;
    TDBMemo* mmNota = nullptr;
    TDBCheckBox* chkActivo = nullptr;

    QString Inquilino;

    // The page and the fields of a kind; New: the row is a new one.
    void SetGtiaTipo(int Kind, bool New);
    // The person picker for the guarantor; refuses one already guaranteeing
    // this contract and tells the rentals the person guarantees.
    void SelectGarante();
    // "- tenant  |  address  | Desde: start  | Hasta: end" per guarantee of
    // the person, each on its line.
    static QString GaranteDeLines(int PerID);
    void CheckGtia();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    bool editing() const;
    void takeGuarantor(const Variant& Picked);
};
