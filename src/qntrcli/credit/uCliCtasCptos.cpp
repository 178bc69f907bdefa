/*
 * Lists the article concepts of one fixed group in a search browser and leaves inserting and
 * editing to the concept article dialog. The constructor does the wiring, first the list and its
 * group parameter, then the actions, and FormCreate adds only the caption after the base form is
 * built.
 */
#include "qntrcli/credit/uCliCtasCptos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/stock/uArtCptos.h"
#include "vcl/Actions.h"

namespace CliCtasCptosUnit {

constexpr int AccountConceptGroup = 6;

} // namespace CliCtasCptosUnit

TwndCliCtasCptos::TwndCliCtasCptos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbArtCptos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtCptos")))
    , dsArtCptos(CreateComponent<TDataSource>(QStringLiteral("dsArtCptos")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    using namespace CliCtasCptosUnit;
    BindList(*this, *tbArtCptos, *dsArtCptos, m_shcMDA, QStringLiteral("prArtCptos"),
             {{"COD_ART", "Código"}, {"DESCRIPCION", "Descripción"}, {"ART_CATEG", "Categoría"}});
    tbArtCptos->Params().CreateParam(ftSmallint, QStringLiteral("ART_GRP_ID"), TParamType::Input);
    tbArtCptos->Params().ParamByName(QStringLiteral("ART_GRP_ID")).SetValue(AccountConceptGroup);
    // The list shows a new or edited concept after the next search or refresh.
    acInsert()->SetOnExecute([](TAction&) { TdlgArtCptos::InsertArt(AccountConceptGroup); });
    acEdit()->SetOnExecute([this](TAction&) {
        // Editing needs a positive id from the list; with zero or less no dialog opens.
        const int id = RoleListID(*tbArtCptos, "ART_ID");
        if (id > 0)
            TdlgArtCptos::EditArt(id);
    });
    // The empty handler leaves viewing without effect in this window.
    acView()->SetOnExecute([](TAction&) {});
}

void TwndCliCtasCptos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Admin. de Conceptos"));
}

#include "moc_uCliCtasCptos.cpp"
