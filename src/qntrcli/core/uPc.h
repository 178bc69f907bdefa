/*
 * Declares a dialog over one workstation record, whose data sources and editors are const pointers
 * set once, in this order, by the constructor.
 */
#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBLookupComboBox;
class TDBTextEdit;

// A workstation ("Computadora") with its fiscal printer.
class TdlgPc : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPc(QWidget* owner = nullptr);

    TDataSource* const dsPc;
    TDataSource* const dsImprFiscales;
    TDBTextEdit* const edPcNombre;
    TDBTextEdit* const edDescripcion;
    TDBLookupComboBox* const cbImprFiscal;

protected:
    void FormCreate() override;
};
