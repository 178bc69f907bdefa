/*
 * Edits one concept line directly on the caller's dataset: the form binds itself to that dataset
 * when it initialises, and on OK it checks the amount before handing over to the base for the rest
 * of the posting.
 */
#include "qntrcli/sales/uCliCbteDetCptos.h"

#include "midas/DataLink.h"
#include "midas/Field.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"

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
    for (const QString& price : {QStringLiteral("PR_NETO"), QStringLiteral("PR_FINAL")})
        if (TField* field = DataSet()->FindField(price))
            field->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
    // Set before the base initialises, so that its work already starts without a price list.
    LstPrID = -1;
    TdlgCustomCbteDet::InitForm();
}

void TdlgCliCbteDetCptos::PostData()
{
    // Without a concept the base's refusal says so first.
    if (frmArticulo().ArtID() > 0)
        CheckCptoImporte(DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
    TdlgCustomCbteDet::PostData();
}
