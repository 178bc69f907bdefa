/*
 * Edits the payments of a provider's liquidation and saves them as a draft or as final. The state
 * chosen in the header dataset steers the rest: it decides whether amounts can be typed, whether a
 * commission is worked out, what PostData demands and which route ApplyData takes. The header and
 * the rows live in datasets of the shared MDC module, so BeforeShow opens and prepares them and
 * AfterShow must undo that. PostData settles the rows before ApplyData sends them.
 */
#include "qntrcli/purchases/uProvCbteLiqEdit.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/FieldText.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/purchases/uProvLiqComision.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>

namespace ProvCbteLiqEditUnit {

// InitForm lists these two states as literals, so a change here has to be made there as well.
constexpr int Draft = 11;
constexpr int Final = 12;

TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

Currency amount(const TClientDataSet& DataSet, const char* Name)
{
    // A missing or null field counts as zero, which lets sums and comparisons below go without
    // null tests.
    const TField* f = DataSet.FindField(QLatin1String(Name));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

TFBClientDataSet& rows() { return *MDC().tbCbteLiquidacion; }

// Each row through Change, the cursor back where it was.
void forEachRow(TClientDataSet& List, const std::function<void(TClientDataSet&)>& Change)
{
    const TBookmark place = List.GetBookmark();
    List.DisableControls();
    // Runs on a normal end and also when Change throws, so the controls are never left disabled.
    // The cursor is put back before they are enabled, which keeps the grid from following the
    // walk. The bookmark is tested again because its row may no longer be there.
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && List.BookmarkValid(place))
            List.GotoBookmark(place);
        List.EnableControls();
    });
    // Change must leave the cursor on the row it was given, since Next continues from there.
    for (List.First(); !List.Eof(); List.Next())
        Change(List);
}

const char* const Info =
    "Una liquidación guardada como Borrador puede volver a editarse para corregir y agregar pagos; sus pagos quedan "
    "pendientes de confirmación.\r\nUna vez guardada como Definitiva los pagos se hacen efectivos y el proceso no "
    "puede revertirse.";

} // namespace ProvCbteLiqEditUnit

