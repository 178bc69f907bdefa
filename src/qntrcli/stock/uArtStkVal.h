#pragma once

#include "qntrcli/stock/uCustomArtStock.h"

// "Valorización de Inventarios": the valued batches of the focused article in
// every deposit; a double click on a batch opens the inventory card.
class TwndArtStkVal : public TwndCustomArtStock
{
    Q_OBJECT

public:
    explicit TwndArtStkVal(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
};
