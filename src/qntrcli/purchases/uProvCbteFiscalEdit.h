#pragma once

#include "qntrcli/purchases/uCustomCbteProvEdit.h"

class TDBCheckBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// The correction of a stored fiscal provider voucher (invoices, debit and
// credit notes, fiscal receipts): besides the base's, its CAI or CAE with
// its due date, the tax agency's voucher type (which gives the letter of a
// voucher without book) and whether it counts for the VAT book and is
// electronic, checked as when it was entered.
class TdlgProvCbteFiscalEdit : public TdlgCustomCbteProvEdit
{
    Q_OBJECT

public:
    explicit TdlgProvCbteFiscalEdit(QWidget* owner = nullptr);

    TDBTextEdit* edNroCae = nullptr;
    TDBDateEdit* edVencCae = nullptr;
    TDataSource* dsAfipCbteTipos = nullptr;
    TDBLookupComboBox* cbAfipCbteTipos = nullptr;
    TDBTextEdit* edCodAfipCbteTipos = nullptr;
    TDBCheckBox* chkRegFiscal = nullptr;
    TDBCheckBox* chkCbteElectr = nullptr;

    void cbAfipCbteTiposChanged();

protected:
    void FormCreate() override;
    void InitForm() override;
    void CheckDatosFiscales() override;
};
