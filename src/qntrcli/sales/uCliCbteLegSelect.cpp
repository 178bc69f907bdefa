/*
 * Lets the user pick one row from a server-side list of vouchers with their serial numbers. The
 * constructor builds the dataset, its parameters, the grid and the OK handling. SetParams stores
 * four filter ids, which InitForm copies into the query before opening it. The OK action and Enter
 * in the grid both end in confirm, which accepts only a real row. The chosen row is kept nowhere
 * else: GetResult reads it straight from the dataset, so it must run while the dataset is open and
 * before AfterShow closes it.
 */
#include "qntrcli/sales/uCliCbteLegSelect.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/KeyControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace CliCbteLegSelectUnit {

// Reads one optional id by position. A short array or an empty or null item gives -1, so with [15,
// null] index 0 gives 15 while indexes 1 and 2 both give -1. A passed 0 stays 0.
int given(const Variant& Params, int Index)
{
    const VariantArray& items = Params.array();
    return Index < int(items.size()) && !items[Index].isEmptyOrNull() ? items[Index].toInt() : -1;
}

GridColumn column(const char* field, const QString& caption, bool visible = true,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

} // namespace CliCbteLegSelectUnit

TdlgCliCbteLegSelect::TdlgCliCbteLegSelect(QWidget* owner)
    : TBaseDialog(owner)
    , tbCliFactLeg(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliFactLeg")))
    , dsCliFactLeg(CreateComponent<TDataSource>(QStringLiteral("dsCliFactLeg"), this))
    , tvCliFactLeg(CreateComponent<GridTableView>(QStringLiteral("tvCliFactLeg"), ClientArea()))
{
    using namespace CliCbteLegSelectUnit;
    tbCliFactLeg->SetRemoteServer(&MDC().shcMDC());
    tbCliFactLeg->SetProviderName(QStringLiteral("prCliFactLeg"));
    tbCliFactLeg->SetFetchOnDemand(false);
    // InitForm looks the parameters up by these same names, so a name changed here must change
    // there too.
    for (const char* name : {"CLI_ID", "DEP_ID", "USR_ID", "ART_ID"})
        tbCliFactLeg->Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
    tbCliFactLeg->Params().CreateParam(ftString, QStringLiteral("NRO_SERIE"), TParamType::Input);
    // CbteDscr does not come from the provider: it is a calculated field that calcFields fills for
    // each row.
    DataModuleFields::addFields(*tbCliFactLeg,
                                {{"CBTE_ID", ftInteger},          {"RZ_SOC", ftString, 170},
                                 {"NUMERO_SERIE", ftString, 50},  {"CBTEDEF_ID", ftSmallint},
                                 {"BZO_ID", ftSmallint},          {"CBTETIPO_ID", ftSmallint},
                                 {"CBTECLASIF_ID", ftSmallint},   {"CBTE_CLASIF", ftString, 50},
                                 {"FEC_EMISION", ftDate},         {"CBTE_DSCR", ftString, 50},
                                 {"CBTE_PTOVTA", ftSmallint},     {"CBTE_NRO", ftInteger},
                                 {"CBTE_LETRA", ftString, 1},     {"CBTE_ESTADO", ftString, 30},
                                 {"CbteDscr", ftString, 120, fkCalculated}});
    tbCliFactLeg->OnCalcFields = [this](TClientDataSet& Rows) { calcFields(Rows); };
    dsCliFactLeg->SetDataSet(tbCliFactLeg);
    tvCliFactLeg->SetDataSource(dsCliFactLeg);
    tvCliFactLeg->SetColumns({column("NUMERO_SERIE", QStringLiteral("Nro. de Serie")),
                              column("CbteDscr", QStringLiteral("Comprobante")),
                              column("RZ_SOC", QStringLiteral("Razón social")),
                              column("FEC_EMISION", QStringLiteral("Fec. Emisión")),
                              column("CBTE_ID", QStringLiteral("CID"), false, TcxSummaryKind::skCount),
                              column("CBTE_ESTADO", QStringLiteral("Estado"), false)});
    tvCliFactLeg->SetFooterVisible(true);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvCliFactLeg);
    // OK runs confirm instead of closing directly, so the row check comes before the modal result
    // is set.
    acOk()->SetOnExecute([this](TAction&) { confirm(); });
    tvCliFactLeg->installEventFilter(this);
}

