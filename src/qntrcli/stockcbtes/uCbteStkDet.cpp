/*
 * Binds the stock line dialog to the voucher module's lines and refuses negative quantities before
 * the base writes anything. Zero passes: for a stocked article holding 10, the only movement is
 * then -10.
 */
#include "qntrcli/stockcbtes/uCbteStkDet.h"

#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/MessageDialogs.h"

TdlgCbteStkDet::TdlgCbteStkDet(QWidget* owner) : TdlgCustomCbteStkDet(owner) {}

void TdlgCbteStkDet::FormCreate()
{
    TdlgCustomCbteStkDet::FormCreate();
    SetDataSet(TCustomDM::Find<TMDC>()->tbCbteDet);
}

void TdlgCbteStkDet::PostData()
{
    if (LineCant() < 0) {
        MsgWarning(QStringLiteral("No se admiten cantidades negativas."));
        Abort();
    }
    TdlgCustomCbteStkDet::PostData();
}

#include "moc_uCbteStkDet.cpp"
