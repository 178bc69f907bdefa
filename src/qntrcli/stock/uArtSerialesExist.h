#pragma once

#include "qntrcli/core/uBaseDialog.h"
#include "qntrcli/datamodules/uBizCli.h"

class GridTableView;
class QLabel;
class TClientDataSet;
class TDataSource;

// "Control de existencias": the serial numbers of a voucher being entered
// that are already in stock, grouped by article, so that the clerk corrects
// the voucher before it is saved; a double click on one opens its history.
// Parameter 0 is the packet of the serials (ART_ID, COD_ART, DESCRIPCION,
// NRO_SERIE) the server's check returned; ShowArtSerialesExist (uBizCli)
// shows it once the stock library is registered.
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

    // The history of the serial of a data row; nothing for a group row.
    void tvArtSerialExistDblClick(int Row);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    Variant m_packet;
};
