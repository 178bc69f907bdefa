/*
 * Keeps a payment order's withholding rows in step with the vouchers the clerk marks.
 * CalcRetenciones drives the automatic rows: addVoucher walks the provider's assignments and
 * creates, extends or corrects rows, and removeVoucher undoes that. Manual rows go through InsRet,
 * whose dialog is handed CargarRetencion to fill the row. Both paths work on the current records
 * of datasets shared through TMDC, so tbCbteSaldos must stand on the voucher concerned.
 * ResetRetenciones needs the mode and date set by OpenData and a ProvID; addVoucher in turn needs
 * the assignments loaded there and the datasets opened by PrepareRetDataSets.
 */
#include "qntrcli/fiscal/uFrameRetenciones.h"

#include "common/Exceptions.h"
#include "common/Format.h"
#include "common/WithholdingRate.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/fiscal/WithholdingFields.h"
#include "qntrcli/fiscal/uCbteRetEdit.h"
#include "qntrcli/fiscal/uProvRetAsgn.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace FrameRetencionesUnit {

// The payment order's withheld party is a provider: only then do its
// assignments make automatic rows.
constexpr int ProviderMode = 2;
// The RET_TIPO_ID whose rows GetTotalOtrosDebitos sums on their own.
constexpr int OtherDebitsType = 5;

// The order is a contract: position i pairs with VoucherBases::values[i], and BASE_CALC_ID 1 to 4
// picks positions 0 to 3. Reordering this list alone would store, and withhold on, the wrong base.
const char* const Bases[] = {"BI_NETO", "BI_TOTAL", "BI_NETO_II", "BI_IVA"};

TMDC& mdc()
{
    return RequireModule<TMDC>();
}

// For fields that must exist: callers use the result without testing it. The three readers below
// go through FindField instead and tolerate a missing field.
TField* field(const TClientDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name));
}

// A missing field and a null both read as 0, so sums and comparisons need no null tests. The price
// is that a misspelt name also reads as 0.
Currency amount(const TClientDataSet& Row, const char* Name)
{
    const TField* found = Row.FindField(QString::fromLatin1(Name));
    return found && !found->IsNull() ? found->AsCurrency() : Currency();
}

int integer(const TClientDataSet& Row, const char* Name)
{
    const TField* found = Row.FindField(QString::fromLatin1(Name));
    return found && !found->IsNull() ? found->AsInteger() : 0;
}

QString text(const TClientDataSet& Row, const char* Name)
{
    const TField* found = Row.FindField(QString::fromLatin1(Name));
    return found ? found->AsString() : QString();
}

// The voucher's four bases as the row keeps them: net, the amount imputed
// (not the voucher's total), net with internal taxes, VAT.
struct VoucherBases
{
    Currency values[4];
};

// The voucher's field names differ from the row's: MONTO_IMPUT ends up in BI_TOTAL and
// BI_NETO_IMP_INT in BI_NETO_II. The order here must match Bases.
VoucherBases basesOfVoucher(const TClientDataSet& Saldos)
{
    return {{amount(Saldos, "BI_NETO"), amount(Saldos, "MONTO_IMPUT"), amount(Saldos, "BI_NETO_IMP_INT"),
             amount(Saldos, "BI_IVA")}};
}

VoucherBases basesOfRow(const TClientDataSet& Row)
{
    VoucherBases bases;
    for (int i = 0; i < 4; ++i)
        bases.values[i] = amount(Row, Bases[i]);
    return bases;
}

void setBases(TClientDataSet& Row, const VoucherBases& Bases_)
{
    for (int i = 0; i < 4; ++i)
        field(Row, Bases[i])->SetAsCurrency(Bases_.values[i]);
}

// Rounds to cents with halves going away from zero: 12.50 at 3 percent is 0.375 and gives 0.38.
Currency percentOf(Currency Base, Currency Rate)
{
    return (Base * Rate / 100).roundedHalfAwayFromZero(2);
}

// The payments subject to the withholding: the base its selector names.
Currency subjectPayments(const TClientDataSet& Row)
{
    // The selector counts from 1: a BASE_CALC_ID of 2 reads Bases[1], BI_TOTAL. Null or a value
    // outside 1 to 4 gives 0, so nothing is subject.
    const int selector = integer(Row, "BASE_CALC_ID");
    return selector >= 1 && selector <= 4 ? amount(Row, Bases[selector - 1]) : Currency();
}

