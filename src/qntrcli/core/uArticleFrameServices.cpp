#include "qntrcli/core/uArticleFrameServices.h"

#include "common/Exceptions.h"

namespace ArticleFrameServicesUnit {

ArticleFrameFactory& current()
{
    static ArticleFrameFactory factory = nullptr;
    return factory;
}

} // namespace ArticleFrameServicesUnit

void SetArticleFrameFactory(ArticleFrameFactory Factory)
{
    ArticleFrameServicesUnit::current() = Factory;
}

std::unique_ptr<IArticleFrame> CreateArticleFrame(QWidget* Parent)
{
    const ArticleFrameFactory factory = ArticleFrameServicesUnit::current();
    if (!factory)
        throw Exception(QStringLiteral("El selector de artículos no está disponible."));
    return factory(Parent);
}
