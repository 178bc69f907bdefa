/*
 * Keeps one process-wide pointer to the article pickers and hands it out as a reference, once it
 * is known not to be null.
 */
#include "qntrcli/core/uArticlePickerServices.h"

#include "common/Exceptions.h"

namespace ArticlePickerServicesUnit {

IArticlePickerServices*& current()
{
    static IArticlePickerServices* services = nullptr;
    return services;
}

} // namespace ArticlePickerServicesUnit

void SetArticlePickerServices(IArticlePickerServices* Services)
{
    // The pointer is not owned or deleted here, so the object must outlive its use.
    ArticlePickerServicesUnit::current() = Services;
}

IArticlePickerServices& ArticlePickerServices()
{
    IArticlePickerServices* services = ArticlePickerServicesUnit::current();
    if (!services)
        throw Exception(QStringLiteral("Los selectores de artículos no están disponibles."));
    return *services;
}
