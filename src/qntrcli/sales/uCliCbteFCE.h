#pragma once

#include "qntrcli/sales/uCustomCbteCliFinanciera.h"

class GridTableView;
class QToolBar;
class TDBTextEdit;
class TTabSheet;

// The note of the electronic credit-invoice regime (FCE MiPyME, process
// 144): concept lines priced by the server with the footer and perception,
// and exactly one earlier voucher of the client it refers to.
class TdlgCliCbteFCE : public TdlgCustomCbteCliFinanciera
{
    Q_OBJECT

public:
    explicit TdlgCliCbteFCE(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliCbteFCE>(PRC_ID); }

    TTabSheet* tsCbteRel = nullptr;
    QToolBar* barCbteRel = nullptr;
    TDataSource* dsCbteDetCbteRel = nullptr;
    GridTableView* tvCbteRel = nullptr;
    TAction* acInsertCbte = nullptr;

    // The voucher picked as related; 0 before a pick.
    int CbteRelID = 0;

    // Picks the related voucher among the client's that process 144 offers.
    void acInsertCbteExecute();
    // The voucher CbteID becomes the only one the note refers to.
    void SetCbteRel(int CbteID);
    // The footer, the amount and the due dates after a concept changed.
    void RecalcTotales();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

    bool CanInsertCpto() const override;
    void CptosChanged() override { RecalcTotales(); }

private:
    bool hasCliente() const;
};
