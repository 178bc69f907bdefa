#pragma once

#include <memory>

struct ProviderDecl;

// "prSelecArtFilter" (rdmMDA): the goods a price list may be loaded with in
// bulk, filtered by brand (MERCADERIAS.MARCA_ID), family
// (ARTICULOS.ART_FLIA_ID) or provider (ART_PROV.PROV_ID).
std::shared_ptr<const ProviderDecl> BulkLoadArticlesProvider();

// "prLstPrArticulos" (rdmMDQ): the articles of list LST_PR_ID with their
// cost, purchase price, stock and reference provider, as the lists browser
// shows them.
std::shared_ptr<const ProviderDecl> PriceListArticlesProvider();
