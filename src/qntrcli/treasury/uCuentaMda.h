#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDataSource;

// "Moneda": one currency of the account being edited, posted into its list.
class TdlgCuentaMda : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCuentaMda(QWidget* owner = nullptr);

    TDataSource* const dsCtaMdas;
    TDBLookupComboBox* cbMoneda = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
