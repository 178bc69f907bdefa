#pragma once

#include "qntrcli/persons/uUsuarioPcAssignment.h"

class TDBLookupComboBox;
class TDataSource;

// "Alertas": an alert the user is shown, with its priority, at a computer or any.
class TdlgUsuarioPcAlert : public TdlgUsuarioPcAssignment
{
    Q_OBJECT

public:
    explicit TdlgUsuarioPcAlert(QWidget* owner = nullptr);

    TDataSource* const dsAlertas;
    TDataSource* const dsAlertasPri;
    TDBLookupComboBox* cbAlerta = nullptr;
    TDBLookupComboBox* cbPrioridad = nullptr;
    TDBCheckBox* chkEnabled = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
