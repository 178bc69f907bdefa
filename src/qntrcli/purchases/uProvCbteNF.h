#pragma once

#include "qntrcli/purchases/uProvFactura.h"

// A provider's document without fiscal data (process 113): no CAI or CAE,
// no tax agency's type, no VAT book, no deposit or discount. Concept lines
// of the provider's articles make its one footer row "Total"; it may be
// charged to a fixed-fund account and paid with values when its condition
// takes them, and prints with its book's templates once saved.
class TdlgProvCbteNF : public TdlgProvFactura
{
    Q_OBJECT

public:
    explicit TdlgProvCbteNF(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgProvCbteNF>(PRC_ID); }

protected:
    int RunLineDialog(TDataDialogMode Mode) override;
    void LinesChanged(bool Deleted) override;
    void BeforeShow() override;
    void PostData() override;
};
