#pragma once

#include "qntrcli/stockcbtes/uCustomCbteStockMov.h"

class TLookupComboBox;

// "Remito Interno" (process 86): goods leave the origin deposit (among the
// user's deposits goods leave at this computer, the default one chosen) for
// a destination deposit (among those goods come into), which every movement
// of the voucher names when it is saved.
class TdlgCbteRemitoInt : public TdlgCustomCbteStockMov
{
    Q_OBJECT

public:
    explicit TdlgCbteRemitoInt(QWidget* owner = nullptr);

    TLookupComboBox* cbDepositoOrg = nullptr;
    TFBClientDataSet* const tbPcUsrDepDst;
    TDataSource* const dsPcUsrDepDst;
    TLookupComboBox* cbDepositoDst = nullptr;
    TAction* const acEditArt;

    // The chosen destination; -1 while there is none.
    int DepDstID() const;

    void acInsArtExecute() override;
    void acEditArtExecute();
    // Either deposit changed: lines of another origin go, if the clerk agrees.
    void DepositoChanged();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    void openDestinations();
};
