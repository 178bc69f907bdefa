#pragma once

#include "qntrcli/vouchers/uCustomCbte.h"

class QGridLayout;
class TDBDateEdit;
class TDataSource;
class TTextEdit;

// The base of the vouchers whose counterpart is the association itself
// (cash income and expense, transfers between cash boxes, renditions, stock
// remittances): the company is the entity and heads the dialog beside the
// voucher's date. Descendants bind the dataset before BeforeShow runs and put
// their own controls in the header's grid, after its first row.
class TdlgCustomCbteInt : public TdlgCustomCbte
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteInt(QWidget* owner = nullptr);

    QWidget* pnlCbteHeader = nullptr;
    QGridLayout* lyCbteHeader = nullptr;
    TTextEdit* edEmpresa = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TDataSource* dsCbteHeader = nullptr;

protected:
    void InitForm() override;
    // The base's, then the company becomes the entity and the counterpart
    // data of the voucher; a new voucher is dated the working day.
    void BeforeShow() override;
};
