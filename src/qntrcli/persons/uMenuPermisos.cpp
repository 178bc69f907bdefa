/*
 * Shows the menu entries as a tree, each with the names of the groups allowed on it, and opens the
 * permission dialog on the current entry. The group list is read first, because the names are
 * worked out from each entry's stored bit set while the entries load. To edit or view, the entry's
 * permission row is loaded by its id into the module's shared dataset, which is closed again
 * afterwards. An accepted edit refreshes just that entry in the tree.
 */
#include "qntrcli/persons/uMenuPermisos.h"

#include "common/qnBitsMngr.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/GroupTicks.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uBzoPermiso.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/DataSetTreeModel.h"
#include "vcl/grid/GridTreeListView.h"

#include <QScopeGuard>
#include <QStringList>

namespace MenuPermisosUnit {

QString field(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QString::fromLatin1(Name))->AsString();
}

} // namespace MenuPermisosUnit

TwndMenuPermisos::TwndMenuPermisos(QWidget* owner)
    : TTreeBrowser(owner)
    , tbMenuPerms(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMenuPerms")))
    , dsMenuPerms(CreateComponent<TDataSource>(QStringLiteral("dsMenuPerms")))
    , tbGrupos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGrupos")))
{
    tbMenuPerms->SetRemoteServer(&PersonsModules::MDU().shcMDU());
    tbMenuPerms->SetProviderName(QStringLiteral("prBzoMenuPerms"));
    dsMenuPerms->SetDataSet(tbMenuPerms);
    GroupTicks::UseGroupsProvider(*tbGrupos);
    // The fields are declared before the dataset is first opened, because cGrupos is calculated
    // here and has to be declared alongside the provider's fields.
    declareFields();

    // The names of the groups of the entry's set, in position order; a set
    // bit past the groups read names nobody.
    tbMenuPerms->OnCalcFields = [this](TClientDataSet& entry) {
        // cGrupos is an internally calculated field, stored with the row, so it is filled only in
        // that pass and any other calculation pass is skipped.
        if (entry.State() != dsInternalCalc)
            return;
        const TField* stored = entry.FieldByName(QStringLiteral("USR_GRUPO"));
        QStringList names;
        if (!stored->IsNull() && tbGrupos->Active()) {
            const TGroupSet set = StrToFlags(stored->AsBytes());
            // Positions count from 1. With groups A, B and C and bits 1 and 3 set, the text
            // becomes "A  |  C"; an entry with a null set gets an empty text.
            for (int position = 1; position <= m_groupCount; ++position) {
                if (!BitIsActive(set, position))
                    continue;
                const Variant name = tbGrupos->Lookup(QStringLiteral("GRP_POS"), position, QStringLiteral("GRUPO"));
                if (!name.isEmptyOrNull())
                    names.append(name.toString());
            }
        }
        entry.FieldByName(QStringLiteral("cGrupos"))->SetAsString(names.join(QStringLiteral("  |  ")));
    };

    GridTreeListView* tree = trlBrowser();
    // The tree is built from flat rows: each entry's PARENT_ID points to the ID of the entry above
    // it.
    tree->SetKeyField(QStringLiteral("ID"));
    tree->SetParentField(QStringLiteral("PARENT_ID"));
    tree->SetDataSource(dsMenuPerms);
    GridColumn item;
    item.fieldName = QStringLiteral("CAPTION");
    item.caption = QStringLiteral("Item");
    GridColumn groups;
    groups.fieldName = QStringLiteral("cGrupos");
    groups.caption = QStringLiteral("Grupos");
    tree->SetColumns({item, groups});
    // Only an exact N gives italics, while openPermission allows editing only on an exact S.
    tree->DataController()->SetCellStyle([](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        style.italic = MenuPermisosUnit::field(row, "ENABLED") == u"N";
    });

    acEdit()->SetOnExecute([this](TAction&) { openPermission(false); });
    acView()->SetOnExecute([this](TAction&) { openPermission(true); });
}

void TwndMenuPermisos::declareFields()
{
    struct Declared
    {
        const char* name;
        TFieldType type;
        int size;
        TFieldKind kind;
    };
    for (const Declared& declared : std::initializer_list<Declared>{
             {"BZO_PERM_ID", ftInteger, 0, fkData},
             {"ID", ftInteger, 0, fkData},
             {"USR_GRUPO", ftBlob, 0, fkData},
             {"PERMISO", ftBlob, 0, fkData},
             {"OBJ_NAME", ftString, 100, fkData},
             {"PARENT_ID", ftSmallint, 0, fkData},
             {"CAPTION", ftString, 30, fkData},
             {"ENABLED", ftString, 1, fkData},
             {"VISIBLE", ftString, 1, fkData},
             {"cGrupos", ftString, 300, fkInternalCalc},
         })
        tbMenuPerms->AddField(QString::fromLatin1(declared.name), declared.type, declared.size, declared.kind);
    tbMenuPerms->FieldByName(QStringLiteral("cGrupos"))->SetDisplayLabel(QStringLiteral("Grupos"));
}

void TwndMenuPermisos::FormCreate()
{
    TTreeBrowser::FormCreate();
    SetCaption(QStringLiteral("Administración de Permisos de Menú"));
    SetAllowInsert(false);
    SetAllowDelete(false);
    // The group names are looked up while the entries are read.
    GroupTicks::OpenGroups(*tbGrupos);
    // This count bounds the loop that builds the names, so it must be set before the entries are
    // opened. At its initial 0 no entry would show a group.
    m_groupCount = tbGrupos->RecordCount();
    tbMenuPerms->Open();
    // Expanding comes after the open, when there are nodes to expand.
    trlBrowser()->FullExpand();
}

void TwndMenuPermisos::FormClose(TCloseAction& action)
{
    TTreeBrowser::FormClose(action);
    // Entries are closed before the groups from which their names are taken.
    tbMenuPerms->Close();
    tbGrupos->Close();
}

bool TwndMenuPermisos::hasPermissionRow() const
{
    // The order matters: the id is read only once the dataset is known to be open and to have a
    // row. A null id means the entry has no permission row.
    return tbMenuPerms->Active() && !tbMenuPerms->IsEmpty()
           && !tbMenuPerms->FieldByName(QStringLiteral("BZO_PERM_ID"))->IsNull();
}

void TwndMenuPermisos::openPermission(bool viewOnly)
{
    // The row test comes first, so nothing below runs without a current entry and an id to load.
    if (!hasPermissionRow() || IsRootRecord())
        return;
    // A disabled entry cannot be given groups.
    if (!viewOnly && MenuPermisosUnit::field(*tbMenuPerms, "ENABLED") != u"S")
        return;
    TFBClientDataSet* permission = PersonsModules::MDU().tbBzoPermiso;
    permission->Close();
    // The dataset is shared, so the guard closes it on every way out, including the early return
    // after viewing and an exception from the dialog.
    const auto closeAtEnd = qScopeGuard([permission] { permission->Close(); });
    // The parameter is set while the dataset is closed, so that the open below fetches the row of
    // this entry.
    permission->Params()
        .ParamByName(QStringLiteral("BZO_PERM_ID"))
        .SetAsInteger(tbMenuPerms->FieldByName(QStringLiteral("BZO_PERM_ID"))->AsInteger());
    permission->Open();
    if (viewOnly) {
        ExecuteView<TdlgBzoPermiso>();
        return;
    }
    // The dialog edits another dataset, so the tree's copy of the entry is stale after an accepted
    // edit and is read again. A cancelled one needs no refresh.
    if (ExecuteEdit<TdlgBzoPermiso>(false) == mrOk)
        tbMenuPerms->RefreshRecord();
}

#include "moc_uMenuPermisos.cpp"
