/*
 * Lists the voucher definitions and opens the property values of the selected one for editing or
 * viewing. The grid has its own dataset, while the values live in the data module's
 * tbBzoPropDefEdit, which runProperties opens for the length of the dialog and closes afterwards.
 * Editing is subject to a permission bit; viewing is not.
 */
#include "qntrcli/vouchers/uCbteDefs.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uBzoPropDefEdit.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>

#include <initializer_list>

namespace CbteDefsUnit {

// One entry yields a dataset field and its grid column; declareFields turns the entries into both
// in the order listed.
struct ColumnSpec
{
    const char* name;
    TFieldType type;
    int size;
    const char* label;
    bool visible;
};

// Property values change what every voucher of a definition does.
constexpr int PropertiesEditBit = 1;

} // namespace CbteDefsUnit

TwndCbteDefs::TwndCbteDefs(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbteDef(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDef")))
    , dsCbteDef(CreateComponent<TDataSource>(QStringLiteral("dsCbteDef")))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
{
    tbCbteDef->SetRemoteServer(&m_shcMDQ);
    tbCbteDef->SetProviderName(QStringLiteral("prVw_CbteDef"));
    tbCbteDef->Params().CreateParam(ftInteger, QStringLiteral("BZO_ID"), TParamType::Input);
    declareFields();
    dsCbteDef->SetDataSet(tbCbteDef);
    grdBrowser()->SetDataSource(dsCbteDef);
    // The permission is tested when the action runs, so a user without it gets a message and the
    // values are not opened.
    acEdit()->SetOnExecute([this](TAction&) {
        if (!HasPermisoBit(::UserSession().Grupos, CbteDefsUnit::PropertiesEditBit)) {
            MsgInfo(QStringLiteral("No tiene permiso para efectuar esta operación."));
            return;
        }
        runProperties(dmEdit);
    });
    acView()->SetOnExecute([this](TAction&) { runProperties(dmView); });
    // Definitions come with the system: none is added or removed here.
    acInsert()->SetOnExecute([](TAction&) {});
    // Empty handlers work together with the two switches in FormCreate: even if one of these
    // actions is triggered, nothing happens.
    acDelete()->SetOnExecute([](TAction&) {});
}

void TwndCbteDefs::declareFields()
{
    using CbteDefsUnit::ColumnSpec;
    for (const ColumnSpec& declared : std::initializer_list<ColumnSpec>{
             {"CBTEDEF_ID", ftSmallint, 0, "CbteDefID", true},
             {"BZO_ID", ftSmallint, 0, "BZO_ID", false},
             {"OBJ_NAME", ftString, 50, "Entidad", true},
             {"CBTETIPO_ID", ftSmallint, 0, "CBTETIPO_ID", false},
             {"COD_CBTE", ftString, 5, "Cód. Cbte.", true},
             {"CBTE_DSCR", ftString, 50, "Comprobante", true},
             {"CBTECLASIF_ID", ftSmallint, 0, "CBTECLASIF_ID", false},
             {"CBTE_CLASIF", ftString, 50, "Clasificación", true},
         }) {
        TField* field = tbCbteDef->AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        field->SetDisplayLabel(QString::fromUtf8(declared.label));
        GridColumn column;
        column.fieldName = field->FieldName();
        column.visible = declared.visible;
        grdBrowser()->AddColumn(column);
    }
}

void TwndCbteDefs::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Config. Propiedades de Comprobantes"));
    SetAllowInsert(false);
    SetAllowDelete(false);
}

// Does nothing when the list is closed or empty, since the key comes from the current row. Any
// mode other than dmEdit opens the dialog for viewing.
void TwndCbteDefs::runProperties(int Mode)
{
    if (!tbCbteDef->Active() || tbCbteDef->IsEmpty())
        return;
    TFBClientDataSet& values = *TCustomDM::Find<TMDQ>()->tbBzoPropDefEdit;
    // The table is shared through the data module and may still hold another definition's values,
    // so it is closed before the parameter changes.
    values.Close();
    // The guard is set before Open, so the table is closed on every way out, including an
    // exception from opening it or from the dialog.
    const auto closing = qScopeGuard([&values] { values.Close(); });
    values.Params().ParamByName(QStringLiteral("CBTEDEF_ID"))
        .SetValue(tbCbteDef->FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger());
    values.Open();
    if (Mode == dmEdit)
        ExecuteEdit<TdlgBzoPropDefEdit>(false);
    else
        ExecuteView<TdlgBzoPropDefEdit>();
}

#include "moc_uCbteDefs.cpp"
