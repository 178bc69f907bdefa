/*
 * Holds one process-wide factory pointer that decouples the users of the category tree from its
 * maker. Setting it again replaces the former one, and nullptr makes later creation throw.
 */
#include "qntrcli/core/uArticleCategoryTreeServices.h"

#include "common/Exceptions.h"

namespace ArticleCategoryTreeServicesUnit {

ArticleCategoryTreeFactory& current()
{
    // Being local, it is initialised even when the setter runs during another unit's static
    // initialisation.
    static ArticleCategoryTreeFactory factory = nullptr;
    return factory;
}

} // namespace ArticleCategoryTreeServicesUnit

void SetArticleCategoryTreeFactory(ArticleCategoryTreeFactory Factory)
{
    ArticleCategoryTreeServicesUnit::current() = Factory;
}

std::unique_ptr<IArticleCategoryTree> CreateArticleCategoryTree(TPopupEdit& Edit)
{
    const ArticleCategoryTreeFactory factory = ArticleCategoryTreeServicesUnit::current();
    if (!factory)
        throw Exception(QStringLiteral("Las categorías de artículos no están disponibles."));
    return factory(Edit);
}
