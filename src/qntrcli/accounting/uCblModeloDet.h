#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBLookupComboBox;
class TDataSource;

// "Asignación de Grupos": a line of a model, a group on the debit or the
// credit side; posted into the model, which saves it.
class TdlgCblModeloDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblModeloDet(QWidget* owner = nullptr);

    TDataSource* const dsRecord;
    TDataSource* const dsGrupos;
    TDataSource* const dsMovOper;
    TDBLookupComboBox* cbGrupo = nullptr;
    TDBLookupComboBox* cbMovOper = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
