#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QWidget;
class TAction;
class TDBCheckBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Parámetro": a typed parameter with its dated values, saved in one apply.
// Its name, description and classification are the server's; the last dated
// value cannot be deleted.
class TdlgParam : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgParam(QWidget* owner = nullptr);
    ~TdlgParam() override;

    TDataSource* const dsParam;
    TDataSource* const dsParamDet;
    TDBTextEdit* edNombre = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBTextEdit* edClasif = nullptr;
    TDBCheckBox* chkEnabled = nullptr;
    TDBMemo* mmNota = nullptr;
    GridTableView* grdParamDet = nullptr;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;

protected:
    void FormCreate() override;

private:
    bool detailsEditable() const;
    int valueCount() const;

    // New dated values take keys below zero until the server numbers them.
    int m_lastNewKey = 0;
};

// The record dialog on the typed parameter ParamID; the modal result.
int EditParam(int ParamID);
void ViewParam(int ParamID);
