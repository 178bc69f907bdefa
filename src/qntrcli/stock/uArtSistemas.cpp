/*
 * Lists the articles of group 1 and opens the system concept dialog on the one selected. The
 * constructor binds the list and fixes its group parameter; the three actions then lead through
 * the static methods to run(), which takes a key and a mode. The dialog edits MDA's tbArticulo and
 * not the list, so an accepted edit has to be read back into the list row.
 */
#include "qntrcli/stock/uArtSistemas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtSistema.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

namespace ArtSistemasUnit {

constexpr int SystemGroup = 1;

// Returns the dialog's modal result; an insert passes -1, as there is no key yet.
int run(int ArtID, int Mode)
{
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbArticulo, "ART_ID", ArtID,
                                       [Mode] { return Execute<TdlgArtSistema>({Mode, 0}); });
}

} // namespace ArtSistemasUnit

TwndArtSistemas::TwndArtSistemas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbArtSistemas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtSistemas")))
    , dsArtSistemas(CreateComponent<TDataSource>(QStringLiteral("dsArtSistemas")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    BindList(*this, *tbArtSistemas, *dsArtSistemas, m_shcMDA, QStringLiteral("prArtCptos"),
             {{"ART_ID", "Id."}, {"COD_ART", "Código"}, {"DESCRIPCION", "Descripción"}, {"ART_CATEG", "Categoría"},
              {"ART_CLASIF", "Clasificación"}});
    // The parameter is created first so that ParamByName finds it on the next line.
    tbArtSistemas->Params().CreateParam(ftSmallint, QStringLiteral("ART_GRP_ID"), TParamType::Input);
    tbArtSistemas->Params().ParamByName(QStringLiteral("ART_GRP_ID")).SetValue(ArtSistemasUnit::SystemGroup);
    acInsert()->SetOnExecute([](TAction&) { InsertRecord(); });
    acEdit()->SetOnExecute([this](TAction&) { EditRecord(*tbArtSistemas); });
    acView()->SetOnExecute([this](TAction&) { ViewRecord(*tbArtSistemas); });
}

void TwndArtSistemas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Conceptos sistema"));
}

void TwndArtSistemas::InsertRecord() { ArtSistemasUnit::run(-1, dmInsert); }

bool TwndArtSistemas::EditRecord(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "ART_ID");
    // The key is tested first, so without a usable one no dialog opens; a cancelled dialog gives
    // false as well.
    if (id <= 0 || ArtSistemasUnit::run(id, dmEdit) != mrOk)
        return false;
    List.RefreshRecord();
    return true;
}

void TwndArtSistemas::ViewRecord(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "ART_ID");
    if (id > 0)
        ArtSistemasUnit::run(id, dmView);
}

#include "moc_uArtSistemas.cpp"
