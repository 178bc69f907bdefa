/*
 * Adapts the inherited tree to tax classes by passing its names to TfrmArtTree, which supplies all
 * the behaviour.
 */
#include "qntrcli/fiscal/uFrameImptoClasif.h"

TfrmImptoClasif::TfrmImptoClasif(QWidget* AOwner)
    : TfrmArtTree(AOwner, QStringLiteral("tbImptoClasif"), QStringLiteral("prImptoClasif"),
                  QStringLiteral("IMPTOCLASIF_ID"), QStringLiteral("IMPTO_CLASIF"))
{
    setObjectName(QStringLiteral("frmImptoClasif"));
}

#include "moc_uFrameImptoClasif.cpp"
