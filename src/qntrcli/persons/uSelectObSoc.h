#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

class TDataSource;
class TFBClientDataSet;

// The health-insurer picker ("Obras Sociales"). Its first parameter asks for
// the active insurers only (default no); its result is [OBSOC_ID, CODIGO,
// SIGLA, NOMBRE].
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
    TSharedConnection m_shcMDG;
    bool m_onlyActive = false;
};
