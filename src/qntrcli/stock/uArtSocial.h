#pragma once

#include "qntrcli/stock/uCustomArtCpto.h"

// A social concept (group 3, class 3) with its family, taxes picked from the
// list and ledger assignments. Run on the article the caller opened.
class TdlgArtSocial : public TdlgCustomArtCpto
{
    Q_OBJECT

public:
    explicit TdlgArtSocial(QWidget* owner = nullptr);

protected:
    void StoreGroup(TFBClientDataSet& Article) override;
    void FillPickedTax(TFBClientDataSet& Tax, const Variant& Picked) override;
};
