#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QLabel;
class TClientDataSet;
class TDataSource;

// "Control de existencias": the serial numbers of a voucher being entered
// that are already in stock, grouped by article, so that the clerk corrects
// the voucher before it is saved. Parameter 0 is the packet of the serials
// (ART_ID, COD_ART, DESCRIPCION, NRO_SERIE) the server's check returned.
class TdlgArtSerialesExist : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArtSerialesExist(QWidget* owner = nullptr);
    ~TdlgArtSerialesExist() override;

    TClientDataSet* const tbArtSerialExist;
    TDataSource* const dsArtSerialExist;
    QLabel* lbMensaje = nullptr;
    GridTableView* tvArtSerialExist = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    Variant m_packet;
};

// Shows the serials of the packet modally.
void ShowArtSerialesExist(const Variant& Packet);
