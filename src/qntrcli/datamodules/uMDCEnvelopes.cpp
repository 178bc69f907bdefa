#include "qntrcli/datamodules/uMDC.h"

#include "midas/ClientDataSet.h"

// The server reads the companions of a save by their position in the
// envelope, so every position is sent: a closed companion sends Null.

Variant TMDC::CbteEnvelope()
{
    BuildCbteVenc(*tbCbte);
    return Variant::arrayOf({
        tbCbteDatos->Data(),
        Variant::arrayOf({tbFPValores->Data(), Variant()}),
        Variant::arrayOf({tbCbteAux->Data(), Variant()}),
        tbCbteGtias->Data(),
        tbCbteLiquidacion->Data(),
        tbCbte_Imput->Data(),
        tbCbteVenc->Data(),
        tbCbteRever->Data(),
        tbCbteLeg->Data(),
        tbRecImputDtoRgo->Data(),
        tbCbteDtoRgo->Data(),
        tbCbte->ExtraData(),
    });
}

Variant TMDC::ReciboEnvelope()
{
    return Variant::arrayOf({tbCbteDatos->Data(), tbFPValores->Data(), tbRecImputDtoRgo->Data(), tbCbteRet->Data(),
                             tbCbteCancelVenc->Data()});
}

Variant TMDC::CbteCajaEnvelope()
{
    return Variant::arrayOf({tbCbteDatos->Data(), tbFPValores->Data(), tbCbteCaja->ExtraData()});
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
    CopySaldosToRecImput();
    FillRecPieTotal();
    Variant ownerData = Variant::arrayOf({tbCbteDatos->Data(), tbFPValores->Data()});
    ApplyUpdatesMulti({tbRecibo}, ownerData);
}

void TMDC::SaveCbte(const TFBClientDataSets& DataSets, const TCbteData& Data)
{
    Variant ownerData = Variant::arrayOf({Data[0], Variant::arrayOf({Data[1], Data[2]}),
                                          Variant::arrayOf({Data[3], Data[4]}), Data[5], Data[6], Data[7], Data[8],
                                          Data[9], Data[10], Data[11], Data[12]});
    ApplyUpdatesMulti(DataSets, ownerData);
}
