#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QWidget;
class TAction;
class TDBCurrencyEdit;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;
class TfrmLocalidad;

// "Inmueble": a property with its units, saved in one apply; a property is
// never saved without a unit. Units are added and edited on their page, never
// deleted here.
class TdlgInmueble : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgInmueble(QWidget* owner = nullptr);

    TDataSource* const dsInmueble;
    TDataSource* const dsInmuebleUnidad;
    TAction* const acInsert;
    TAction* const acEdit;
    TPageControl* pcInmueble = nullptr;
    TTabSheet* tsInmueble = nullptr;
    TTabSheet* tsUnidades = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBTextEdit* edCalle = nullptr;
    TDBTextEdit* edNroPuerta = nullptr;
    TDBTextEdit* edManzana = nullptr;
    TDBTextEdit* edEntreCalle = nullptr;
    TDBTextEdit* edYCalle = nullptr;
    TDBTextEdit* edBarrio = nullptr;
    TDBTextEdit* edMunicipio = nullptr;
    TfrmLocalidad* frmLocalidad = nullptr;
    TDBTextEdit* edCpNew = nullptr;
    TDBCurrencyEdit* edSuperficieTotal = nullptr;
    TDBTextEdit* edObservaciones = nullptr;
    GridTableView* grdUnidades = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    bool onUnits() const;
    void runUnit(TDataDialogMode Mode);
    void takeLocality();
};

// The property dialog on InmuebleID (-1 for a new one) in Mode; the modal result.
int RunInmueble(int InmuebleID, TDataDialogMode Mode);
