#pragma once

#include "qntrcli/stock/uCustomArtCpto.h"

// A system concept ("Concepto" of group 1), of the class the clerk chooses; its
// taxes are added through the tax dialog. Run on the article the caller opened.
class TdlgArtSistema : public TdlgCustomArtCpto
{
    Q_OBJECT

public:
    explicit TdlgArtSistema(QWidget* owner = nullptr);

protected:
    void StoreGroup(TFBClientDataSet& Article) override;
};
