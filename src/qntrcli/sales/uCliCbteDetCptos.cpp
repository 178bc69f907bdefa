#include "qntrcli/sales/uCliCbteDetCptos.h"

#include "midas/DataLink.h"
#include "qntrcli/core/uArticleFrameServices.h"

TdlgCliCbteDetCptos::TdlgCliCbteDetCptos(QWidget* owner)
    : TdlgCustomCbteDet(owner)
{
    frmArticulo().SetCaption(QStringLiteral("Concepto :"));
    WatchBoxExits();
}

void TdlgCliCbteDetCptos::FormCreate()
{
    TdlgCustomCbteDet::FormCreate();
    SetCaption(QStringLiteral("Conceptos"));
}

void TdlgCliCbteDetCptos::InitForm()
{
    dsDetalle->SetDataSet(DataSet());
    LstPrID = -1;
    TdlgCustomCbteDet::InitForm();
}
