#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class QWidget;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Unidad": one unit of the property being edited, kept in its nested rows
// until the property is saved. Only a parking space (type 1) takes a
// parking-space number; a number typed before the type changed stays.
class TdlgInmuebleUnidad : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgInmuebleUnidad(QWidget* owner = nullptr);

    TDataSource* const dsInmuebleUnidad;
    TDataSource* const dsTiposInmuebles;
    QLabel* lbInmueble = nullptr;
    TDBLookupComboBox* cbTipo = nullptr;
    TDBTextEdit* edPiso = nullptr;
    TDBTextEdit* edDpto = nullptr;
    TDBTextEdit* edCochera = nullptr;
    TDBTextEdit* edPartidaNro = nullptr;
    TDBTextEdit* edPartidaDpto = nullptr;
    TDBCurrencyEdit* edSuperficie = nullptr;
    TDBCurrencyEdit* edSuperficiePropia = nullptr;
    TDBCurrencyEdit* edSuperficieComun = nullptr;
    TDBCurrencyEdit* edSuperficiePorc = nullptr;
    TDBTextEdit* edObservaciones = nullptr;
    TDBDateEdit* edFecBaja = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void typeChanged();
};
