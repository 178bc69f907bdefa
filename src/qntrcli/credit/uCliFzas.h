#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TButtonEdit;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;

// Guarantee groups ("Tipo Gtía :").
enum TFzaGrupo : int { fgGarante = 1, fgCaucion = 2, fgHipoteca = 3, fgPrenda = 4 };

// "Garantías": one guarantee of the client, posted into the client dialog's
// nested guarantees: a guarantor person, a surety bond (numbered by the
// server), a mortgage or a pledged vehicle. The group fixes which data it
// holds; it cannot change once saved. Parameters: [mode, continued insert].
class TdlgCliFzas : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliFzas(QWidget* owner = nullptr);

    // As a change of "Tipo Gtía :" does.
    void ApplyGrupo();
    // Takes a chosen person as the guarantor: [PER_ID, RZ_SOC, ...] as the
    // person picker returns it.
    void SetGarante(const Variant& Person);

    TDataSource* const dsCliFzas;
    TDBLookupComboBox* cbFzaGrupos = nullptr;
    TPageControl* pcFza = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsVehiculo = nullptr;
    TButtonEdit* edGarante = nullptr;
    TDBTextEdit* edNroFza = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBDateEdit* edFecVenc = nullptr;
    TDBTextEdit* edTipo = nullptr;
    TDBTextEdit* edMarca = nullptr;
    TDBTextEdit* edModelo = nullptr;
    TDBTextEdit* edColor = nullptr;
    TDBTextEdit* edNroChasis = nullptr;
    TDBTextEdit* edNroMotor = nullptr;
    TDBTextEdit* edDominio = nullptr;
    TDBCurrencyEdit* edValor = nullptr;
    TDBTextEdit* edVin = nullptr;
    TDBTextEdit* edAnio = nullptr;
    TDBTextEdit* edCodiaNro = nullptr;
    TDBCheckBox* chkNuevo = nullptr;
    TDBDateEdit* edFechaAlta = nullptr;
    TDBDateEdit* edFechaBaja = nullptr;
    TDBCheckBox* chkActivo = nullptr;
    TDBMemo* edNota = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void searchGarante();
    void clearBondFields();
    void clearVehicleFields();
    void setBondEnabled(bool Enabled);
};

// Runs the dialog on the current guarantee of TMDP.tbCli_Fzas in a mode
// (1 insert, 2 edit); the modal result.
int RunCliFzas(int Mode);
