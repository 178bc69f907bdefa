#include "qntrcli/stock/uFrameArtCateg.h"

TfrmArtCateg::TfrmArtCateg(QWidget* AOwner)
    : TfrmArtTree(AOwner, QStringLiteral("tbArtCateg"), QStringLiteral("prArtCateg"), QStringLiteral("ART_CATEG_ID"),
                  QStringLiteral("ART_CATEG"))
{
    setObjectName(QStringLiteral("frmArtCateg"));
}

#include "moc_uFrameArtCateg.cpp"
