/*
 * Packs the rows of the companion datasets into the arrays that accompany a save of a voucher, a
 * receipt or a cash voucher. wireEnvelopes hangs the three builders on the BeforeApplyUpdates of
 * their header datasets, so each array is read from the companions at the moment of applying. The
 * two Save methods assemble an array themselves and hand it to ApplyUpdatesMulti.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "midas/ClientDataSet.h"

// The server reads the companions of a save by their position in the
// envelope, so every position is sent: a closed companion, or one without
// rows, sends Null.

Variant TMDC::CbteEnvelope()
{
    // Has to stay ahead of the array, whose seventh position reads tbCbteVenc.
    BuildCbteVenc(*tbCbte);
    return Variant::arrayOf({
        tbCbteDatos->DataWithRows(),
        Variant::arrayOf({tbFPValores->DataWithRows(), Variant()}),
        Variant::arrayOf({tbCbteAux->DataWithRows(), Variant()}),
        tbCbteGtias->DataWithRows(),
        tbCbteLiquidacion->DataWithRows(),
        tbCbte_Imput->DataWithRows(),
        tbCbteVenc->DataWithRows(),
        tbCbteRever->DataWithRows(),
        tbCbteLeg->DataWithRows(),
        tbRecImputDtoRgo->DataWithRows(),
        tbCbteDtoRgo->DataWithRows(),
        tbCbte->ExtraData(),
    });
}

Variant TMDC::ReciboEnvelope()
{
    return Variant::arrayOf({tbCbteDatos->DataWithRows(), tbFPValores->DataWithRows(),
                             tbRecImputDtoRgo->DataWithRows(), tbCbteRet->DataWithRows(),
                             tbCbteCancelVenc->DataWithRows()});
}

Variant TMDC::CbteCajaEnvelope()
{
    return Variant::arrayOf({tbCbteDatos->DataWithRows(), tbFPValores->DataWithRows(), tbCbteCaja->ExtraData()});
}

void TMDC::wireEnvelopes()
{
    tbCbte->BeforeApplyUpdates = [this](TClientDataSet&, Variant& ownerData) { ownerData = CbteEnvelope(); };
    tbRecibo->BeforeApplyUpdates = [this](TClientDataSet&, Variant& ownerData) { ownerData = ReciboEnvelope(); };
    tbCbteCaja->BeforeApplyUpdates = [this](TClientDataSet&, Variant& ownerData) {
        ownerData = CbteCajaEnvelope();
    };
}

void TMDC::SaveRecibo()
{
    // Both calls come before the apply, so that what they write goes out with this save.
    CopySaldosToRecImput();
    FillRecPieTotal();
    Variant ownerData = Variant::arrayOf({tbCbteDatos->DataWithRows(), tbFPValores->DataWithRows()});
    ApplyUpdatesMulti({tbRecibo}, ownerData);
}

void TMDC::SaveCbte(const TFBClientDataSets& DataSets, const TCbteData& Data)
{
    // Thirteen entries fold into eleven positions: two pairs are nested, so Data[5] lands in the
    // fourth position and Data[12] in the eleventh, matching the order of CbteEnvelope.
    Variant ownerData = Variant::arrayOf({Data[0], Variant::arrayOf({Data[1], Data[2]}),
                                          Variant::arrayOf({Data[3], Data[4]}), Data[5], Data[6], Data[7], Data[8],
                                          Data[9], Data[10], Data[11], Data[12]});
    ApplyUpdatesMulti(DataSets, ownerData);
}