TdlgProvCbteLiqEdit::TdlgProvCbteLiqEdit(QWidget* owner)
    : TLiqEditHeaderDialog(owner)
    , pcCbteDet(CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea()))
    , tvCbteDet(CreateComponent<GridTableView>(QStringLiteral("tvCbteDet")))
    , tvCbtePie(CreateComponent<GridTableView>(QStringLiteral("tvCbtePie")))
    , meInfo(CreateComponent<TMemo>(QStringLiteral("meInfo")))
    , edComision(CreateComponent<TTextEdit>(QStringLiteral("edComision")))
    , btnComision(CreateComponent<TButton>(QStringLiteral("btnComision")))
    , acComision(CreateAction(QStringLiteral("acComision"), QStringLiteral("Modificar Comisión")))
{
    using namespace ProvCbteLiqEditUnit;
    using BoundControls::BuddyLabel;
    using LiqDialogParts::Column;
    edComision->SetReadOnly(true);

    QWidget* header = NewHeaderPanel(QStringLiteral("Convenio :"), QStringLiteral("Dom.:"), QStringLiteral("Fecha :"));

    auto* detail = new TTabSheet(pcCbteDet, QStringLiteral("Detalle de Liquidación"));
    detail->setObjectName(QStringLiteral("tsDetalle"));
    auto* detailLayout = new QVBoxLayout(detail);
    auto* title = new TLabel(QStringLiteral("Comprobantes a pagar"), detail);
    detailLayout->addWidget(title);
    tvCbteDet->setParent(detail);
    detailLayout->addWidget(tvCbteDet, 1);
    tvCbteDet->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("dsCbteLiquidacion"), &rows()));
    GridColumn toPay = Column("MONTO_IMPUT", QStringLiteral("A Pagar"), true, TcxSummaryKind::skSum);
    // The amounts freeze once the liquidation is to be made final.
    toPay.editable = true;
    // Asked again whenever the grid checks a row, so a new state takes effect without rebuilding
    // the columns.
    toPay.editableOnRow = [this] { return chosenState() != Final; };
    tvCbteDet->SetColumns({
        Column("CBTE_CANCEL_ID", QStringLiteral("CID"), true, TcxSummaryKind::skCount),
        Column("CbteDscr", QStringLiteral("Comprobante")),
        Column("FEC_VENC", QStringLiteral("Vencimiento")),
        Column("CBTE_ESTADO", QStringLiteral("Estado")),
        Column("IMPORTE", QStringLiteral("Total"), true, TcxSummaryKind::skSum),
        Column("SALDO_CBTE", QStringLiteral("Saldo")),
        toPay,
    });
    tvCbteDet->SetFooterVisible(true);
    tvCbteDet->SetMultiSelect(true);
    LiqDialogParts::SetImputStyle(*tvCbteDet);
    // The dataset is fetched at the time of the click, not when the dialog is built, and an empty
    // or closed list opens nothing.
    WireGridMouse(*tvCbteDet, [] {
        TClientDataSet& list = rows();
        if (list.Active() && !list.IsEmpty())
            ShowCbte(field(list, "CBTE_CANCEL_ID")->AsInteger(), field(list, "BZO_ID")->AsInteger(),
                     field(list, "CBTETIPO_ID")->AsInteger(), -1);
    });

    auto* totals = new TTabSheet(pcCbteDet, QStringLiteral("Totales"));
    totals->setObjectName(QStringLiteral("tsTotales"));
    auto* totalsLayout = new QHBoxLayout(totals);
    meInfo->setParent(totals);
    meInfo->setReadOnly(true);
    tvCbtePie->setParent(totals);
    tvCbtePie->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie));
    tvCbtePie->SetColumns({Column("TEXTO", QStringLiteral("Concepto")), Column("IMPORTE", QStringLiteral("Importe"))});
    auto* commission = new QWidget(totals);
    auto* commissionLayout = new QGridLayout(commission);
    edComision->setParent(commission);
    btnComision->setParent(commission);
    btnComision->SetAction(acComision);
    commissionLayout->addWidget(BuddyLabel(commission, QStringLiteral("Comisión :"), edComision), 0, 0);
    commissionLayout->addWidget(edComision, 0, 1);
    commissionLayout->addWidget(btnComision, 1, 1);
    commissionLayout->setRowStretch(2, 1);
    totalsLayout->addWidget(meInfo, 1);
    totalsLayout->addWidget(tvCbtePie, 1);
    totalsLayout->addWidget(commission);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(header);
    layout->addWidget(pcCbteDet, 1);
    resize(1000, 640);

    acComision->SetOnExecute([this](TAction&) { acComisionExecute(); });
    // Only a final liquidation carries a commission; for a draft it is held at zero, so there is
    // nothing to modify.
    acComision->SetOnUpdate([this](TAction& action) { action.SetEnabled(chosenState() == Final); });
    QObject::connect(cbCbteEst, &QComboBox::activated, this, [this] { cbCbteEstPropertiesEditValueChanged(); });
}

// The voucher's id travels as the third parameter, the one SetParams reads at index 2.
int TdlgProvCbteLiqEdit::EditCbte(int CbteID) { return Execute<TdlgProvCbteLiqEdit>({int(dmEdit), 1, CbteID}); }

void TdlgProvCbteLiqEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Carga de pagos a proveedor"));
    SetDataSet(MDC().tbCbte);
    pcCbteDet->setCurrentIndex(0);
    SetTabCaptionNumbers(pcCbteDet, 0);
    meInfo->setPlainText(QString::fromUtf8(ProvCbteLiqEditUnit::Info));
}

void TdlgProvCbteLiqEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Without an id the value is -1, and BeforeShow then stops unless a liquidation with that id
    // is found.
    CbteID = GetParam(Params, 2, -1).toInt();
}

