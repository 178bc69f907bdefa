/*
 * Offers the tree of article categories as a popup frame and adapts it to the core's
 * IArticleCategoryTree. Once RegisterArticleCategoryTree has run, the core can call
 * makeCategoryTree with an edit and gets back an object that owns its frame. Calls on the
 * interface pass straight through to that frame.
 */
#include "qntrcli/stock/uFrameArtCateg.h"

#include "qntrcli/core/uArticleCategoryTreeServices.h"
#include "vcl/PopupEdit.h"

#include <QPointer>

namespace FrameArtCategUnit {

// The frame behind the core's interface; it leaves its edit before it goes.
class CategoryTree : public IArticleCategoryTree
{
public:
    explicit CategoryTree(TPopupEdit& Edit)
        : m_edit(&Edit)
        , m_frame(std::make_unique<TfrmArtCateg>())
    {
        m_frame->AttachTo(&Edit, false);
    }
    ~CategoryTree() override
    {
        // The QPointer turns null if the edit is destroyed first, and then there is nothing to
        // detach from. The frame still exists here, since members go after this body.
        if (m_edit)
            m_frame->Detach();
    }

    void CloseData() override { m_frame->CloseData(); }
    void SetCategID(int CategID) override { m_frame->SetKeyValue(CategID); }
    int CategID() const override { return m_frame->SelectedID(); }

private:
    QPointer<TPopupEdit> m_edit;
    std::unique_ptr<TfrmArtCateg> m_frame;
};

std::unique_ptr<IArticleCategoryTree> makeCategoryTree(TPopupEdit& Edit)
{
    return std::make_unique<CategoryTree>(Edit);
}

} // namespace FrameArtCategUnit

TfrmArtCateg::TfrmArtCateg(QWidget* AOwner)
    : TfrmArtTree(AOwner, QStringLiteral("tbArtCateg"), QStringLiteral("prArtCateg"), QStringLiteral("ART_CATEG_ID"),
                  QStringLiteral("ART_CATEG"))
{
    setObjectName(QStringLiteral("frmArtCateg"));
}

void RegisterArticleCategoryTree()
{
    SetArticleCategoryTreeFactory(FrameArtCategUnit::makeCategoryTree);
}

#include "moc_uFrameArtCateg.cpp"