void setMinimumTest(TClientDataSet& Row)
{
    const Currency computed = amount(Row, "IMPORTE_CALC");
    field(Row, "IMPORTE_RET")->SetAsCurrency(computed >= amount(Row, "MIN_RET") ? computed : Currency());
}

// The row's stored function computes IMPORTE_CALC; one that fails gives 0
// and says why, and the order's other rows stay.
void functionAmount(TClientDataSet& Row, TDateTime Fecha)
{
    // Let through, the exception would end the caller's loop with the current row still unposted.
    try {
        field(Row, "IMPORTE_CALC")
            ->SetAsCurrency(RequireModule<TMDS>().EvalRetImporte(integer(Row, "EXT_FUNC_ID"), Fecha));
    } catch (const Exception& error) {
        field(Row, "IMPORTE_CALC")->SetAsCurrency(Currency());
        MsgError(Format(QStringLiteral("La retención [%s] no pudo calcularse:\r\n%s"),
                        {text(Row, "COD_RET"), error.message()}));
    }
}

} // namespace FrameRetencionesUnit

using namespace FrameRetencionesUnit;

TfrmRetenciones::TfrmRetenciones(QWidget* parent) : TFrame(parent)
{
    SetName(QStringLiteral("frmRetenciones"));
    InitCbteData(Entidad);
    TMDC& data = mdc();
    m_dsCbteRet = CreateComponent<TDataSource>(QStringLiteral("dsCbteRet"));
    m_dsCbteRet->SetDataSet(data.tbCbteRet);
    // The base keeps four decimals for the rate, but reads as an amount.
    data.tbCbteRet->FieldByName(QStringLiteral("BASE_IMPONIBLE"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
    m_dsCbteRetDet = CreateComponent<TDataSource>(QStringLiteral("dsCbteRetDet"));
    m_dsCbteRetDet->SetDataSet(data.tbCbteRetDet);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    const auto action = [this](const char* name, const char* hint) {
        auto* made = CreateComponent<TAction>(QString::fromLatin1(name), this);
        made->SetCaption(QString::fromUtf8(hint));
        made->SetHint(QString::fromUtf8(hint));
        return made;
    };
    acInsRet = action("acInsRet", "Agregar una nueva retención");
    acEditRet = action("acEditRet", "Editar el registro seleccionado");
    acDelRet = action("acDelRet", "Eliminar el registro seleccionado");
    acViewRetAuto = action("acViewRetAuto", "Ver retenciones automáticas");
    auto* bar = new QHBoxLayout();
    // Each button mirrors its action, enabled state included, so the OnUpdate handlers below also
    // govern the buttons.
    for (TAction* action : {acInsRet, acEditRet, acDelRet, acViewRetAuto}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        bar->addWidget(button);
    }
    bar->addStretch();
    rows->addLayout(bar);
    tvRetenciones = CreateComponent<GridTableView>(QStringLiteral("tvRetenciones"), this);
    tvRetenciones->SetDataSource(m_dsCbteRet);
    const auto column = [](const char* name, const char* caption) {
        GridColumn shown;
        shown.fieldName = QString::fromLatin1(name);
        shown.caption = QString::fromUtf8(caption);
        return shown;
    };
    tvRetenciones->SetColumns({column("RET_TIPO", "Tipo"), column("COD_RET", "Código"), column("COD_REG", "Régimen"),
                               column("DESCRIPCION", "Descripción"), column("CBTE_ORG_DSCR", "Comprobante"),
                               column("BASE_IMPONIBLE", "Base imponible"), column("IMPORTE_RET", "Importe")});
    tvRetenciones->SetFooterVisible(true);
    // The 6 is the zero-based position of IMPORTE_RET in the column list above; inserting or
    // moving columns must keep the two together.
    tvRetenciones->SetFooterSummary(6, TcxSummaryKind::skSum);
    // Joins the detail lines to their row by CBTE_RETENCION_ID. An automatic row for a single
    // voucher gets no lines, since addVoucher writes detail for grouped rows alone.
    tvRetenciones->SetDetailLevel(m_dsCbteRetDet, QStringLiteral("CBTE_RETENCION_ID"),
                                  QStringLiteral("CBTE_RETENCION_ID"),
                                  {column("CBTE_ORG_DSCR", "Comprobante"), column("MONTO_IMPUT", "Imputado"),
                                   column("BI_NETO", "Neto"), column("BI_TOTAL", "Total"),
                                   column("BI_NETO_II", "Neto + Imp. Int."), column("BI_IVA", "IVA")});
    rows->addWidget(tvRetenciones, 1);

    acInsRet->SetOnExecute([this](TAction&) { InsRet(); });
    // A withholding can be added by hand once the current voucher has an amount imputed, because
    // the new row's bases are read from that voucher.
    acInsRet->SetOnUpdate([this](TAction& action) {
        const TFBClientDataSet& saldos = *mdc().tbCbteSaldos;
        action.SetEnabled(AllowInsert && saldos.Active() && !saldos.IsEmpty()
                          && amount(saldos, "MONTO_IMPUT") > Currency());
    });
    acEditRet->SetOnExecute([this](TAction&) { EditRet(); });
    acEditRet->SetOnUpdate([this](TAction& action) { action.SetEnabled(!IsRetEmpty()); });
    acDelRet->SetOnExecute([this](TAction&) { DelRet(); });
    acDelRet->SetOnUpdate([this](TAction& action) { action.SetEnabled(!IsRetEmpty()); });
    acViewRetAuto->SetOnExecute([this](TAction&) { ViewRetAuto(); });
    acViewRetAuto->SetOnUpdate([this](TAction& action) { action.SetEnabled(ProvID > 0); });
}

TDateTime TfrmRetenciones::GetPeriodoRetIni(int AcumPeriodoID, TDateTime Fecha)
{
    return WithholdingPeriodStart(AcumPeriodoID, Fecha);
}

TDateTime TfrmRetenciones::GetPeriodoRetFin(int AcumPeriodoID, TDateTime Fecha)
{
    return WithholdingPeriodEnd(AcumPeriodoID, Fecha);
}

Currency TfrmRetenciones::ChooseRetAlicuota(const TEntidadData& Entidad, int RetTipoID, Currency PorcI,
                                            Currency PorcNI)
{
    return ChooseWithholdingRate({Entidad.IvaClasifID, Entidad.ImptoGanClasifID, Entidad.IbTipoID, Entidad.ImptoSSClasifID},
                                 RetTipoID, PorcI, PorcNI);
}

// Outside ProviderMode the assignments pointer stays null, which is what makes addVoucher return
// without creating rows. The date starts as the server's, not the workstation's, and SetFecha can
// replace it afterwards.
void TfrmRetenciones::OpenData(int Mode)
{
    m_mode = Mode;
    m_provRetDataSet = Mode == ProviderMode ? RequireModule<TMDO>().tbProvRet : nullptr;
    SetFecha(MD().GetServerDate());
}

void TfrmRetenciones::CloseData()
{
    if (m_provRetDataSet) {
        m_provRetDataSet->ClearConditions();
        m_provRetDataSet->Close();
    }
    mdc().tbCbteRet->Close();
    mdc().tbCbteRetDet->Close();
}

// Stores the date and nothing more: rows already computed keep the period and amount of the
// earlier date. The assignments are not reloaded either until ResetRetenciones runs.
void TfrmRetenciones::SetFecha(TDateTime Value)
{
    if (Value != m_fecha)
        m_fecha = Value;
}

void TfrmRetenciones::PrepareRetDataSets()
{
    TFBClientDataSet& rows = *mdc().tbCbteRet;
    rows.Close();
    rows.Open();
    TFBClientDataSet& detail = *mdc().tbCbteRetDet;
    detail.Close();
    detail.FieldDefs().Clear();
    detail.CreateDataSet();
    // The frame numbers the detail rows itself; they never reach the server.
    detail.SetNegativeKeys(false);
    // An index left from an earlier call would clash with the one added below under the same name.
    for (const QString& name : detail.IndexNames())
        detail.DeleteIndex(name);
    // Marking a voucher finds its part of a grouped row by both keys: over an
    // order of hundreds of vouchers the index answers, not a scan.
    detail.AddIndex(QStringLiteral("CbteRetID"), QStringLiteral("CBTE_RETENCION_ID;CBTE_ORG_ID"));
    detail.SetIndexName(QStringLiteral("CbteRetID"));
}

void TfrmRetenciones::EmptyRetDataSets()
{
    for (TFBClientDataSet* rows : {mdc().tbCbteRet, mdc().tbCbteRetDet})
        if (rows->Active())
            rows->EmptyDataSet();
}

// Empties the assignments record by record but leaves the dataset open; addVoucher then sees it
// empty and adds nothing.
void TfrmRetenciones::CloseProvRet()
{
    if (m_provRetDataSet && m_provRetDataSet->Active())
        while (!m_provRetDataSet->IsEmpty())
            m_provRetDataSet->Delete();
}

// Forgets the party as well as its rows. A ProvID of -1 also disables acViewRetAuto, whose update
// handler asks for a positive one.
void TfrmRetenciones::ClearRet()
{
    CloseProvRet();
    EmptyRetDataSets();
    ProvID = -1;
}

// Set ProvID and the date before calling this, as the assignments are loaded for both. The rows
// are emptied first because they were computed from the previous assignments, and the vouchers
// have to be passed through CalcRetenciones again.
void TfrmRetenciones::ResetRetenciones()
{
    EmptyRetDataSets();
    if (m_mode == ProviderMode)
        RequireModule<TMDO>().OpenProvRetVigentes(ProvID, m_fecha);
}

Currency TfrmRetenciones::GetTotalRet() const
{
    const TFBClientDataSet& rows = *mdc().tbCbteRet;
    if (!rows.Active())
        return Currency();
    // Total may be empty or null, for instance with nothing to add up; callers then get 0 instead
    // of a failed conversion.
    const Variant total = rows.FieldByName(QStringLiteral("Total"))->Value();
    return total.isEmptyOrNull() ? Currency() : total.toCurrency();
}

Currency TfrmRetenciones::GetTotalOtrosDebitos() const
{
    TFBClientDataSet* rows = mdc().tbCbteRet;
    if (!rows->Active())
        return Currency();
    return SumCurrencyField(rows, QStringLiteral("IMPORTE_RET"),
                            QStringLiteral("RET_TIPO_ID = %1 ").arg(OtherDebitsType), true);
}

// A closed dataset counts as empty, so the action handlers can call this before PrepareRetDataSets
// has run.
bool TfrmRetenciones::IsRetEmpty() const
{
    const TFBClientDataSet& rows = *mdc().tbCbteRet;
    return !rows.Active() || rows.IsEmpty();
}

// Copies the party into the current row, which must be in insert or edit state. The row keeps this
// copy: changing Entidad later does not alter rows already made. BZO_ID takes the mode, and an
// empty ConvMulti is stored as "N".
void TfrmRetenciones::SetRetEntidad()
{
    TClientDataSet& row = *mdc().tbCbteRet;
    field(row, "BZO_ID")->SetAsInteger(m_mode);
    field(row, "ID")->SetAsInteger(ProvID);
    field(row, "RZ_SOC")->SetAsString(Entidad.RzSoc);
    field(row, "CUIT")->SetAsString(Entidad.Cuit);
    field(row, "IVA_CLASIF_ID")->SetAsInteger(Entidad.IvaClasifID);
    field(row, "IB_TIPO_ID")->SetAsInteger(Entidad.IbTipoID);
    field(row, "IMPTO_GAN_CLASIF_ID")->SetAsInteger(Entidad.ImptoGanClasifID);
    field(row, "IMPTO_SS_CLASIF_ID")->SetAsInteger(Entidad.ImptoSSClasifID);
    field(row, "CONV_MULTI")->SetAsString(Entidad.ConvMulti.isEmpty() ? QStringLiteral("N") : Entidad.ConvMulti);
}

// CbteOrgID serves only as a switch. At 0 or below, as with the -1 addVoucher passes for a grouped
// row, the bases are written and the row is tied to no voucher; above 0, the identity written is
// that of the current tbCbteSaldos record, not the argument.
void TfrmRetenciones::SetRetCbteBases(int CbteOrgID)
{
    const TFBClientDataSet& saldos = *mdc().tbCbteSaldos;
    TClientDataSet& row = *mdc().tbCbteRet;
    setBases(row, basesOfVoucher(saldos));
    if (CbteOrgID <= 0)
        return;
    field(row, "CBTE_ORG_ID")->SetAsInteger(integer(saldos, "CBTE_ID"));
    field(row, "CBTE_ORG_DSCR")->SetAsString(text(saldos, "CbteDscr"));
    field(row, "CBTE_LETRA")->SetAsString(text(saldos, "CBTE_LETRA"));
    for (const char* flag : {"DISCRIMINA_IVA", "REGISTRO_FISCAL"}) {
        const QString value = text(saldos, flag);
        field(row, flag)->SetAsString(value.isEmpty() ? QStringLiteral("N") : value);
    }
}

// The definition's fields and everything they settle for the current row:
// the party, the period, the rate and the subject payments.
void TfrmRetenciones::fillFromDefinition(const TClientDataSet& Definition, bool Automatic)
{
    TClientDataSet& row = *mdc().tbCbteRet;
    CopyDefinitionFields(Definition, row);
    // The exemption fields are read from the provider's assignment; a manual row is filled from
    // the bare definition, so they are not asked for there.
    if (Automatic && m_mode == ProviderMode)
        for (const char* name : {"EXENCION_NRO_CERT", "EXENCION_PORC", "EXENCION_FEC_INI", "EXENCION_FEC_FIN"})
            field(row, name)->SetValue(field(Definition, name)->Value());
    // Read back from the row, so CopyDefinitionFields has to come first. A period of 1 or more
    // marks the row as accumulating, while 0 or null stores "N".
    const int period = integer(row, "ACUM_PERIODO_ID");
    field(row, "ACUMULA")->SetAsString(period >= 1 ? QStringLiteral("S") : QStringLiteral("N"));
    SetRetEntidad();
    field(row, "FEC_INI_PERIODO")->SetAsDateTime(GetPeriodoRetIni(period, m_fecha));
    field(row, "FEC_FIN_PERIODO")->SetAsDateTime(GetPeriodoRetFin(period, m_fecha));
}

// A new automatic row's amount: the stored function's, the scale's or the
// rate's, withheld only from the minimum up. A function that fails gives 0
// and says why; the order's other rows stay.
void TfrmRetenciones::computeAmount()
{
    TClientDataSet& row = *mdc().tbCbteRet;
    if (integer(row, "EXT_FUNC_ID") > 0) {
        functionAmount(row, m_fecha);
    } else {
        // PAGOS_SUJ_RET and ALICUOTA must already be in the row; addVoucher sets both just before
        // calling.
        const Currency base = amount(row, "PAGOS_SUJ_RET");
        field(row, "BASE_IMPONIBLE")->SetAsCurrency(base);
        if (text(row, "USA_ESCALA") == QStringLiteral("S")) {
            // The bracket holds the fixed amount, the rate and the threshold the rate applies
            // above. With a base of 50000 and a bracket of 1500, 10 and 30000, the result is 10
            // percent of 20000 plus 1500, that is 3500. With no bracket, the scale fields and
            // IMPORTE_CALC are not written.
            const Variant bracket = RequireModule<TMDS>().GetRetEscalaData(integer(row, "RET_TIPO_ID"), m_fecha, base);
            if (!bracket.isEmptyOrNull()) {
                const Currency fixed = bracket[0].toCurrency();
                const Currency rate = bracket[1].toCurrency();
                const Currency above = bracket[2].toCurrency();
                field(row, "ESC_MONTO_RET")->SetAsCurrency(fixed);
                field(row, "ESC_PORC_ADIC")->SetAsCurrency(rate);
                field(row, "ESC_MONTO_EXCED")->SetAsCurrency(above);
                field(row, "IMPORTE_CALC")->SetAsCurrency(percentOf(base - above, rate) + fixed);
            }
        } else {
            field(row, "IMPORTE_CALC")->SetAsCurrency(percentOf(base, amount(row, "ALICUOTA")));
        }
    }
    // Below the minimum IMPORTE_RET is not touched, which suits a row just appended; an existing
    // row goes through setMinimumTest, which overwrites the old amount with 0.
    if (amount(row, "IMPORTE_CALC") >= amount(row, "MIN_RET"))
        field(row, "IMPORTE_RET")->SetAsCurrency(amount(row, "IMPORTE_CALC"));
}

// A grouped row whose vouchers changed: its function computes again and the
// minimum is tested again; the base and a rate's amount stay as first
// computed.
void TfrmRetenciones::recomputeGrouped()
{
    // The row must be in edit state with its new bases already written; the caller posts it.
    TClientDataSet& row = *mdc().tbCbteRet;
    if (integer(row, "EXT_FUNC_ID") > 0)
        functionAmount(row, m_fecha);
    setMinimumTest(row);
}

// Records what the current voucher contributes to a grouped row. These figures are what addVoucher
// and removeVoucher later subtract, so they must equal what was added to the row. The key is
// counted down from -1 and not restarted when the datasets are emptied, so it does not repeat
// within the frame's life.
void TfrmRetenciones::appendDetail(int CbteRetencionID)
{
    const TFBClientDataSet& saldos = *mdc().tbCbteSaldos;
    TFBClientDataSet& detail = *mdc().tbCbteRetDet;
    detail.Append();
    field(detail, "CBTE_RET_DET_ID")->SetAsInteger(--m_nextDetID);
    field(detail, "CBTE_RETENCION_ID")->SetAsInteger(CbteRetencionID);
    field(detail, "CBTE_ORG_ID")->SetAsInteger(integer(saldos, "CBTE_ID"));
    field(detail, "CBTE_ORG_DSCR")->SetAsString(text(saldos, "CbteDscr"));
    field(detail, "MONTO_IMPUT")->SetAsCurrency(amount(saldos, "MONTO_IMPUT"));
    setBases(detail, basesOfVoucher(saldos));
    detail.Post();
}

void TfrmRetenciones::CalcRetenciones(bool Add)
{
    TFBClientDataSet& rows = *mdc().tbCbteRet;
    TFBClientDataSet& detail = *mdc().tbCbteRetDet;
    rows.DisableControls();
    detail.DisableControls();
    // The guard turns the controls back on even when the calculation throws; otherwise the grids
    // would stay frozen.
    const auto enable = qScopeGuard([&] {
        detail.EnableControls();
        rows.EnableControls();
    });
    if (Add)
        addVoucher();
    else
        removeVoucher();
}

// Applies the current voucher to each assignment, with four outcomes: no row yet, so one is
// created; a grouped row without this voucher, which is extended; a grouped row holding it with
// another imputed amount, which is corrected; or nothing to do. Calling it again for an unchanged
// voucher therefore adds nothing twice.
void TfrmRetenciones::addVoucher()
{
    TFBClientDataSet& rows = *mdc().tbCbteRet;
    TFBClientDataSet& detail = *mdc().tbCbteRetDet;
    const TFBClientDataSet& saldos = *mdc().tbCbteSaldos;
    if (!m_provRetDataSet || !m_provRetDataSet->Active() || m_provRetDataSet->IsEmpty())
        return;
    const int voucher = integer(saldos, "CBTE_ID");
    const VoucherBases bases = basesOfVoucher(saldos);
    TFBClientDataSet& assignments = *m_provRetDataSet;
    for (assignments.First(); !assignments.Eof(); assignments.Next()) {
        const bool grouped = text(assignments, "AGRUPA_RET") == QStringLiteral("S");
        // Grouped rows are searched for under -1 instead of a voucher id, so every voucher reaches
        // the same row for a given RET_ID.
        const int key = grouped ? -1 : voucher;
        const int retention = integer(assignments, "RET_ID");
        if (!rows.Locate(QStringLiteral("CBTE_ORG_ID;RET_ID"), Variant::arrayOf({key, retention}))) {
            // The steps build on each other: the definition gives the type and the two rates, the
            // voucher gives the bases, and from these come the rate and then the subject payments
            // that computeAmount reads.
            rows.Append();
            fillFromDefinition(assignments, true);
            SetRetCbteBases(key);
            field(rows, "ALICUOTA")->SetAsCurrency(ChooseRetAlicuota(Entidad, integer(rows, "RET_TIPO_ID"),
                                                                     amount(rows, "PORC_I"), amount(rows, "PORC_NI")));
            field(rows, "PAGOS_SUJ_RET")->SetAsCurrency(subjectPayments(rows));
            computeAmount();
            rows.Post();
            // Added once the row is posted, with the key read from that row, so the detail line
            // points to a stored parent.
            if (grouped)
                appendDetail(integer(rows, "CBTE_RETENCION_ID"));
            continue;
        }
        // An ungrouped row already present for this voucher and definition is left as it stands.
        if (!grouped)
            continue;
        const int groupedRow = integer(rows, "CBTE_RETENCION_ID");
        if (!detail.Locate(QStringLiteral("CBTE_RETENCION_ID;CBTE_ORG_ID"), Variant::arrayOf({groupedRow, voucher}))) {
            // The voucher joins an existing group: its detail line is stored, the count goes up by
            // one and its bases are added. A row with a net of 1000 that takes a voucher of 500
            // ends at 1500.
            appendDetail(groupedRow);
            rows.Edit();
            field(rows, "COUNT_CBTES")->SetAsInteger(integer(rows, "COUNT_CBTES") + 1);
            VoucherBases sum = basesOfRow(rows);
            for (int i = 0; i < 4; ++i)
                sum.values[i] += bases.values[i];
            setBases(rows, sum);
            recomputeGrouped();
            rows.Post();
            continue;
        }
        // The imputed amount alone decides whether the voucher changed; when it is equal, the
        // bases are not compared.
        if (amount(detail, "MONTO_IMPUT") == amount(saldos, "MONTO_IMPUT"))
            continue;
        // The old share has to be read before the detail line is overwritten below, as the row's
        // sum is corrected by the difference. With a net of 1500 in the row and a share going from
        // 500 to 700, the row becomes 1500 - 500 + 700 = 1700.
        const VoucherBases before = basesOfRow(detail);
        rows.Edit();
        VoucherBases sum = basesOfRow(rows);
        for (int i = 0; i < 4; ++i)
            sum.values[i] = sum.values[i] - before.values[i] + bases.values[i];
        setBases(rows, sum);
        recomputeGrouped();
        rows.Post();
        detail.Edit();
        field(detail, "MONTO_IMPUT")->SetAsCurrency(amount(saldos, "MONTO_IMPUT"));
        setBases(detail, bases);
        detail.Post();
    }
}

// Takes the current voucher out of the order by scanning every row, not the assignments, so it
// still works after those have been emptied. The scan relies on Delete leaving the cursor on the
// following row: branches that delete the row must not call Next, or a row would be skipped.
void TfrmRetenciones::removeVoucher()
{
    TFBClientDataSet& rows = *mdc().tbCbteRet;
    TFBClientDataSet& detail = *mdc().tbCbteRetDet;
    if (!rows.Active())
        return;
    const int voucher = integer(*mdc().tbCbteSaldos, "CBTE_ID");
    rows.First();
    while (!rows.Eof()) {
        const int origin = integer(rows, "CBTE_ORG_ID");
        // Rows tied to the voucher go whole. That includes manual ones, since CargarRetencion
        // stores the same CBTE_ORG_ID.
        if (origin == voucher) {
            rows.Delete();
            continue;
        }
        // A negative origin marks a grouped row. Rows of other vouchers, and groups this voucher
        // is not part of, are passed over; when Locate succeeds, the detail cursor is on the
        // voucher's share, which the code below uses.
        if (origin >= 0 || !detail.Active()
            || !detail.Locate(QStringLiteral("CBTE_RETENCION_ID;CBTE_ORG_ID"),
                              Variant::arrayOf({integer(rows, "CBTE_RETENCION_ID"), voucher}))) {
            rows.Next();
            continue;
        }
        // The last voucher takes the group with it, so no row remains without vouchers.
        if (integer(rows, "COUNT_CBTES") <= 1) {
            detail.Delete();
            rows.Delete();
            continue;
        }
        // The share is subtracted first and its detail line deleted last, because the figures come
        // from that line. A net of 1700 less a share of 700 leaves 1000.
        const VoucherBases part = basesOfRow(detail);
        rows.Edit();
        field(rows, "COUNT_CBTES")->SetAsInteger(integer(rows, "COUNT_CBTES") - 1);
        VoucherBases rest = basesOfRow(rows);
        for (int i = 0; i < 4; ++i)
            rest.values[i] -= part.values[i];
        setBases(rows, rest);
        recomputeGrouped();
        rows.Post();
        detail.Delete();
        rows.Next();
    }
}

// Fills the current row without appending or posting it, so the dialog must already have it in
// insert state. No amount is computed here: it stops at the taxable base. An id of 0 or below, or
// a definition that is not found, leaves the row untouched.
void TfrmRetenciones::CargarRetencion(QObject* Sender, int RetID)
{
    Q_UNUSED(Sender);
    if (RetID <= 0)
        return;
    TMDO& mdo = RequireModule<TMDO>();
    // Set up before the open, so the definition is closed on every way out, including the early
    // return and an exception.
    const auto closing = qScopeGuard([&mdo] { mdo.CloseRetencion(); });
    mdo.OpenRetencion(RetID);
    if (!mdo.tbRetencion->Active() || mdo.tbRetencion->IsEmpty())
        return;
    TClientDataSet& row = *mdc().tbCbteRet;
    fillFromDefinition(*mdo.tbRetencion, false);
    SetRetCbteBases(integer(*mdc().tbCbteSaldos, "CBTE_ID"));
    field(row, "ALICUOTA")->SetAsCurrency(
        ChooseRetAlicuota(Entidad, integer(row, "RET_TIPO_ID"), amount(row, "PORC_I"), amount(row, "PORC_NI")));
    const Currency subject = subjectPayments(row);
    field(row, "PAGOS_SUJ_RET")->SetAsCurrency(subject);
    // Manual rows deduct the non-taxable minimum; automatic ones do not.
    const Currency taxable = subject - amount(row, "MIN_NO_IMPONIBLE");
    // The base never goes below zero: a subject of 1000 with a minimum of 300 gives 700, and with
    // a minimum of 1200 it gives 0.
    field(row, "BASE_IMPONIBLE")->SetAsCurrency(taxable > Currency() ? taxable : Currency());
}

// The after handler runs whether the dialog was accepted or cancelled, so it cannot take the call
// as proof of a new row; the return value tells the two apart.
bool TfrmRetenciones::InsRet()
{
    if (OnBeforeInsRet)
        OnBeforeInsRet(this);
    const int result = TdlgCbteRetEdit::InsertRet(text(*mdc().tbCbteSaldos, "CbteDscr"),
                                                  [this](QObject* Sender, int RetID) { CargarRetencion(Sender, RetID); });
    if (OnAfterInsRet)
        OnAfterInsRet(this, -1);
    return result == mrOk;
}

// With no row to edit, neither handler is called. Otherwise the after handler runs on cancel too,
// as in InsRet.
bool TfrmRetenciones::EditRet()
{
    if (IsRetEmpty())
        return false;
    if (OnBeforeEditRet)
        OnBeforeEditRet(this);
    const int result = TdlgCbteRetEdit::EditRet(text(*mdc().tbCbteRet, "CBTE_ORG_DSCR"));
    if (OnAfterEditRet)
        OnAfterEditRet(this, -1);
    return result == mrOk;
}

void TfrmRetenciones::DelRet()
{
    if (IsRetEmpty())
        return;
    TFBClientDataSet& rows = *mdc().tbCbteRet;
    TFBClientDataSet& detail = *mdc().tbCbteRetDet;
    // Type and key are read before deleting, since afterwards the cursor no longer stands on this
    // row.
    const int type = integer(rows, "RET_TIPO_ID");
    const int grouped = integer(rows, "CBTE_RETENCION_ID");
    if (!DeleteRecordConfirm(rows, false, true))
        return;
    // Removes the deleted row's detail lines, which would otherwise be left without a parent. Each
    // Delete invalidates the match, so Locate runs again until none is left.
    if (detail.Active())
        while (detail.Locate(QStringLiteral("CBTE_RETENCION_ID"), grouped))
            detail.Delete();
    if (OnAfterDelRet)
        OnAfterDelRet(this, type);
}

// The mode is tested here because the action is enabled by ProvID alone, whatever the mode.
void TfrmRetenciones::ViewRetAuto()
{
    if (m_mode != ProviderMode)
        return;
    const QString caption = Format(QStringLiteral("[%s] %s"), {Entidad.Codigo, Entidad.RzSoc});
    if (IsRetEmpty())
        TdlgProvRetAsgn::ShowProvRet(0, ProvID, true, m_fecha, caption);
    else
        TdlgProvRetAsgn::ShowProvRet(3, ProvID, false, m_fecha, caption);
}

#include "moc_uFrameRetenciones.cpp"
