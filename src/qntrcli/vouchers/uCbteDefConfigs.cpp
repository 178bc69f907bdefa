/*
 * Lists the voucher configurations in a search grid and opens the configuration dialog for
 * inserting, editing or viewing one. A single table in declareFields defines both the dataset's
 * fields and the grid's columns. The grid reads its own dataset, while the dialog works on the
 * data module's tbCbteDefConfig; runConfig links the two through the definition's key. Since they
 * are separate datasets, an accepted edit has to be read back into the grid's row.
 */
#include "qntrcli/vouchers/uCbteDefConfigs.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/vouchers/uCbteDefConfig.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <initializer_list>

namespace CbteDefConfigsUnit {

// One entry describes a dataset field and its grid column together. The kind defaults to stored
// data, so just the calculated entry has to name another.
struct ColumnSpec
{
    const char* name;
    TFieldType type;
    int size;
    const char* label;
    bool visible;
    TFieldKind kind = fkData;
};

// Vouchers of this class are shown without the class name.
constexpr int PlainClass = 1;

} // namespace CbteDefConfigsUnit

// Builds CbteDefFull from fields of the same row. Entity "Cliente" and voucher "Factura" give
// "[Cliente] Factura" for class 1; with class 2 named "Contado" the result is "[Cliente] Factura -
// Contado". At the declared sizes the longest text is 156 characters, within the field's 160.
void CbteDefConfigsCalcFields(TClientDataSet& DataSet)
{
    // CbteDefFull is an internally calculated field, so it is written only in the state meant for
    // that kind.
    if (DataSet.State() != dsInternalCalc)
        return;
    const auto text = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name))->AsString(); };
    QString definition = text("CBTE_DSCR");
    if (DataSet.FieldByName(QStringLiteral("CBTECLASIF_ID"))->AsInteger() != CbteDefConfigsUnit::PlainClass)
        definition = QStringLiteral("%1 - %2").arg(definition, text("CBTE_CLASIF"));
    DataSet.FieldByName(QStringLiteral("CbteDefFull"))
        ->SetAsString(QStringLiteral("[%1] %2").arg(text("OBJ_NAME"), definition));
}

