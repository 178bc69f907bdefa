/*
 * Nothing but a constructor: it gives the base viewer a provider name and an ordered list of
 * caption and field pairs, so a further datum is shown by adding a pair whose field the provider
 * returns.
 */
#include "qntrcli/treasury/uValTrfView.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

TdlgValTrfView::TdlgValTrfView(QWidget* owner)
    : TdlgCustomValorView(owner, QStringLiteral("prValTrf"),
                          {
          {"Importe :", "IMPORTE"},
          {"Fec. Transf.:", "FECHA"},
          {"Moneda :", "MONEDA"},
          {"Estado :", "VAL_ESTADO"},
          {"Banco :", "RZ_SOC"},
          {"CBU :", "CBU_NRO"},
          {"CBU Alias :", "CBU_ALIAS"},
          {"Tipo Cuenta :", "BCO_CTA_TIPO"},
          {"Nº Cuenta :", "BCO_CTA_NRO"},
          {"E-Mail :", "EMAIL"},
          {"Concepto :", "CONCEPTO"},
          {"Motivo :", "MOTIVO"},
          {"Referencia :", "REFERENCIA"}})
{
}

#include "moc_uValTrfView.cpp"
