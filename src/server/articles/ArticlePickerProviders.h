#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The lists of the article pickers, read-only, on rdmMDA: every article with
// its category, class and tax-agency type ("prArtConceptos", narrowed by
// ARTICULOS.ART_GRP_ID, ARTICULOS.ART_CLASIF_ID, ARTICULOS.AFIP_ART_TIPO_ID
// and MERCADERIAS.STOCK), and the articles of a price list with their prices
// and their stock in DEP_ID at FEC_EMISION ("prLstPrArticulos", narrowed by
// LST_PR_ART.LST_PR_ID).
QList<std::shared_ptr<const ProviderDecl>> ArticlePickerProviders();
