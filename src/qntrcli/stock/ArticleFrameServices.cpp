/*
 * Wraps the article frame in a handle with an abstract interface, so that a dialog can embed the
 * frame without knowing its class. The registered factory builds a handle for a given parent
 * widget; from then on calls pass straight to the frame, and its change event comes back through
 * the handler the host sets. Handle and frame have separate lifetimes: the host owns the handle,
 * and the parent widget owns the frame.
 */
#include "qntrcli/stock/ArticleFrameServices.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/StdControls.h"

#include <QPointer>

namespace ArticleFrameServicesUnit {

class ArticleFrame : public IArticleFrame
{
public:
    explicit ArticleFrame(QWidget* parent) : m_frame(new TfrmArticulo(parent)) {}

    // The frame may outlive this handle inside its parent: its handler must not
    // reach a host already gone.
    ~ArticleFrame() override
    {
        // The parent may have destroyed the frame first, in which case the pointer reads as null
        // and there is no handler to detach.
        if (m_frame)
            m_frame->OnChange = nullptr;
    }

    QWidget* Widget() const override { return m_frame; }
    void SetCaption(const QString& Caption) override { m_frame->lbArticulo->setText(Caption); }
    void SetSearchMode(int SearchMode) override { m_frame->SearchMode = SearchMode; }
    void SetProvID(int ProvID) override { m_frame->ProvID = ProvID; }
    void SetFecha(TDateTime Fecha) override { m_frame->Fecha = Fecha; }
    void SetDepID(int DepID) override { m_frame->DepID = DepID; }
    void SetFilterArtGrpID(const Variant& Groups) override { m_frame->FilterArtGrpID = Groups; }
    void SetFilterArtClasifID(int ArtClasifID) override { m_frame->FilterArtClasifID = ArtClasifID; }
    void SetFilterAfipArtTipoID(int AfipArtTipoID) override { m_frame->FilterAfipArtTipoID = AfipArtTipoID; }
    void SetAllowDscrEdit(bool Allow) override { m_frame->AllowDscrEdit = Allow; }
    void SetOnChange(std::function<void(bool Valid)> Handler) override
    {
        // Drops the frame argument, which the host's handler does not take. The wrapper itself is
        // never empty, even around an empty handler, so the test has to be made inside it.
        m_frame->OnChange = [handler = std::move(Handler)](TfrmArticulo&, bool Valid) {
            if (handler)
                handler(Valid);
        };
    }
    int ArtID() const override { return m_frame->ArtID; }
    QString CodArt() const override { return m_frame->CodArt; }
    int ArtClasifID() const override { return m_frame->ArtClasifID; }
    Variant FecBaja() const override { return m_frame->FecBaja; }
    QString GetArtDscr() const override { return m_frame->GetArtDscr(); }
    bool DscrEditable() const override { return m_frame->DscrEditable(); }
    void SetArtID(int ArtID) override { m_frame->SetArtID(ArtID); }
    void SetArticleRows(std::function<Variant(int ArtID, TDateTime Fecha)> Rows) override
    {
        m_frame->ArticleRows = std::move(Rows);
    }
    void SetEditedDscr(const QString& Text) override { m_frame->SetEditedDscr(Text); }
    void RestoreArtDscr() override { m_frame->RestoreArtDscr(); }
    void Clear() override { m_frame->Clear(); }
    void SetDisabled(bool Disabled) override { m_frame->SetDisabled(Disabled); }
    bool Disabled() const override { return m_frame->Disabled(); }
    void FocusCodArt() override { m_frame->FocusCodArt(); }

private:
    // Becomes null by itself when the parent deletes the frame. Apart from Widget and the
    // destructor, the methods use it without a test, so they need the frame alive.
    QPointer<TfrmArticulo> m_frame;
};

} // namespace ArticleFrameServicesUnit

void RegisterArticleFrameServices()
{
    SetArticleFrameFactory(
        [](QWidget* Parent) { return std::make_unique<ArticleFrameServicesUnit::ArticleFrame>(Parent); });
}
