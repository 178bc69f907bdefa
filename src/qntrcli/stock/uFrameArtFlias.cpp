/*
 * Sets up the shared article tree frame for families, with their dataset, provider, key and
 * description field.
 */
#include "qntrcli/stock/uFrameArtFlias.h"

TfrmArtFlias::TfrmArtFlias(QWidget* AOwner)
    : TfrmArtTree(AOwner, QStringLiteral("tbArtFlias"), QStringLiteral("prArtFlias"), QStringLiteral("ART_FLIA_ID"),
                  QStringLiteral("FAMILIA"))
{
    setObjectName(QStringLiteral("frmArtFlias"));
}

#include "moc_uFrameArtFlias.cpp"
