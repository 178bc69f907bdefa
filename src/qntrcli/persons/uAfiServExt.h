#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TCheckBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Servicio Externo": the member's user at an outside company's service.
// The password shows masked unless asked.
class TdlgAfiServExt : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAfiServExt(QWidget* owner = nullptr);

    TDataSource* const dsCliServExt;
    TDBLookupComboBox* cbEmpresa = nullptr;
    TDBTextEdit* edUrl = nullptr;
    TDBTextEdit* edUsuario = nullptr;
    TDBTextEdit* edPsw = nullptr;
    TCheckBox* chkMostrar = nullptr;
    TDBTextEdit* edNota = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void companyChosen();
};
