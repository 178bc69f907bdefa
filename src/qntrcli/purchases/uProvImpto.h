#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

class TDBCurrencyEdit;
class TDataSource;
class TFrmImpuesto;

// "Impuestos": one footer row a clerk types on a provider's voucher, a
// perception (row 1, a tax picked from the list whose class hangs under
// class 2) or a global tax (rows 100 to 199). Its amount is the tax's fixed
// amount, or the base times the rate. A computed tax row may have its base
// and amount corrected, not its tax. Parameters [mode, 0, taxable base];
// only the footer in memory changes.
class TdlgProvImpto : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgProvImpto(QWidget* owner = nullptr);

    Currency BaseImponible;
    TFrmImpuesto* FrmImpuesto = nullptr;
    TDataSource* const dsCbtePie;
    TDBCurrencyEdit* edPorc = nullptr;
    TDBCurrencyEdit* edBaseImponible = nullptr;
    TDBCurrencyEdit* edMontoImpto = nullptr;

    void ImpuestoLoad();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    // The tax is a row of the footer other than the one being edited.
    bool isFooterTax(int ImptoID) const;
};
