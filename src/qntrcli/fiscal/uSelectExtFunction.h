#pragma once

#include "qntrcli/core/uSearchSelect.h"

class TDataSource;
class TFBClientDataSet;

// "Selección de fórmulas": picks a stored script function. Parameters: [0]
// the categories to list (Null all, one EXT_FUNC_CATEG_ID or an array of
// them), [1] whether functions may be added or changed from here (default
// no). Result: [EXT_FUNC_ID, DESCRIPCION, FUNCION, EXT_FUNC_CATEG_ID,
// EXT_FUNC_CATEGORIA] of the chosen row.
class TdlgSelectExtFunction : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectExtFunction(QWidget* owner = nullptr);

    TFBClientDataSet* const tbExtFunctions;
    TDataSource* const dsExtFunctions;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    Variant m_categFilter;
    bool m_allowEdit = false;
};
