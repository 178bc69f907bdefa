/*
 * Leaves all behaviour to the inherited tree frame, handing it only the dataset, provider and
 * field names of the tax class tree.
 */
#include "qntrcli/fiscal/uFrameAfipImptoClasif.h"

TfrmAfipImptoClasif::TfrmAfipImptoClasif(QWidget* AOwner)
    : TfrmArtTree(AOwner, QStringLiteral("tbAfipImptoClasif"), QStringLiteral("prAfipImptoClasif"),
                  QStringLiteral("AFIP_IMPTOCLASIF_ID"), QStringLiteral("AFIP_IMPTO_CLASIF"),
                  QStringLiteral("AFIP_PARENT_ID"))
{
    setObjectName(QStringLiteral("frmAfipImptoClasif"));
}

#include "moc_uFrameAfipImptoClasif.cpp"
