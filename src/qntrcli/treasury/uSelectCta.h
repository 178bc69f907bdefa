#pragma once

#include "qntrcli/core/uSearchSelect.h"

class GridTableView;
class QWidget;
class TDataSource;
class TFBClientDataSet;

// The single-account picker ("Cuentas"). Parameters: [0] not read, [1] type
// filter (0 none, a root type below 100, a type, or an array of types),
// [2] check the user's permission (default true), [3] owner id (default -1,
// any), [4] include closed accounts (default false). Result: [CTA_ID,
// NRO_CTA, CUENTA].
class TdlgSelectCta : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectCta(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCtas;
    TDataSource* const dsCtas;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    void select();

    Variant m_ctaTipoFilter;
    bool m_checkPerm = true;
    int m_entID = -1;
    bool m_includeClosed = false;
};

// Closed accounts (state 2) are drawn struck out.
void StrikeOutClosedAccounts(GridTableView& Grid);
