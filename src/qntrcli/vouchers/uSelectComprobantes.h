#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

class QLabel;
class TDataSource;
class TFBClientDataSet;

// The vouchers behind one amount of the monthly account summary
// ("Comprobantes"): read-only, every row at once, no search. Run with
// [BZO_ID (-1), ID (-1), date, kind (0), account-type filter]; the kind picks
// the title and the conditions for the date's month:
//   0 overdue, 1 due in the month, 2 to fall due, 3 payments of the month.
// A double click opens the voucher's viewer and the list stays open.
class TdlgSelectComprobantes : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectComprobantes(QWidget* owner = nullptr);

    TFBClientDataSet* const tbComprobantes;
    TDataSource* const dsComprobantes;
    QLabel* const lblTitulo;

    TDateTime FecIni() const { return m_fecIni; }
    TDateTime FecFin() const { return m_fecFin; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;

private:
    void restrict();

    TSharedConnection m_shcMDQ;
    int m_bzoID = -1;
    int m_id = -1;
    int m_kind = 0;
    Variant m_ctaTipoFilter;
    TDateTime m_fecIni;
    TDateTime m_fecFin;
};