void TdlgCliCbteLegSelect::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Selección de Comprobantes"));
    resize(640, 380);
    // Enter in the list takes the row instead of moving on.
    if (KeyControl())
        KeyControl()->Exclude(tvCliFactLeg);
    // The mouse action shows the voucher of the current row; it neither chooses the row nor closes
    // the dialog.
    WireGridMouse(*tvCliFactLeg, [this] {
        if (!tbCliFactLeg->IsEmpty())
            ShowCbteFromDataSet(*tbCliFactLeg);
    });
}

void TdlgCliCbteLegSelect::SetParams(const Variant& Params)
{
    using CliCbteLegSelectUnit::given;
    m_cliID = given(Params, 0);
    m_depID = given(Params, 1);
    m_usrID = given(Params, 2);
    m_artID = given(Params, 3);
}

void TdlgCliCbteLegSelect::InitForm()
{
    TBaseDialog::InitForm();
    // Closing first makes Open run the query again with the parameters set below; an open dataset
    // would keep its old rows.
    tbCliFactLeg->Close();
    TParams& params = tbCliFactLeg->Params();
    params.ParamByName(QStringLiteral("CLI_ID")).SetValue(m_cliID);
    // The dialog takes no serial number from its caller, so this filter goes out as null.
    params.ParamByName(QStringLiteral("NRO_SERIE")).SetValue(Variant::null());
    params.ParamByName(QStringLiteral("DEP_ID")).SetValue(m_depID);
    params.ParamByName(QStringLiteral("USR_ID")).SetValue(m_usrID);
    params.ParamByName(QStringLiteral("ART_ID")).SetValue(m_artID);
    tbCliFactLeg->Open();
}

// Builds the voucher text from the row's parts. With description "Factura", point of sale 3,
// number 1250 and letter B, classification 1 gives "Factura 3-1250/B"; another classification puts
// its name before the number, as in "Factura Crédito 3-1250/B".
void TdlgCliCbteLegSelect::calcFields(TClientDataSet& Rows)
{
    const auto text = [&Rows](const char* name) { return Rows.FieldByName(QLatin1String(name))->AsString(); };
    const QString number = QStringLiteral("%1-%2/%3").arg(text("CBTE_PTOVTA"), text("CBTE_NRO"), text("CBTE_LETRA"));
    const bool plain = Rows.FieldByName(QStringLiteral("CBTECLASIF_ID"))->AsInteger() == 1;
    Rows.FieldByName(QStringLiteral("CbteDscr"))
        ->SetAsString(plain ? text("CBTE_DSCR") + u' ' + number
                            : text("CBTE_DSCR") + u' ' + text("CBTE_CLASIF") + u' ' + number);
}

void TdlgCliCbteLegSelect::confirm()
{
    // The order matters: the field is read only once the dataset is known to be open and to have a
    // row. An id of zero or less counts as no selection.
    if (!tbCliFactLeg->Active() || tbCliFactLeg->IsEmpty()
        || tbCliFactLeg->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar al menos un comprobante."));
    SetModalResult(OkResult());
}

bool TdlgCliCbteLegSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a row takes it.
    if (watched == tvCliFactLeg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tbCliFactLeg->Active() && !tbCliFactLeg->IsEmpty()) {
            // Going through the action gives Enter the same check as OK. Returning true keeps the
            // key from the grid; with an empty or closed list the key takes its normal path.
            acOk()->Execute();
            return true;
        }
    }
    return TBaseDialog::eventFilter(watched, event);
}

void TdlgCliCbteLegSelect::GetResult(Variant& Result)
{
    // Callers read these two values by position, so their order must stay.
    Result = Variant::arrayOf({tbCliFactLeg->FieldByName(QStringLiteral("CBTE_ID"))->Value(),
                               tbCliFactLeg->FieldByName(QStringLiteral("NUMERO_SERIE"))->Value()});
}

void TdlgCliCbteLegSelect::AfterShow()
{
    tbCliFactLeg->Close();
    TBaseDialog::AfterShow();
}

#include "moc_uCliCbteLegSelect.cpp"
