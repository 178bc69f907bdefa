#pragma once

#include "common/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The article picker frame of the stock subsystem, for the windows below it
// that name an article: the clerk types a code and presses Enter, or opens
// the catalogue picker, and the article valid today is loaded.
class IArticleFrame
{
public:
    virtual ~IArticleFrame() = default;

    // The frame itself, to lay out; its parent owns it.
    virtual QWidget* Widget() const = 0;
    // The caption beside the code box.
    virtual void SetLabel(const QString& Caption) = 0;
    // Catalogue filters: the article groups (Null none, one id or a list)
    // and the tax agency's article type (below one: any).
    virtual void SetFilters(const Variant& ArtGrpIDs, int AfipArtTipoID) = 0;
    // No article, without telling OnChange.
    virtual void Clear() = 0;
    // Loads the article; the one already loaded is neither fetched nor told.
    virtual void SetArtID(int ArtID) = 0;
    virtual void SetDisabled(bool Value) = 0;

    // Below one while no article is loaded.
    virtual int ArtID() const = 0;
    virtual QString CodArt() const = 0;
    // The description as the frame shows it.
    virtual QString ArtDscr() const = 0;
    virtual int ArtClasifID() const = 0;

    // Called after every fetch: whether an article is now loaded.
    std::function<void(bool Valid)> OnChange;
};

// Makes the frame as a child of Parent.
using ArticleFrameFactory = std::unique_ptr<IArticleFrame> (*)(QWidget* Parent);

void SetArticleFrameFactory(ArticleFrameFactory Factory);
// Raises a Spanish error while the stock subsystem has set none.
std::unique_ptr<IArticleFrame> CreateArticleFrame(QWidget* Parent);
