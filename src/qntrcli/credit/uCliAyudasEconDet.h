#pragma once

#include "qntrcli/vouchers/uCustomCbteDet.h"

class TDBLookupComboBox;
class TFBClientDataSet;
class TTabSheet;

// "Conceptos": one concept line of an economic aid, shown with the action
// the credit line gives it and the voucher it generates. The line stays in
// the aid's line dataset until the aid is saved. Parameters as the line
// base's, item 6 being the credit line (-1 none).
class TdlgCliAyudasEconDet : public TdlgCustomCbteDet
{
    Q_OBJECT

public:
    explicit TdlgCliAyudasEconDet(QWidget* owner = nullptr);

    // Opens the current line of Lines in edit mode; only lines that are
    // neither the capital nor the service rate can be opened. The modal
    // result, or 0 when the line cannot be opened.
    static int EditLinea(TFBClientDataSet& Lines, int LnCredID);
    static bool Editable(const TFBClientDataSet& Lines);

    int LnCredID = -1;

    TTabSheet* tsGeneral = nullptr;
    TDBLookupComboBox* cbAccion = nullptr;
    TDBLookupComboBox* cbCbteDef = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;

private:
    void articuloElegido(int ArtID);
};
