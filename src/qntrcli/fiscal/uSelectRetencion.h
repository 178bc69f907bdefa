#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

class TDataSource;
class TFBClientDataSet;

// "Selección de retenciones": picks a withholding definition. Parameters:
// [0] the type to list (-1 any), [1] whether definitions may be added or
// changed from here (default no). Result: the definition's RET_ID.
class TdlgSelectRetencion : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectRetencion(QWidget* owner = nullptr);

    TFBClientDataSet* const tbRetenciones;
    TDataSource* const dsRetenciones;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    TSharedConnection m_shcMDA;
    int m_retTipoFilter = -1;
    bool m_allowEdit = false;
};
