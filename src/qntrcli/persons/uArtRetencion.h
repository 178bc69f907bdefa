#pragma once

#include "qntrcli/persons/uCatalogDialog.h"

#include <memory>

class IArticleCategoryTree;
class TDBCheckBox;
class TPopupEdit;

// A withholding concept ("Retención"): an article of group 3 and class 6
// with its code, description and category, picked from the category tree.
// The placeholder description of a new article is refused.
class TdlgArtRetencion : public TdlgCatalog
{
    Q_OBJECT

public:
    TdlgArtRetencion(QWidget* owner, const TCatalogMember& Member);
    ~TdlgArtRetencion() override;

    TPopupEdit* const cbArtCateg;
    TDBCheckBox* const chkArtDscrEdit;
    // The tree that drops down from cbArtCateg while the dialog is shown.
    IArticleCategoryTree* ArtCategTree() const { return m_artCategTree.get(); }

protected:
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void FormDestroy() override;
    void PostData() override;

private:
    std::unique_ptr<IArticleCategoryTree> m_artCategTree;
};

// Runs the withholding dialog in a mode on the article the caller loaded.
int RunArtRetencionDialog(const TCatalogMember& Member, int Mode);
