#pragma once

#include "qntrcli/core/uSearchSelect.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// The health-insurer selector ("Obras Sociales"). Parameter [0]: only active
// insurers. Result: [OBSOC_ID, CODIGO, SIGLA, NOMBRE].
class TdlgSelectObSoc : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectObSoc(QWidget* owner = nullptr);

    TFBClientDataSet* const tbObSociales;
    TDataSource* const dsObSociales;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    bool m_onlyActive = false;
};
