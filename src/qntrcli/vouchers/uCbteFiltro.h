#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/core/uBaseDialog.h"

class TAction;
class TComboBox;
class TDataSource;
class TDateEdit;
class TLookupComboBox;
class TNavBar;
class TfrmCbteDef;

// "Filtro de Comprobantes": the condition list of a voucher browser's next
// query, from a range of issue or creation dates, the marked definitions and
// optionally one user. Parameters: [search mode (0 issue, 1 creation), from,
// to, BZO_ID (0 or less: any, and the mode may change), CBTETIPO_ID, whether
// the names take the prefix "VW_CBTES." (else "CBTE.")]. Its result is a list
// of [field, value, operator] conditions.
class TdlgCbteFiltro : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteFiltro(QWidget* owner = nullptr);

    TNavBar* const nbNavBar;
    TComboBox* const cbBuscarPor;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TDataSource* const dsUsuarios;
    TLookupComboBox* const cbUsuario;
    TfrmCbteDef* const frmCbteDef;
    TAction* const acSelectAll;
    TAction* const acUnselectAll;
    TAction* const acExpand;
    TAction* const acCollapse;
    TAction* const acShowNav;

    // The condition list OK builds from the dialog's values.
    Variant BuildConditions();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;

private:
    int m_searchMode = 0;
    TDateTime m_from;
    TDateTime m_to;
    int m_bzoID = -1;
    int m_cbteTipoID = -1;
    bool m_viewPrefix = true;
    Variant m_conditions;
};