TwndCbteDefConfigs::TwndCbteDefConfigs(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbteDefConfigs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefConfigs")))
    , dsCbteDefConfigs(CreateComponent<TDataSource>(QStringLiteral("dsCbteDefConfigs")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    tbCbteDefConfigs->SetRemoteServer(&m_shcMDG);
    tbCbteDefConfigs->SetProviderName(QStringLiteral("prCbteDefConfigs"));
    tbCbteDefConfigs->Params().CreateParam(ftInteger, QStringLiteral("BZO_ID"), TParamType::Input);
    declareFields();
    tbCbteDefConfigs->OnCalcFields = CbteDefConfigsCalcFields;
    dsCbteDefConfigs->SetDataSet(tbCbteDefConfigs);
    grdBrowser()->SetDataSource(dsCbteDefConfigs);
    // Returns the key of the current row, or 0 if the list is closed or empty. Edit and view both
    // require a key above 0, so they do nothing when there is no row.
    const auto focused = [this] {
        return tbCbteDefConfigs->Active() && !tbCbteDefConfigs->IsEmpty()
                   ? tbCbteDefConfigs->FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger()
                   : 0;
    };
    // No definition is known yet, so -1 goes in and the clerk picks one inside the dialog.
    acInsert()->SetOnExecute([this](TAction&) { runConfig(-1, dmInsert); });
    // The row is refreshed only after the dialog was accepted; a cancelled edit leaves the grid as
    // it was.
    acEdit()->SetOnExecute([this, focused](TAction&) {
        if (focused() > 0 && runConfig(focused(), dmEdit) == mrOk)
            tbCbteDefConfigs->RefreshRecord();
    });
    acView()->SetOnExecute([this, focused](TAction&) {
        if (focused() > 0)
            runConfig(focused(), dmView);
    });
}

// Walks the table once, adding the field and then its column, so the order of the entries is the
// column order. Hidden entries are still needed: CBTEDEF_ID identifies the row to open, and
// OBJ_NAME and CBTECLASIF_ID feed the calculated text.
void TwndCbteDefConfigs::declareFields()
{
    using CbteDefConfigsUnit::ColumnSpec;
    for (const ColumnSpec& declared : std::initializer_list<ColumnSpec>{
             {"CBTEDEF_CONFIG_ID", ftInteger, 0, "Id.", false},
             {"CBTEDEF_ID", ftSmallint, 0, "CbteDefID", false},
             {"OBJ_NAME", ftString, 50, "Entidad", false},
             {"COD_CBTE", ftString, 5, "Cód. Cbte.", false},
             {"CbteDefFull", ftString, 160, "Comprobante", false, fkInternalCalc},
             {"CBTE_DSCR", ftString, 50, "Comprobante", true},
             {"CBTE_CLASIF", ftString, 50, "Clasificación", true},
             {"PUNIT_TASA_DSCR", ftString, 50, "Tasa Punit.", true},
             {"PORC_INTERES", ftBCD, 0, "Porc. Tasa", true},
             {"VENC1_DIA_NRO", ftSmallint, 0, "Día 1er. Venc.", true},
             {"VENC1_ULT_DIA_MES", ftString, 1, "Venc. ult. día mes", true},
             {"VENC1_MES", ftSmallint, 0, "Meses 1er. Venc.", true},
             {"VENC_DIA_HABIL", ftString, 1, "Venc. día hábil", true},
             {"VENC_DIA_BANC_HABIL", ftString, 1, "Venc. día banc. hábil", true},
             {"VENC2_NRO_DIAS", ftSmallint, 0, "Días 2do. Venc.", true},
             {"IMP_DESCRIPCION", ftString, 100, "Imp. 2do Venc.: Nombre Función", true},
             {"IMP_FUNCION", ftMemo, 0, "Imp. 2do Venc.: Función", true},
             {"COD_QRY_DESCRIPCION", ftString, 100, "Código: Nombre Consulta", true},
             {"COD_QRY_SQL", ftMemo, 0, "Código: Consulta", true},
             {"ART_RGO_DSCR", ftString, 150, "Art. Recargo", false},
             {"BZO_ID", ftSmallint, 0, "BZO_ID", false},
             {"CBTETIPO_ID", ftSmallint, 0, "CBTETIPO_ID", false},
             {"CBTECLASIF_ID", ftSmallint, 0, "CBTECLASIF_ID", false},
             {"PUNIT_TASA_ID", ftSmallint, 0, "PUNIT_TASA_ID", false},
             {"COD_QRY_ID", ftInteger, 0, "COD_QRY_ID", false},
             {"VENC2_IMP_EXT_FUNC_ID", ftInteger, 0, "VENC2_IMP_EXT_FUNC_ID", false},
             {"VENC2_ART_ID", ftInteger, 0, "VENC2_ART_ID", false},
         }) {
        TField* field =
            tbCbteDefConfigs->AddField(QString::fromLatin1(declared.name), declared.type, declared.size, declared.kind);
        // Labels contain accented letters and are decoded as UTF-8; the field names are plain
        // ASCII, for which Latin-1 is enough.
        field->SetDisplayLabel(QString::fromUtf8(declared.label));
        if (declared.type == ftBCD)
            field->SetDisplayFormat(QStringLiteral("#,##0.00"));
        GridColumn column;
        column.fieldName = field->FieldName();
        column.visible = declared.visible;
        // One-character strings are taken as yes/no flags and drawn as check boxes:
        // VENC_DIA_HABIL, size 1, becomes one, while COD_CBTE, size 5, stays text. A one-letter
        // code added to the table would be drawn as a check box too.
        column.checkColumn = declared.type == ftString && declared.size == 1;
        grdBrowser()->AddColumn(column);
    }
}

void TwndCbteDefConfigs::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Config. de Comprobantes"));
}

// The configuration row of the definition (none for -1) is open while its
// dialog runs.
int TwndCbteDefConfigs::runConfig(int CbteDefID, int Mode)
{
    // The row is looked up by definition, not by the configuration's own id. The dialog receives
    // just the mode and finds the row because its FormCreate attaches to this same table. The
    // dialog's result is returned so that the edit action can compare it with mrOk.
    return RunOnRecord(*TCustomDM::Find<TMDG>()->tbCbteDefConfig, QStringLiteral("CBTEDEF_ID"), CbteDefID,
                       [Mode] { return Execute<TdlgCbteDefConfig>({Mode, 0}); });
}

#include "moc_uCbteDefConfigs.cpp"
