#include "qntrcli/persons/uArtRetencion.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"

#include <QFormLayout>

namespace ArtRetencionUnit {

const QString Placeholder = QStringLiteral("< Ingrese aquí la descripción >");
constexpr int WithholdingGroup = 3;
constexpr int WithholdingClass = 6;

} // namespace ArtRetencionUnit

TdlgArtRetencion::TdlgArtRetencion(QWidget* owner, const TCatalogMember& Member)
    : TdlgCatalog(owner, Member)
    , dsArtCateg(CreateComponent<TDataSource>(QStringLiteral("dsArtCateg")))
    , cbArtCateg(CreateComponent<TLookupComboBox>(QStringLiteral("cbArtCateg"), ClientArea()))
    , chkArtDscrEdit(CreateComponent<TDBCheckBox>(QStringLiteral("chkArtDscrEdit"), ClientArea()))
{
    dsArtCateg->SetDataSet(TCustomDM::Find<TMDL>()->List(QStringLiteral("tbArtCateg")));
    cbArtCateg->SetListSource(dsArtCateg);
    cbArtCateg->SetKeyFieldNames(QStringLiteral("ART_CATEG_ID"));
    cbArtCateg->SetListFieldNames(QStringLiteral("ART_CATEG"));
    chkArtDscrEdit->setText(QStringLiteral("Permitir editar texto en emisión de comprobantes"));
    chkArtDscrEdit->SetValueChecked(QStringLiteral("S"));
    chkArtDscrEdit->SetValueUnchecked(QStringLiteral("N"));
    chkArtDscrEdit->DataBinding()->SetDataSource(dsRecord);
    chkArtDscrEdit->DataBinding()->SetDataField(QStringLiteral("ART_DSCR_EDIT"));
    auto* layout = static_cast<QFormLayout*>(ClientArea()->layout());
    layout->addRow(QStringLiteral("Categoría :"), cbArtCateg);
    layout->addRow(chkArtDscrEdit);
}

void TdlgArtRetencion::BeforeShow()
{
    TdlgCatalog::BeforeShow();
    const TField* category = DataSet()->FieldByName(QStringLiteral("ART_CATEG_ID"));
    if (Mode() != dmInsert && !category->IsNull())
        cbArtCateg->SetEditValue(category->Value());
    if (Mode() == dmView)
        cbArtCateg->setEnabled(false);
}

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
    const Variant category = cbArtCateg->EditValue();
    TField* stored = article.FieldByName(QStringLiteral("ART_CATEG_ID"));
    if (category.isEmptyOrNull())
        stored->Clear();
    else
        stored->SetValue(category);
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
