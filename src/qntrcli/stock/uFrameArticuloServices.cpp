/*
 * Puts the article frame behind the core's IArticleFrame, so that the core can create and drive
 * one without knowing its class. RegisterArticleFrameServices installs the factory and has to run
 * before the core asks for a frame. Calls go straight to the frame, and its OnChange comes back
 * with only the Valid flag.
 */
#include "qntrcli/stock/uFrameArticuloServices.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/StdControls.h"

#include <QPointer>

namespace FrameArticuloServicesUnit {

// TfrmArticulo in its catalogue search mode behind the core's interface; the
// frame belongs to its parent widget, which may delete it first.
class ArticleFrame : public IArticleFrame
{
public:
    explicit ArticleFrame(QWidget* Parent)
        : m_frame(new TfrmArticulo(Parent))
    {
        // The handler captures this adapter, which is why the destructor has to take it off.
        m_frame->OnChange = [this](TfrmArticulo&, bool Valid) {
            if (OnChange)
                OnChange(Valid);
        };
    }

    ~ArticleFrame() override
    {
        // Null when the parent widget has already deleted the frame; otherwise the frame outlives
        // the adapter.
        if (m_frame)
            m_frame->OnChange = nullptr;
    }

    QWidget* Widget() const override { return m_frame; }
    void SetLabel(const QString& Caption) override { m_frame->lbArticulo->setText(Caption); }

    void SetFilters(const Variant& ArtGrpIDs, int AfipArtTipoID) override
    {
        m_frame->FilterArtGrpID = ArtGrpIDs;
        m_frame->FilterAfipArtTipoID = AfipArtTipoID;
    }

    void Clear() override { m_frame->Clear(); }
    void SetArtID(int ArtID) override { m_frame->SetArtID(ArtID); }
    void SetDisabled(bool Value) override { m_frame->SetDisabled(Value); }
    int ArtID() const override { return m_frame->ArtID; }
    QString CodArt() const override { return m_frame->CodArt; }
    // Gives the text of the box, with the clerk's edits.
    QString ArtDscr() const override { return m_frame->GetArtDscr(); }
    int ArtClasifID() const override { return m_frame->ArtClasifID; }

private:
    // Goes null with the frame; the calls that reach into it need it alive.
    QPointer<TfrmArticulo> m_frame;
};

std::unique_ptr<IArticleFrame> makeArticleFrame(QWidget* Parent) { return std::make_unique<ArticleFrame>(Parent); }

} // namespace FrameArticuloServicesUnit

void RegisterArticleFrameServices()
{
    SetArticleFrameFactory(FrameArticuloServicesUnit::makeArticleFrame);
}
