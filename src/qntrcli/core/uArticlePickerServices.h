#pragma once

#include "common/Variant.h"

#include <QString>

// Where the article lookups of the voucher entry look: 0 the article
// catalogue, 1 the articles of the base price list in a deposit, 2 a
// provider's articles.
enum TArticleSource : int { asCatalogue = 0, asPriceList = 1, asProvider = 2 };

// The article a picker returned, whichever picker it was.
struct TPickedArticle
{
    int ArtID = -1;
    QString Descripcion;
    // Null while the article is not withdrawn.
    Variant FecBaja;
};

// What the layers below the stock need from it: its three article pickers.
// The stock library sets it once at start.
class IArticlePickerServices
{
public:
    virtual ~IArticlePickerServices() = default;

    // Runs the picker of the source modally with its parameter list (the
    // catalogue's [group filter, new-article group, class, type, stock only,
    // date], the price list's [deposit, date], the provider's [provider,
    // date], each optionally followed by a search caption and text); true
    // when the clerk chose an article.
    virtual bool SelectArticle(int ArtSource, const VariantArray& Params, TPickedArticle& Picked) = 0;
};

void SetArticlePickerServices(IArticlePickerServices* Services);
// Raises a Spanish error while none is set.
IArticlePickerServices& ArticlePickerServices();
