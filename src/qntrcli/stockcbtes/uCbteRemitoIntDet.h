#pragma once

#include "qntrcli/stockcbtes/uCustomCbteStkDet.h"

class TCbteSerialPage;

// A line of the internal delivery note: the article leaves the origin
// deposit (the deposit parameter), which must hold the quantity; serial
// goods leave by the numbers the clerk marks. Cancelling an edit puts the
// line's movements back as they were.
class TdlgCbteRemitoIntDet : public TdlgCustomCbteStkDet
{
    Q_OBJECT

public:
    explicit TdlgCbteRemitoIntDet(QWidget* owner = nullptr);

    TCbteSerialPage* const Seriales;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void CancelData() override;
    void ArticuloLoaded() override;
    QString CostoCaption() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The origin's existence row holds the quantity.
    void checkOriginStock(double Cant);
    void writeMovements(double Cant);

    int m_stockMovSavePoint = 0;
};
