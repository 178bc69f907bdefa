#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBCheckBox;
class TDBLookupComboBox;
class TDataSource;

// "Líneas": a credit line of the agreement being edited; a new one among
// the lines in force, each line once. Posts into the agreement's list.
class TdlgConvenioLineas : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvenioLineas(QWidget* owner = nullptr);

    TDataSource* const dsConvLineas;
    TDataSource* const dsLineaCredito;
    TDBLookupComboBox* cbLinea = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
};
