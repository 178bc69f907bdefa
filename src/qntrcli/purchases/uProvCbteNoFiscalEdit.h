#pragma once

#include "qntrcli/purchases/uCustomCbteProvEdit.h"

// The correction of a stored non-fiscal provider voucher: the base's data
// alone, without fiscal checks.
class TdlgProvCbteNoFiscalEdit : public TdlgCustomCbteProvEdit
{
    Q_OBJECT

public:
    explicit TdlgProvCbteNoFiscalEdit(QWidget* owner = nullptr);
};
