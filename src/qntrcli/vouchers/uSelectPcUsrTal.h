#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/core/uSearchSelect.h"

class QWidget;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;

// The picker of another voucher book among the candidates of the clerk at
// this computer, each row with the number its next voucher would take.
// Parameters [-, candidates, issue date or -1]; on OK the result is
// [PC_USR_TAL_ID, TAL_ID, PTO_VTA, NRO_CBTE, LETRA_CBTE, DEFECTO, DESCRIPCION].
class TdlgSelectPcUsrTal : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectPcUsrTal(QWidget* owner = nullptr);

    TFBClientDataSet* const tbTalonarios;
    TDataSource* const dsTalonarios;

protected:
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void GetResult(Variant& Result) override;
    void BeforeSearch() override;

private:
    void addCandidates();
    void calcFields(TClientDataSet& DataSet);

    Variant m_candidatos;
    TDateTime m_fecha;
};
