/*
 * Shows the recorded date-control periods in a browser window, grouped by entity, from a provider
 * reached through the window's own shared connection to rdmMDQ. The constructor declares fields
 * and grid columns from one table and rewires the browser's actions: inserting opens the
 * date-control dialog, while editing and deleting merely explain why records stay. FormCreate
 * opens the dataset and FormClose closes it.
 */
#include "qntrcli/vouchers/uCbteCtrlFecs.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/vouchers/uCbteCtrlFec.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/grid/GridTableView.h"

#include <initializer_list>

namespace CbteCtrlFecsUnit {

// One row of the table that yields both a dataset field and its grid column. The size is the text
// length, 50 for the names, and 0 for types that need none.
struct ColumnSpec
{
    const char* name;
    TFieldType type;
    int size;
    const char* label;
    bool visible;
};

// Shared by edit and delete. A period recorded by mistake is countered by recording a new one, as
// the message tells the clerk.
void refuseChange()
{
    MsgInfo(QStringLiteral("Los registros de controles de fecha no pueden ser eliminados ni modificados.\n"
                           "Si desea anular un mov. ingresado, solamente ingrese un nuevo registro para control."),
            true);
}

} // namespace CbteCtrlFecsUnit

TwndCbteCtrlFec::TwndCbteCtrlFec(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbteCtrlFec(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCtrlFec")))
    , dsCbteCtrlFec(CreateComponent<TDataSource>(QStringLiteral("dsCbteCtrlFec")))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
{
    using CbteCtrlFecsUnit::ColumnSpec;
    // The connection is a member initialized in the list above, so it exists by the time the
    // dataset is pointed at it.
    tbCbteCtrlFec->SetRemoteServer(&m_shcMDQ);
    tbCbteCtrlFec->SetProviderName(QStringLiteral("prCbteCtrlFec"));
    for (const ColumnSpec& declared : std::initializer_list<ColumnSpec>{
             {"CBTE_CTRLFEC_ID", ftInteger, 0, "Id.", true},
             {"BZO_ID", ftSmallint, 0, "BZO_ID", false},
             {"OBJ_NAME", ftString, 50, "Entidad", false},
             {"CBTETIPO_ID", ftSmallint, 0, "CBTETIPO_ID", false},
             {"CBTE_DSCR", ftString, 50, "Comprobante", true},
             {"FEC_INI", ftDate, 0, "Fecha Inicio", true},
             {"FEC_FIN", ftDate, 0, "Fecha Fin", true},
             {"FEC_ALTA", ftDateTime, 0, "Fecha Alta", false},
         }) {
        TField* field = tbCbteCtrlFec->AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        field->SetDisplayLabel(QString::fromUtf8(declared.label));
        // Hidden fields get a column too: OBJ_NAME is not visible as a column, yet FormCreate
        // groups by it.
        GridColumn column;
        column.fieldName = field->FieldName();
        column.visible = declared.visible;
        grdBrowser()->AddColumn(column);
    }
    dsCbteCtrlFec->SetDataSet(tbCbteCtrlFec);
    grdBrowser()->SetDataSource(dsCbteCtrlFec);
    // The list is not read again: the new periods show when it is refreshed.
    acInsert()->SetOnExecute([](TAction&) { ExecuteCbteCtrlFec(Variant::null()); });
    acEdit()->SetOnExecute([](TAction&) { CbteCtrlFecsUnit::refuseChange(); });
    acDelete()->SetOnExecute([](TAction&) { CbteCtrlFecsUnit::refuseChange(); });
    // The list is only read, yet the clerk is told why a period is not removed.
    acDelete()->SetOnUpdate([this](TAction& action) {
        // Enabled just when there is a row to ask about; running it still ends in the refusal
        // message and removes nothing.
        action.SetEnabled(tbCbteCtrlFec->Active() && !tbCbteCtrlFec->IsEmpty());
    });
}

void TwndCbteCtrlFec::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Comprobantes: Control de fecha"));
    SetSearchEnabled(false);
    SetFetchAll(true);
    tbCbteCtrlFec->Open();
    // Grouping follows Open, so the groups expanded below are those of the loaded rows.
    grdBrowser()->SetGroupFields({QStringLiteral("OBJ_NAME")});
    grdBrowser()->ExpandAll(true);
}

void TwndCbteCtrlFec::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    // Closed here, while the connection it reads through is still alive.
    tbCbteCtrlFec->Close();
}

#include "moc_uCbteCtrlFecs.cpp"
