/*
 * Extends the catalog dialog with a category picker and a check box, and fixes the group and class
 * of the article it stores. The category tree is made in InitForm, positioned in BeforeShow, read
 * in PostData and released in AfterShow or FormDestroy. PostData needs the tree alive to store a
 * category, since without it the field is cleared.
 */
#include "qntrcli/persons/uArtRetencion.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleCategoryTreeServices.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PopupEdit.h"

#include <QFormLayout>

namespace ArtRetencionUnit {

// Compared whole and exactly in PostData, so changing a single character is enough to pass.
const QString Placeholder = QStringLiteral("< Ingrese aquí la descripción >");
constexpr int WithholdingGroup = 3;
constexpr int WithholdingClass = 6;

} // namespace ArtRetencionUnit

TdlgArtRetencion::TdlgArtRetencion(QWidget* owner, const TCatalogMember& Member)
    : TdlgCatalog(owner, Member)
    , cbArtCateg(CreateComponent<TPopupEdit>(QStringLiteral("cbArtCateg"), ClientArea()))
    , chkArtDscrEdit(CreateComponent<TDBCheckBox>(QStringLiteral("chkArtDscrEdit"), ClientArea()))
{
    chkArtDscrEdit->setText(QStringLiteral("Permitir editar texto en emisión de comprobantes"));
    chkArtDscrEdit->SetValueChecked(QStringLiteral("S"));
    chkArtDscrEdit->SetValueUnchecked(QStringLiteral("N"));
    chkArtDscrEdit->DataBinding()->SetDataSource(dsRecord);
    chkArtDscrEdit->DataBinding()->SetDataField(QStringLiteral("ART_DSCR_EDIT"));
    // The cast is unchecked: it relies on the base constructor having put a QFormLayout on the
    // client area.
    auto* layout = static_cast<QFormLayout*>(ClientArea()->layout());
    layout->addRow(QStringLiteral("Categoría :"), cbArtCateg);
    layout->addRow(chkArtDscrEdit);
}

// Defined here because the header only forward-declares the tree, and unique_ptr needs the
// complete type to delete it.
TdlgArtRetencion::~TdlgArtRetencion() = default;

void TdlgArtRetencion::InitForm()
{
    TdlgCatalog::InitForm();
    m_artCategTree = CreateArticleCategoryTree(*cbArtCateg);
}

void TdlgArtRetencion::BeforeShow()
{
    TdlgCatalog::BeforeShow();
    const TField* category = DataSet()->FieldByName(QStringLiteral("ART_CATEG_ID"));
    // A new article or one without a category leaves the tree with no selection set here.
    if (Mode() != dmInsert && !category->IsNull())
        m_artCategTree->SetCategID(category->AsInteger());
    if (Mode() == dmView)
        cbArtCateg->setEnabled(false);
}

void TdlgArtRetencion::AfterShow()
{
    m_artCategTree.reset();
    TdlgCatalog::AfterShow();
}

void TdlgArtRetencion::FormDestroy()
{
    // A dialog whose showing failed half way still lets go of its edit.
    m_artCategTree.reset();
    TdlgCatalog::FormDestroy();
}

// The placeholder is refused before any field is written, so the record stays as it was when this
// throws.
void TdlgArtRetencion::PostData()
{
    using namespace ArtRetencionUnit;
    TFBClientDataSet& article = *DataSet();
    if (article.FieldByName(QStringLiteral("DESCRIPCION"))->AsString() == Placeholder) {
        if (QWidget* description = Editor(QStringLiteral("DESCRIPCION")))
            description->setFocus();
        throw Exception(QStringLiteral("Debe modificar la Descripción de la retención."));
    }
    // No category is stored as none: a category 0 names no row.
    const int category = m_artCategTree && !cbArtCateg->text().isEmpty() ? m_artCategTree->CategID() : 0;
    TField* stored = article.FieldByName(QStringLiteral("ART_CATEG_ID"));
    if (category > 0)
        stored->SetAsInteger(category);
    else
        stored->Clear();
    // Written on each post, in edits as well as inserts, so a stored article cannot leave this
    // group and class.
    article.FieldByName(QStringLiteral("ART_GRP_ID"))->SetAsInteger(WithholdingGroup);
    article.FieldByName(QStringLiteral("ART_CLASIF_ID"))->SetAsInteger(WithholdingClass);
    TdlgCatalog::PostData();
}

int RunArtRetencionDialog(const TCatalogMember& Member, int Mode)
{
    auto dialog = CreateUnownedForm<TdlgArtRetencion>(Member);
    return dialog->ShowWithParamsNoResult({Mode, 0});
}

#include "moc_uArtRetencion.cpp"