void TdlgProvCbteLiqEdit::InitForm()
{
    tbCbteEstados->Close();
    // Conditions from an earlier opening are dropped first; otherwise they would add up with the
    // new one. The state list is thus limited to draft and final.
    tbCbteEstados->ClearConditions();
    tbCbteEstados->AddCondition(QStringLiteral("CBTE_EST_ID"), Variant::arrayOf({11, 12}), coInList, false);
    tbCbteEstados->Open();
    TDataBaseDialog::InitForm();
}

void TdlgProvCbteLiqEdit::BeforeShow()
{
    using namespace ProvCbteLiqEditUnit;
    TFBClientDataSet& header = *MDC().tbCbte;
    // The dataset is closed before its parameter changes because the query is run on opening; the
    // shared module may still hold another voucher.
    header.Close();
    header.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    header.Open();
    if (header.IsEmpty())
        RaiseCliError(QStringLiteral("No se encontró la liquidación %1.").arg(CbteID));
    TDataBaseDialog::BeforeShow();
    cbCbteEst->RefreshList();
    edFecEmision->setText(field(header, "FEC_EMISION")->AsString());
    TFBClientDataSet& list = rows();
    list.Close();
    // The list is shared, so a filter left on it could hide rows of this liquidation.
    list.SetFilter(QString());
    list.SetFiltered(false);
    list.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    list.Open();
    list.SetIndexFieldNames(QStringLiteral("FEC_EMISION"));
    // An amount typed below 0 is 0 at once.
    field(list, "MONTO_IMPUT")->OnChange = [](TField& Sender) {
        if (!Sender.IsNull() && Sender.AsCurrency() < Currency())
            Sender.SetAsCurrency(Currency());
    };
    OpenCbteDatos(CbteID);
    // The header must be in edit state for the payment date written below and for the state the
    // user will choose.
    if (!header.IsEditing())
        header.Edit();
    edFecPagos->setText(DateToStr(::UserSession().GetWorkDate()));
    // The work date is proposed in both the box and the field. What the user types later reaches
    // the field in PostData, and only for a final state.
    field(header, "FEC_PAGOS")->SetAsDateTime(::UserSession().GetWorkDate());
    setComision(Currency());
}

void TdlgProvCbteLiqEdit::AfterShow()
{
    TFBClientDataSet& list = ProvCbteLiqEditUnit::rows();
    // The handler sits on a field of the shared module and would go on acting for other users of
    // the list. It is removed while the dataset is still open, before the filter and index are
    // reset and the datasets closed.
    if (list.Active())
        ProvCbteLiqEditUnit::field(list, "MONTO_IMPUT")->OnChange = nullptr;
    list.SetFilter(QString());
    list.SetFiltered(false);
    list.SetIndexFieldNames(QString());
    list.Close();
    MDC().tbCbte->Close();
    tbCbteDatos->Close();
    tbCbteEstados->Close();
    TDataBaseDialog::AfterShow();
}

bool TdlgProvCbteLiqEdit::IsDataModified()
{
    // Amounts are typed into the rows and not into the header, so changed rows have to be counted
    // separately.
    return TDataBaseDialog::IsDataModified() || (ProvCbteLiqEditUnit::rows().Active() && ProvCbteLiqEditUnit::rows().ChangeCount() > 0);
}

int TdlgProvCbteLiqEdit::chosenState() const
{
    // A closed header or a null state gives 0, which is neither draft nor final; PostData refuses
    // to save with it.
    const TFBClientDataSet& header = *MDC().tbCbte;
    if (!header.Active())
        return 0;
    const TField* state = header.FieldByName(QStringLiteral("CBTE_EST_ID"));
    return state->IsNull() ? 0 : state->AsInteger();
}

TDateTime TdlgProvCbteLiqEdit::FecPagos() const
{
    const TDateTime date = TypedDate(edFecPagos->text());
    // Today stands in when the box yields no positive date.
    return date.value() > 0 ? date : TDateTime::today();
}

