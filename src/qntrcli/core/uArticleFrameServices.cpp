/*
 * Keeps one process-wide factory for article frames and passes the parent widget on to it; the
 * caller owns the frame returned.
 */
#include "qntrcli/core/uArticleFrameServices.h"

#include "common/Exceptions.h"

namespace ArticleFrameServicesUnit {

TArticleFrameFactory& factory()
{
    static TArticleFrameFactory current;
    return current;
}

} // namespace ArticleFrameServicesUnit

void SetArticleFrameFactory(TArticleFrameFactory Factory)
{
    // Replaces the former factory for later calls; an empty function makes CreateArticleFrame
    // throw again.
    ArticleFrameServicesUnit::factory() = std::move(Factory);
}

std::unique_ptr<IArticleFrame> CreateArticleFrame(QWidget* Parent)
{
    const TArticleFrameFactory& factory = ArticleFrameServicesUnit::factory();
    if (!factory)
        throw Exception(QStringLiteral("El selector de artículos no está disponible."));
    return factory(Parent);
}
