#include "qntrcli/purchases/uProvCbteNF.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/purchases/uProvCbteDetNF.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QPushButton>

namespace ProvCbteNFUnit {
constexpr int GoodsGroup = 2;
} // namespace ProvCbteNFUnit

TdlgProvCbteNF::TdlgProvCbteNF(QWidget* owner)
    : TdlgProvFactura(owner)
{
}

void TdlgProvCbteNF::BeforeShow()
{
    TdlgProvFactura::BeforeShow();
    for (QWidget* fiscal : {static_cast<QWidget*>(cbDepositos), static_cast<QWidget*>(cbAfipCbteTipos),
                            static_cast<QWidget*>(edCodAfipCbteTipos), static_cast<QWidget*>(chkRegFiscal),
                            static_cast<QWidget*>(chkCbteElectr)})
        HideHeaderControl(fiscal);
    pnlCAE->setVisible(false);
    btnImptosPerceps->setVisible(false);
}

// The voucher carries no CAI: the provider only names who is paid.
void TdlgProvCbteNF::ProveedorChanged()
{
    if (frmValores)
        frmValores->SetPerID(frmProveedor->PerID());
}

int TdlgProvCbteNF::RunLineDialog(TDataDialogMode Mode)
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    TFormPtr<TdlgProvCbteDetNF> line = CreateUnownedForm<TdlgProvCbteDetNF>();
    line->SetDataSet(&lines);
    line->ProvID = frmProveedor->ProvID();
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
    MDC().UpdateCbtePieTotal();
    ImporteChanged();
}

void TdlgProvCbteNF::PostData()
{
    CheckFecIngreso();
    TdlgProvFactura::PostData();
}

#include "moc_uProvCbteNF.cpp"
