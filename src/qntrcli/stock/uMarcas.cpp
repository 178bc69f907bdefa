/*
 * Lists the brands and opens the brand dialog to add, edit or view one. The list reads through its
 * own connection, while the dialog works on tbMarca of the shared module, so an accepted edit has
 * to be fetched into the list again.
 */
#include "qntrcli/stock/uMarcas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uMarca.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

namespace MarcasUnit {

// An id of -1 goes with insert mode, where there is no record yet.
int run(int MarcaID, int Mode)
{
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbMarca, "MARCA_ID", MarcaID,
                                       [Mode] { return Execute<TdlgMarca>({Mode, 0}); });
}

} // namespace MarcasUnit

TwndMarcas::TwndMarcas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbMarcas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMarcas")))
    , dsMarcas(CreateComponent<TDataSource>(QStringLiteral("dsMarcas")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    BindList(*this, *tbMarcas, *dsMarcas, m_shcMDA, QStringLiteral("prMarcas"),
             {{"MARCA_ID", "Id."}, {"MARCA", "Marca"}, {"NOTAS", "Notas"}});
    acInsert()->SetOnExecute([](TAction&) { InsertRecord(); });
    acEdit()->SetOnExecute([this](TAction&) { EditRecord(*tbMarcas); });
    acView()->SetOnExecute([this](TAction&) { ViewRecord(*tbMarcas); });
}

void TwndMarcas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Marcas"));
}

void TwndMarcas::InsertRecord() { MarcasUnit::run(-1, dmInsert); }

// True only when the clerk accepted the dialog. Without a selected brand, or after a cancel, the
// list is not refreshed.
bool TwndMarcas::EditRecord(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "MARCA_ID");
    if (id <= 0 || MarcasUnit::run(id, dmEdit) != mrOk)
        return false;
    List.RefreshRecord();
    return true;
}

void TwndMarcas::ViewRecord(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "MARCA_ID");
    // An empty selection is ignored, so no dialog opens.
    if (id > 0)
        MarcasUnit::run(id, dmView);
}

#include "moc_uMarcas.cpp"
