#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QTabWidget;
class QWidget;
class TAction;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Tasa": a rate table with its periods, saved in one apply. A table whose
// type is fixed holds exactly one period; the type is chosen once.
class TdlgTasaInt : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgTasaInt(QWidget* owner = nullptr);

    TDataSource* const dsTasaInt;
    TDataSource* const dsTasaIntDet;
    TDataSource* const dsTasasCateg;
    TDataSource* const dsTasasTipo;
    TDBTextEdit* edDescripcion = nullptr;
    TDBCurrencyEdit* edPorcInteres = nullptr;
    TDBLookupComboBox* cbCategoria = nullptr;
    TDBLookupComboBox* cbTipo = nullptr;
    QTabWidget* pcDatos = nullptr;
    QWidget* tsDetalle = nullptr;
    GridTableView* grdTasaIntDet = nullptr;
    TDBMemo* mmNota = nullptr;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;

    // The chosen type's IS_FIXED is "S"; false while no type is chosen.
    bool IsFixed() const;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    bool onDetailPage() const;
    bool editable() const;
    int periodCount() const;
    void insertPeriod();
};

// The record dialog on the rate table TasasIntID (-1 for a new one) in Mode;
// the modal result.
int RunTasaInt(int TasasIntID, TDataDialogMode Mode);
