#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TfrmLocalidad;

// "Domicilio": one row of the person's address list, posted into the
// person dialog's dataset; the person dialog saves it with the person. Its
// default flag stays on exactly one row. A new address starts in the
// system's base locality.
class TdlgPerDom : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerDom(QWidget* owner = nullptr);

    TDataSource* const dsPerDom;
    TDBTextEdit* edCalle = nullptr;
    TDBTextEdit* edNumero = nullptr;
    TDBTextEdit* edPiso = nullptr;
    TDBTextEdit* edDepto = nullptr;
    TDBTextEdit* edManzana = nullptr;
    TDBTextEdit* edLote = nullptr;
    TDBTextEdit* edEntreCalle = nullptr;
    TDBTextEdit* edYCalle = nullptr;
    TDBTextEdit* edBarrio = nullptr;
    TDBTextEdit* edMunicipio = nullptr;
    TDBTextEdit* edCpNew = nullptr;
    TDBMemo* edObservaciones = nullptr;
    TDBLookupComboBox* cbDomClasif = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    TfrmLocalidad* frmLoc = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
