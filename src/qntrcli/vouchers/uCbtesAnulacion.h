#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

class TAction;
class TComboBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Comprobantes": any voucher, of any state, found by its issue or creation
// date or by the voucher search filter, to annul, reprint or book it. The
// list stays closed until the first consult.
class TwndCbtesAnulacion : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbtesAnulacion(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsCbtes;
    TComboBox* const cbBuscarPor;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TAction* const acConsultar;
    TAction* const acCbteAnular;
    TAction* const acReimprimir;
    TAction* const acGenCblAsiento;
    TAction* const acDelAsiento;

    // "Consultar": the vouchers issued (or created) in the range.
    void Consultar();
    // The filter's conditions travel as the list's caller data.
    void CustomSearch();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    bool hasRows() const;
    int rowInt(const char* Field) const;
    void reopen();

    Variant m_filter;
};