Currency TdlgProvCbteLiqEdit::GetTotalImput()
{
    Currency total;
    TClientDataSet& list = ProvCbteLiqEditUnit::rows();
    if (!list.Active())
        return total;
    // An amount still being typed is not yet part of the row; posting it first brings it into the
    // total.
    if (list.State() == dsEdit || list.State() == dsInsert)
        list.Post();
    // The clone shares the rows but has its own cursor, so summing does not move the grid's
    // current row.
    TClientDataSet clone;
    clone.CloneCursor(&list, true);
    for (clone.First(); !clone.Eof(); clone.Next())
        total += ProvCbteLiqEditUnit::amount(clone, "MONTO_IMPUT");
    return total;
}

void TdlgProvCbteLiqEdit::setComision(Currency Comision)
{
    // A negative commission is kept as zero: -5 is stored as 0 and shown as "0.00". The shown text
    // always comes from the stored value, so both stay equal.
    m_comision = Comision < Currency() ? Currency() : Comision;
    edComision->setText(FormatCurr(QStringLiteral("#,##0.00"), m_comision));
}

void TdlgProvCbteLiqEdit::CalcComision()
{
    using namespace ProvCbteLiqEditUnit;
    // The commission is the agreement's PORC_DTO_RGO applied by CalcComisionImporte to the total
    // of the amounts to pay. Without an agreement it is zero.
    TMDO& mdo = RequireModule<TMDO>();
    mdo.OpenConvenios(ProvCbteLiqEditUnit::field(*MDC().tbCbte, "CONV_PROV_ID")->AsInteger());
    // Closes the agreements also when the calculation throws; they have to stay open until the
    // percentage has been read on the last line.
    const auto close = qScopeGuard([&mdo] { mdo.CloseConvenios(); });
    TClientDataSet& agreement = *mdo.tbConvenios;
    const bool found = agreement.Active() && !agreement.IsEmpty();
    const TField* article = found ? agreement.FindField(QStringLiteral("ART_ID")) : nullptr;
    // The -1 marks an agreement that is missing or has no article; acComisionExecute then does
    // nothing.
    ComisionArtID = article && !article->IsNull() ? article->AsInteger() : -1;
    setComision(found ? CalcComisionImporte(GetTotalImput(), amount(agreement, "PORC_DTO_RGO")) : Currency());
}

void TdlgProvCbteLiqEdit::cbCbteEstPropertiesEditValueChanged()
{
    if (!MDC().tbCbte->Active())
        return;
    // The grid's editor reads the state for each row.
    tvCbteDet->viewport()->update();
    // Choosing the final state works the commission out again, replacing one set by hand, and
    // takes the focus away from the grid. Going back to another state undoes both: the grid can
    // take focus and the commission returns to zero.
    if (chosenState() == ProvCbteLiqEditUnit::Final) {
        tvCbteDet->setFocusPolicy(Qt::NoFocus);
        CalcComision();
    } else {
        tvCbteDet->setFocusPolicy(Qt::StrongFocus);
        setComision(Currency());
    }
}

void TdlgProvCbteLiqEdit::acComisionExecute()
{
    if (ComisionArtID <= 0)
        return;
    Variant result;
    // The dialog receives the agreement and the current total. If it closes with something other
    // than mrOk, the commission stays as it was.
    if (ExecuteWithResult<TdlgProvLiqComision>(
            {ProvCbteLiqEditUnit::field(*MDC().tbCbte, "CONV_PROV_ID")->AsInteger(), Variant(GetTotalImput())}, result)
        != mrOk)
        return;
    // A result that is not an array, is empty or does not start with a number sets the commission
    // to zero.
    setComision(result.isArray() && result.count() > 0 && result[0].isNumeric() ? result[0].toCurrency() : Currency());
}

void TdlgProvCbteLiqEdit::ClearNegativos()
{
    TClientDataSet& list = ProvCbteLiqEditUnit::rows();
    // The filter is lifted so that negative amounts in hidden rows are reached too, and it stays
    // lifted for the rest of the save.
    list.SetFilter(QString());
    list.SetFiltered(false);
    ProvCbteLiqEditUnit::forEachRow(list, [](TClientDataSet& Row) {
        // The OnChange handler catches amounts as they change; this pass also covers negatives
        // that were already in the rows when they were loaded. Null amounts count as zero and are
        // left null.
        if (ProvCbteLiqEditUnit::amount(Row, "MONTO_IMPUT") < Currency()) {
            Row.Edit();
            ProvCbteLiqEditUnit::field(Row, "MONTO_IMPUT")->SetAsCurrency(Currency());
            Row.Post();
        }
    });
}

