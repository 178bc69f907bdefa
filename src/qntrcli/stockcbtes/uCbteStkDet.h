#pragma once

#include "qntrcli/stockcbtes/uCustomCbteStkDet.h"

// The stock voucher's line on the voucher module's lines: a negative
// quantity is refused; none at all leaves the deposit without the article.
class TdlgCbteStkDet : public TdlgCustomCbteStkDet
{
    Q_OBJECT

public:
    explicit TdlgCbteStkDet(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void PostData() override;
};
