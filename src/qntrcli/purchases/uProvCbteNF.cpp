/*
 * Reduces the provider invoice dialog to a voucher without fiscal data: the deposit and CAE
 * controls are hidden and lines go through their own dialog. That dialog works directly on the
 * shared tbCbteDet dataset, and LinesChanged then brings the footer total and the amount up to
 * date.
 */
#include "qntrcli/purchases/uProvCbteNF.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/purchases/uProvCbteDetNF.h"
#include "vcl/ComboBoxes.h"

namespace ProvCbteNFUnit {
constexpr int GoodsGroup = 2;
} // namespace ProvCbteNFUnit

TdlgProvCbteNF::TdlgProvCbteNF(QWidget* owner)
    : TdlgProvFactura(owner)
{
    FiscalData = false;
}

void TdlgProvCbteNF::BeforeShow()
{
    TdlgProvFactura::BeforeShow();
    HideWithCaption(cbDepositos);
    pnlCAE->setVisible(false);
}

int TdlgProvCbteNF::RunLineDialog(TDataDialogMode Mode)
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    TFormPtr<TdlgProvCbteDetNF> line = CreateUnownedForm<TdlgProvCbteDetNF>();
    line->SetDataSet(&lines);
    line->ProvID = frmProveedor->ProvID();
    // Editing passes the article of the current line; inserting passes -1 in its place and adds
    // the issue date at the end.
    if (Mode == dmEdit)
        return line->ShowWithParamsNoResult({int(dmEdit), 0, lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger(),
                                             ProvCbteNFUnit::GoodsGroup, -1, ArtDscrEdit(), 0});
    return line->ShowWithParamsNoResult({int(dmInsert), 0, -1, ProvCbteNFUnit::GoodsGroup, -1, ArtDscrEdit(), 0,
                                         DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->Value()});
}

void TdlgProvCbteNF::LinesChanged(bool)
{
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The footer total is updated before ImporteChanged, so that what depends on the amount
    // follows the new lines.
    MDC().UpdateCbtePieTotal();
    ImporteChanged();
}

void TdlgProvCbteNF::PostData()
{
    // The entry date is checked ahead of the base's posting.
    CheckFecIngreso();
    TdlgProvFactura::PostData();
}

#include "moc_uProvCbteNF.cpp"
