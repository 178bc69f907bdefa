#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDataSource;
class TfrmSucursal;

// "Sucursales": a branch the user works at, posted into his branches; one
// of them is his default.
class TdlgUsuarioSuc : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgUsuarioSuc(QWidget* owner = nullptr);

    TDataSource* const dsUsrSuc;
    TfrmSucursal* frmSucursal = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
