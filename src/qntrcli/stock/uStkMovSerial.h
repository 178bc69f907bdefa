#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QString>

class GridTableView;
class QLabel;
class TDataSource;
class TFBClientDataSet;

// "Movimientos": every stock movement of one serial number of an article,
// through vouchers, deposits and persons (a transfer on both sides).
// Parameters [ART_ID, NRO_SERIE]. Only shows.
class TdlgStkMovSerial : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgStkMovSerial(QWidget* owner = nullptr);

    static int ViewMovs(int ArtID, const QString& NroSerie);

    TFBClientDataSet* const tbStkMovSerial;
    TDataSource* const dsStkMovSerial;
    QLabel* lbArtSerial = nullptr;
    GridTableView* tvStkMovSerial = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;

private:
    TSharedConnection m_shcMDA;
    int m_artID = -1;
    QString m_nroSerie;
};
