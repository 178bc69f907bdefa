#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDataSource;
class TFBClientDataSet;

// "Tasas": one rate table of the credit line being edited, kept in its nested
// rows until the line is saved. Parameters after the mode: the rate category
// offered and the line's rate classification (1 fixed tables only, 2 variable
// ones only). A table is attached once; the line keeps one default table.
class TdlgLineaTasas : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLineaTasas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbTasasInt;
    TDataSource* const dsTasasInt;
    TDataSource* const dsLineaTasas;
    TDBLookupComboBox* cbTasa = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    int m_categoria = -1;
    int m_clasificacion = -1;
};
