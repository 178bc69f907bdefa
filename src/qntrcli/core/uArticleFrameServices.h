#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The article picker frame of the stock library as the line dialogs of the
// layers below it use it: the clerk types a code or opens the picker of the
// search mode. While OnChange runs, MDO.tbArticulo holds the chosen article's
// row, so the host reads the rest of it there.
class IArticleFrame
{
public:
    virtual ~IArticleFrame() = default;

    // The frame's widget, owned by the parent it was created with.
    virtual QWidget* Widget() const = 0;

    virtual void SetCaption(const QString& Caption) = 0;
    // 0 articles, 1 base price list, 2 a provider's articles.
    virtual void SetSearchMode(int SearchMode) = 0;
    // The provider whose articles search mode 2 offers.
    virtual void SetProvID(int ProvID) = 0;
    virtual void SetFecha(TDateTime Fecha) = 0;
    virtual void SetDepID(int DepID) = 0;
    // Empty or Null: no filter; a group; an array of groups.
    virtual void SetFilterArtGrpID(const Variant& Groups) = 0;
    virtual void SetFilterArtClasifID(int ArtClasifID) = 0;
    // The tax agency's article type; below one: any.
    virtual void SetFilterAfipArtTipoID(int AfipArtTipoID) = 0;
    virtual void SetAllowDscrEdit(bool Allow) = 0;
    virtual void SetOnChange(std::function<void(bool Valid)> Handler) = 0;
    // Where the frame takes a chosen article's rows (MDO.tbArticulo's packet
    // at the frame's date): a host that reads more of the article brings them
    // in that same request. Empty rows: the frame reads them itself.
    virtual void SetArticleRows(std::function<Variant(int ArtID, TDateTime Fecha)> Rows) = 0;

    // The loaded article; ArtID below 1 when none.
    virtual int ArtID() const = 0;
    virtual QString CodArt() const = 0;
    virtual int ArtClasifID() const = 0;
    virtual Variant FecBaja() const = 0;
    // The description as shown, edited by the clerk where the article allows it.
    virtual QString GetArtDscr() const = 0;
    virtual bool DscrEditable() const = 0;

    // Loads the article and fires OnChange.
    virtual void SetArtID(int ArtID) = 0;
    virtual void SetEditedDscr(const QString& Text) = 0;
    virtual void RestoreArtDscr() = 0;
    virtual void Clear() = 0;
    virtual void SetDisabled(bool Disabled) = 0;
    virtual bool Disabled() const = 0;
    virtual void FocusCodArt() = 0;
};

using TArticleFrameFactory = std::function<std::unique_ptr<IArticleFrame>(QWidget* Parent)>;

// The stock library sets it once at start.
void SetArticleFrameFactory(TArticleFrameFactory Factory);
// Raises a Spanish error while none is set.
std::unique_ptr<IArticleFrame> CreateArticleFrame(QWidget* Parent);
