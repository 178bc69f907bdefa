#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBTextEdit;

// "Clasificación de Asiento": a label of journal entries, saved by itself.
class TdlgCblAsiClasif : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblAsiClasif(QWidget* owner = nullptr);

    TDataSource* const dsRecord;
    TDBTextEdit* edCblAsiClasif = nullptr;

protected:
    void FormCreate() override;
};
