#pragma once

#include "qntrcli/stock/uCustomArtCpto.h"

// A cash concept ("Concepto de Caja", group 4) with its long description and
// ledger assignments. Run on the article the caller opened.
class TdlgCajaCpto : public TdlgCustomArtCpto
{
    Q_OBJECT

public:
    explicit TdlgCajaCpto(QWidget* owner = nullptr);

protected:
    void StoreGroup(TFBClientDataSet& Article) override;
};