void TdlgProvCbteLiqEdit::ConfirmarPagos()
{
    const int user = ::UserSession().UsrID;
    ProvCbteLiqEditUnit::forEachRow(ProvCbteLiqEditUnit::rows(), [user](TClientDataSet& Row) {
        // Rows with nothing to pay are skipped, so they are neither confirmed nor signed with the
        // user. An amount of 0.01 is enough to confirm a row.
        if (ProvCbteLiqEditUnit::amount(Row, "MONTO_IMPUT") > Currency()) {
            Row.Edit();
            ProvCbteLiqEditUnit::field(Row, "CONFIRMADO")->SetAsString(QStringLiteral("S"));
            ProvCbteLiqEditUnit::field(Row, "USR_ID")->SetAsInteger(user);
            Row.Post();
        }
    });
}

void TdlgProvCbteLiqEdit::PostData()
{
    using namespace ProvCbteLiqEditUnit;
    TClientDataSet& list = rows();
    // The row being edited is posted first, so that its amount counts in ChangeCount and in the
    // passes over the list.
    if (list.State() == dsEdit || list.State() == dsInsert)
        list.Post();
    const int state = chosenState();
    if (state <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar el Estado en el que se guardará la liquidación."));
    // A draft without changed rows is refused, while a final save may pass without changes, since
    // confirming stored amounts is work in itself. The count is taken before ClearNegativos, whose
    // corrections would raise it.
    if (state == Draft && list.ChangeCount() == 0)
        RaiseCliError(QStringLiteral("Debe realizar la imputación de al menos un comprobante para poder Aceptar la "
                                     "liquidación"));
    ClearNegativos();
    if (AskConfirm(QStringLiteral("El Comprobante de Liquidación se guardará como: %1").arg(cbCbteEst->currentText()))
        != mrYes)
        Abort();
    if (state == Final) {
        TFBClientDataSet& header = *MDC().tbCbte;
        if (!header.IsEditing())
            header.Edit();
        TDateTime typed;
        // The date is checked before ConfirmarPagos, so an unreadable one is refused while no row
        // has been confirmed yet. A draft skips this, as its payments have no effective date.
        if (!TryTypedTextToDate(edFecPagos->text(), typed))
            RaiseCliError(QStringLiteral("Debe ingresar la Fecha en la que impactarán los pagos."));
        field(header, "FEC_PAGOS")->SetAsDateTime(typed);
        ConfirmarPagos();
    }
    TDataBaseDialog::PostData();
}

void TdlgProvCbteLiqEdit::ApplyData(bool& Handled)
{
    using namespace ProvCbteLiqEditUnit;
    // Tells the caller that the data is applied here, whichever branch runs.
    Handled = true;
    const auto busy = NewCursorSnapshot();
    try {
        if (chosenState() == Final) {
            // The final save hands the state, the payment date, the commission and the rows to the
            // service in a single call. The header's own changes are not applied from here.
            GetCbteService().UpdateCbteLiquidacion(CbteID, Final, FecPagos(), GetImpComision(), rows().Data());
        } else {
            // Only the rows: the header stays as stored.
            Variant owner;
            MDC().ApplyUpdatesMulti({&rows()}, owner);
        }
    } catch (...) {
        // After a failure the header is put back in edit state so the user can correct and try
        // again in the open dialog. The exception is then passed on unchanged, so the caller still
        // learns that the save failed.
        TFBClientDataSet& header = *MDC().tbCbte;
        if (header.Active() && !header.IsEditing())
            header.Edit();
        throw;
    }
}

#include "moc_uProvCbteLiqEdit.cpp"
