#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBTextEdit;

// "Grupo": an accounting group, saved by itself.
class TdlgCblGrupo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblGrupo(QWidget* owner = nullptr);

    TDataSource* const dsRecord;
    TDBTextEdit* edCblGrupo = nullptr;

protected:
    void FormCreate() override;
};
