#pragma once

#include "qntrcli/core/uDepositTreeServices.h"
#include "qntrcli/core/uFrameTreeList.h"

class TDataSource;
class TFBClientDataSet;
class QWidget;

// The deposit tree as a drop-down picker: the deposits of the lookup module
// under the root deposit (the one that is its own parent), by id and
// description, with their classification.
class TfrmDeposito : public TfrmTreeList
{
    Q_OBJECT

public:
    explicit TfrmDeposito(QWidget* AOwner = nullptr);

    void OpenData() override;
    void CloseData() override;

    TFBClientDataSet* const tbDepositos;
    TDataSource* const dsDepositos;
};

// Sets the core's deposit tree factory to TfrmDeposito and the business
// layer's existing-serial control to TdlgArtSerialesExist.
void RegisterStockServices();
