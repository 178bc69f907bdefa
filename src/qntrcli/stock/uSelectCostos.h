#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

class TDataSource;
class TFBClientDataSet;

// "Costos": picks a cost concept; new ones can be added and existing ones
// changed from here. Result: [COSTO_ID, COD_COSTO, COSTO_DSCR].
class TdlgSelectCostos : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectCostos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCostos;
    TDataSource* const dsCostos;

    void InsertCosto();
    void EditCosto();
    void ViewCosto();

protected:
    void FormCreate() override;
    void GetResult(Variant& Result) override;

private:
    TSharedConnection m_shcMDA;
};
