#pragma once

#include "qntrcli/stock/uCustomArtCpto.h"

// A system concept ("Concepto" of group 1), of the class the clerk chooses; its
// taxes are added through the tax dialog and removed, each by an action of
// its own. Run on the article the caller opened.
class TdlgArtSistema : public TdlgCustomArtCpto
{
    Q_OBJECT

public:
    explicit TdlgArtSistema(QWidget* owner = nullptr);

    TAction* const acInsImpto;
    TAction* const acDelImpto;

protected:
    void StoreGroup(TFBClientDataSet& Article) override;
};
