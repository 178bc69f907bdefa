#pragma once

#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

class TDataSource;
class TFBClientDataSet;

// The voucher picker of the smart search bar ("Selección de Comprobantes"):
// the vouchers of one business object, narrowed by the definitions and states
// a linked voucher may have and, unless any entity will do, by the entity.
// Run with [BZO_ID (-1), definition filter (Null), state filter (Null), any
// entity (true), entity (-1)]; its result ends with the chosen CBTE_ID. A
// double click opens the voucher's viewer.
class TdlgSelectCbteSmart : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectCbteSmart(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsCbtes;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void GetResult(Variant& Result) override;
    void BeforeSearch() override;

private:
    void restrict();

    TSharedConnection m_shcMDC;
    int m_bzoID = -1;
    Variant m_cbteDefFilter;
    Variant m_cbteEstFilter;
    bool m_anyEntity = true;
    int m_id = -1;
};
