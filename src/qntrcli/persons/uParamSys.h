#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Parámetro": the value and note of one system parameter; its name is the
// server's and stays as it is.
class TdlgParamSys : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgParamSys(QWidget* owner = nullptr);

    TDataSource* const dsParamSys;
    TDBTextEdit* edParam = nullptr;
    TDBTextEdit* edValor = nullptr;
    TDBMemo* mmNota = nullptr;

protected:
    void FormCreate() override;
};

// The record dialog on the system parameter ParamID; the modal result.
int EditParamSys(int ParamID);
void ViewParamSys(int ParamID);
