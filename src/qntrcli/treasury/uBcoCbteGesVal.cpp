/*
 * Records which values waiting in a bank account the bank accepted or rejected. Picking an account
 * ends in OnBancoChange, which loads its values into the voucher module's list; ticking one gives
 * it an action, notes its source voucher and recomputes the footer, and moving between rows shows
 * where the value came from. PostData asks its questions first, then drops the unticked rows,
 * marks the rejected ones and saves the remaining total. The m_loading flag keeps the dialog's own
 * changes to the list from being handled as the clerk's.
 */
#include "qntrcli/treasury/uBcoCbteGesVal.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uCbteDetPrcCpto.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/treasury/uValoresAnticipados.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QColor>
#include <QFormLayout>
#include <QKeySequence>
#include <QScopeGuard>

namespace BcoCbteGesValUnit {

constexpr int Rechazar = 0;
constexpr int Aceptar = 1;
constexpr int RejectedValue = 17;
constexpr int ReturnedChequesBox = 106;
constexpr int ActiveAccount = 1;

TField* fieldOf(TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

bool ticked(TClientDataSet& rows) { return fieldOf(rows, "SELEC")->AsString() == QLatin1String("S"); }

// Value types 2 and 3 are the ones sent to the returned-cheques box when rejected; other rejected
// types change state but get no box.
bool isCheque(TClientDataSet& rows)
{
    const int type = fieldOf(rows, "VAL_TIPO_ID")->AsInteger();
    return type == 2 || type == 3;
}

QString accionText(const TField& field)
{
    // A null action is not 0: a value not yet decided shows blank instead of "Rechazar".
    if (field.IsNull())
        return QString();
    return field.AsInteger() == Rechazar ? QStringLiteral("Rechazar") : QStringLiteral("Aceptar");
}

} // namespace BcoCbteGesValUnit

TdlgBcoCbteGesVal::TdlgBcoCbteGesVal(QWidget* owner)
    : TdlgBcoCbteCta(owner)
    , tbValCtaIngreso(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValCtaIngreso")))
    , tbCtasUsr(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasUsr")))
{
    using namespace BcoCbteGesValUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    tbValCtaIngreso->SetRemoteServer(&mdc.shcMDC());
    tbValCtaIngreso->SetProviderName(QStringLiteral("prValCtaIngreso"));
    tbValCtaIngreso->SetFetchOnDemand(false);
    tbValCtaIngreso->Params().CreateParam(ftInteger, QStringLiteral("VAL_ID"), TParamType::Input);
    tbCtasUsr->SetRemoteServer(&TCustomDM::Find<TMDL>()->shcMDL());
    tbCtasUsr->SetProviderName(QStringLiteral("prCtasUsr"));
    tbCtasUsr->SetFetchOnDemand(false);
    tbCtasUsr->Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
    dsValores = SourceOf(*this, QStringLiteral("dsValores"), mdc.tbFPValores);
    dsValCtaIngreso = SourceOf(*this, QStringLiteral("dsValCtaIngreso"), tbValCtaIngreso);
    dsCtasUsr = SourceOf(*this, QStringLiteral("dsCtasUsr"), tbCtasUsr);

    auto* panel = CreateComponent<QWidget>(QStringLiteral("pnlValores"), ClientArea());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* options = new QFormLayout;
    cbCtaChqsRech = CreateComponent<TLookupComboBox>(QStringLiteral("cbCtaChqsRech"), panel);
    cbCtaChqsRech->SetListSource(dsCtasUsr);
    cbCtaChqsRech->SetKeyFieldNames(QStringLiteral("CTA_ID"));
    cbCtaChqsRech->SetListFieldNames(QStringLiteral("CUENTA"));
    // Delete empties the choice, which is a valid answer: confirmValores then asks before cheques
    // are rejected without a box.
    cbCtaChqsRech->SetClearKey(Qt::Key_Delete);
    options->addRow(BuddyLabel(panel, QStringLiteral("Caja cheques rechazados :"), cbCtaChqsRech), cbCtaChqsRech);
    layout->addLayout(options);

    tvValores = CreateComponent<GridTableView>(QStringLiteral("tvValores"), panel);
    tvValores->SetDataSource(dsValores);
    QList<GridColumn> columns{CaptionedColumn("SELEC", "", true, true), CaptionedColumn("ACCION_ID", "Acción", true)};
    columns += CaptionedColumns({{"VAL_TIPO", "Tipo de valor"}, {"VAL_ESTADO", "Estado"}, {"NRO_CHQ", "Nº Cheque"},
                                 {"BANCO", "Banco"}, {"FEC_EMISION", "Fec. Emisión"}, {"FEC_CD", "Fec. Cobro"},
                                 {"FECHA", "Fecha"}, {"IMPORTE", "Importe"}});
    tvValores->SetColumns(columns);
    // A rejected value is drawn as a returned cheque.
    tvValores->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        // The null test comes first so that undecided values are not painted red as rejected.
        const TField* action = fieldOf(Row, "ACCION_ID");
        if (!action->IsNull() && action->AsInteger() == Rechazar)
            Style.textColor = QColor(Qt::red);
    });
    layout->addWidget(tvValores, 2);

    auto* accion = new QFormLayout;
    cbAccion = Bound<TDBComboBox>(*this, QStringLiteral("cbAccion"), panel, dsValores, "ACCION_ID");
    // The list order is not the stored code: "Aceptar" comes first but is saved as 1, "Rechazar"
    // as 0. The text handlers set in BeforeShow translate between them.
    cbAccion->addItems({QStringLiteral("Aceptar"), QStringLiteral("Rechazar")});
    accion->addRow(BuddyLabel(panel, QStringLiteral("Acción :"), cbAccion), cbAccion);
    layout->addLayout(accion);

    pcValor = CreateComponent<TPageControl>(QStringLiteral("pcValor"), panel);
    tsOrigen = new TTabSheet(pcValor, QStringLiteral("Origen"));
    auto* origen = new QFormLayout(tsOrigen);
    edOrigenCbte = CreateComponent<TTextEdit>(QStringLiteral("edOrigenCbte"), tsOrigen);
    edOrigenCbte->SetReadOnly(true);
    origen->addRow(QStringLiteral("Comprobante :"), edOrigenCbte);
    const struct
    {
        const char* field;
        const char* caption;
    } shown[] = {{"CBTE_NRO", "Número :"}, {"FEC_EMISION", "Fecha :"}, {"RZ_SOC", "Entidad :"}, {"IMPORTE", "Importe :"}};
    for (const auto& entry : shown) {
        auto* edit = Bound<TDBTextEdit>(*this, QStringLiteral("edOrigen%1").arg(QString::fromLatin1(entry.field)),
                                        tsOrigen, dsValCtaIngreso, entry.field);
        edit->SetReadOnly(true);
        // The captions hold accented letters in UTF-8, so fromLatin1, good enough for the plain
        // field names, would garble them.
        origen->addRow(QString::fromUtf8(entry.caption), edit);
    }
    layout->addWidget(pcValor, 1);
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, panel, 3);

    acValRefresh = ShortcutAction(*this, QStringLiteral("acValRefresh"), QStringLiteral("Releer vista de valores"),
                                  QKeySequence(Qt::Key_F5));
    acValRefresh->SetOnExecute([this](TAction&) { LoadValores(); });
    acValRefresh->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCta->CtaID() > 0); });
    acView = ShortcutAction(*this, QStringLiteral("acView"), QStringLiteral("Ver valor"),
                            QKeySequence(Qt::ALT | Qt::Key_Return));
    acView->SetOnExecute([](TAction&) {
        TClientDataSet& values = *MDC().tbFPValores;
        ShowValor(fieldOf(values, "VAL_ID")->AsInteger(), fieldOf(values, "VAL_TIPO_ID")->AsInteger());
    });
    acView->SetOnUpdate([](TAction& Sender) {
        TClientDataSet& values = *MDC().tbFPValores;
        Sender.SetEnabled(values.Active() && !values.IsEmpty());
    });
    WireGridMouse(*tvValores, [this] { acView->Execute(); });
}

void TdlgBcoCbteGesVal::FormCreate()
{
    TdlgBcoCbteCta::FormCreate();
    // The values to accept or reject are the work: in a dialog of its least
    // height the list showed one of them.
    FillWorkAreaWithRows();
    // Raised after the base has taken the bank as the entity, so the values are loaded with the
    // bank already in the voucher.
    OnBancoChange = [this](TfrmPicker&, bool Found) {
        if (Found)
            LoadValores();
    };
    dsValores->OnDataChange = [this](TDataSource&, TField* Field) { valoresChange(Field); };
}

// Prepares an empty list, the text handlers of ACCION_ID and the user's returned-cheques boxes.
// The handlers are set after the base's BeforeShow and stay until AfterShow removes them.
void TdlgBcoCbteGesVal::BeforeShow()
{
    using namespace BcoCbteGesValUnit;
    closeOrigen();
    // A fresh voucher starts with no account, so with no values: those of
    // the one just saved would count as changes to discard.
    MDC().ReopenEmpty(*MDC().tbFPValores);
    TdlgBcoCbteCta::BeforeShow();
    TField* action = fieldOf(*MDC().tbFPValores, "ACCION_ID");
    action->OnGetText = [](TField& Sender, QString& Text, bool) { Text = accionText(Sender); };
    action->OnSetText = [](TField& Sender, const QString& Text) {
        // Text starting with R in either case becomes 0, anything else 1: "rechazar" gives 0,
        // while "Aceptar" and an empty text give 1.
        Sender.SetAsInteger(Text.trimmed().startsWith(u'R', Qt::CaseInsensitive) ? Rechazar : Aceptar);
    };
    tbCtasUsr->Close();
    tbCtasUsr->ClearConditions();
    // The conditions and the order are cleared and set again at each showing, so they do not pile
    // up. The boxes offered are active accounts of type 106 that belong to the session's user.
    tbCtasUsr->AddCondition(QStringLiteral("VW_CTAS.CTA_TIPO_ID"), ReturnedChequesBox, coEqual, true);
    tbCtasUsr->AddCondition(QStringLiteral("VW_CTAS.CTA_EST_ID"), ActiveAccount, coEqual, true);
    tbCtasUsr->ClearOrderBy();
    tbCtasUsr->AddOrderBy(QStringLiteral("VW_CTAS.DEFECTO"), true);
    tbCtasUsr->AddOrderBy(QStringLiteral("PC_USR_CTA.PC_USR_CTA_ID"), true);
    tbCtasUsr->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(::UserSession().UsrID);
    tbCtasUsr->Open();
    tbCtasUsr->First();
    // The first box in the order above is proposed; with no box the choice is null, the same as
    // when the clerk clears it.
    cbCtaChqsRech->SetEditValue(tbCtasUsr->IsEmpty() ? Variant() : fieldOf(*tbCtasUsr, "CTA_ID")->Value());
}

// The ACCION_ID field belongs to the voucher module, whose list of values other vouchers use too,
// so the handlers are taken off it here. They would otherwise go on turning its numbers into this
// dialog's words.
void TdlgBcoCbteGesVal::AfterShow()
{
    closeOrigen();
    tbCtasUsr->Close();
    TField* action = BcoCbteGesValUnit::fieldOf(*MDC().tbFPValores, "ACCION_ID");
    action->OnGetText = nullptr;
    action->OnSetText = nullptr;
    TdlgBcoCbteCta::AfterShow();
}

// Reads the account's values as of the issue date and puts the footer back to zero. Without an
// account it does nothing, so it can be called from both the refresh key and the bank's change.
void TdlgBcoCbteGesVal::LoadValores()
{
    if (frmCta->CtaID() <= 0)
        return;
    const auto busy = NewCursorSnapshot();
    TMDC& mdc = MDC();
    // Loading moves through rows and writes fields; without the flag each step could open an
    // origin or recompute the footer.
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    closeOrigen();
    mdc.LoadFPValoresFromCta(PrcID, frmCta->CtaID(), DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime(),
                             false, true);
    mdc.tbFPValores->First();
    mdc.SetCbtePieTotal(Currency());
    // Called by hand because the row changes of the load were ignored, so the first value's origin
    // would otherwise not appear.
    openOrigen();
}

// Adds the ticked rows from a cloned cursor, which leaves the grid's row where it is, and takes
// the current row from the list itself. The clone sees posted data, not the edit in progress. With
// 100 and 250 ticked and the 250 row just unticked but not posted, the clone gives 100, the
// current row adds nothing, and the result is 100 instead of 350.
Currency TdlgBcoCbteGesVal::TotalSeleccionado() const
{
    using namespace BcoCbteGesValUnit;
    TFBClientDataSet& values = *MDC().tbFPValores;
    Currency total;
    if (!values.Active() || values.IsEmpty())
        return total;
    // The current row's key, used to leave that row out of the clone's sum so it is not counted
    // twice.
    const int current = fieldOf(values, "VAL_ID")->AsInteger();
    TClientDataSet cursor;
    cursor.CloneCursor(&values, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        if (fieldOf(cursor, "VAL_ID")->AsInteger() != current && ticked(cursor))
            total += fieldOf(cursor, "IMPORTE")->AsCurrency();
    if (ticked(values))
        total += fieldOf(values, "IMPORTE")->AsCurrency();
    return total;
}

// A change without a field means another row or a reloaded list, so the origin is refreshed. Of
// the single fields only SELEC matters here, because it alone alters the total.
void TdlgBcoCbteGesVal::valoresChange(TField* Field)
{
    if (m_loading)
        return;
    if (!Field) {
        openOrigen();
        return;
    }
    if (Field->FieldName() == QLatin1String("SELEC"))
        selecChange();
}

// Completes a row when its tick changes. The row is still being edited, so the writes below go
// into the same edit, and the total must come from TotalSeleccionado, which knows about that edit.
void TdlgBcoCbteGesVal::selecChange()
{
    using namespace BcoCbteGesValUnit;
    TFBClientDataSet& values = *MDC().tbFPValores;
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    if (ticked(values)) {
        TField* action = fieldOf(values, "ACCION_ID");
        // Ticking sets the action to accept when it is null or 0, so a rejection is chosen after
        // the tick. It also ensures that a ticked row has an action, which confirmValores and
        // applyAcciones rely on when they compare it with 0.
        if (action->IsNull() || action->AsInteger() < Aceptar)
            action->SetAsInteger(Aceptar);
    }
    // Relies on openOrigen having the current row's origin open: the value keeps the ID of the
    // voucher it came in with. If no origin was found, CBTE_ID stays as it is.
    if (tbValCtaIngreso->Active() && !tbValCtaIngreso->IsEmpty())
        fieldOf(values, "CBTE_ID")->SetValue(fieldOf(*tbValCtaIngreso, "CBTE_ID")->Value());
    MDC().SetCbtePieTotal(TotalSeleccionado());
}

// Shows the voucher that brought the current value in. An empty or closed list, or a key below 1,
// clears the page instead.
void TdlgBcoCbteGesVal::openOrigen()
{
    using namespace BcoCbteGesValUnit;
    TFBClientDataSet& values = *MDC().tbFPValores;
    const int valId = values.Active() && !values.IsEmpty() ? fieldOf(values, "VAL_ID")->AsInteger() : 0;
    if (valId < 1) {
        closeOrigen();
        return;
    }
    // Several change events can arrive for one row; the value already shown is not queried again.
    if (valId == m_origenValId && tbValCtaIngreso->Active())
        return;
    tbValCtaIngreso->Close();
    tbValCtaIngreso->Params().ParamByName(QStringLiteral("VAL_ID")).SetAsInteger(valId);
    tbValCtaIngreso->Open();
    m_origenValId = valId;
    QString text;
    if (!tbValCtaIngreso->IsEmpty()) {
        const QString dscr = fieldOf(*tbValCtaIngreso, "CBTE_DSCR")->AsString();
        // Class 1 shows the description alone; other classes are added after a dash.
        text = fieldOf(*tbValCtaIngreso, "CBTECLASIF_ID")->AsInteger() == 1
                   ? dscr
                   : QStringLiteral("%1 - %2").arg(dscr, fieldOf(*tbValCtaIngreso, "CBTE_CLASIF")->AsString());
    }
    edOrigenCbte->setText(text);
}

// The remembered key goes back to 0 with the data, so that the next openOrigen queries even for
// the same value.
void TdlgBcoCbteGesVal::closeOrigen()
{
    tbValCtaIngreso->Close();
    m_origenValId = 0;
    edOrigenCbte->clear();
}

// Gathers what has to be asked in one pass over the ticked rows and changes nothing itself. No
// ticked row at all is an error, not a question.
bool TdlgBcoCbteGesVal::confirmValores()
{
    using namespace BcoCbteGesValUnit;
    TFBClientDataSet& values = *MDC().tbFPValores;
    const TDateTime emision = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    QStringList lines;
    bool anyTicked = false;
    bool chequesToReject = false;
    const auto keep = values.GetBookmark();
    // Puts the clerk back on the same row on each way out, the error included; in an empty list
    // the bookmark is no longer valid and is left alone.
    const auto back = qScopeGuard([&values, &keep] {
        if (values.BookmarkValid(keep))
            values.GotoBookmark(keep);
    });
    for (values.First(); !values.Eof(); values.Next()) {
        if (!ticked(values))
            continue;
        anyTicked = true;
        // Strictly later than the issue date: a value dated the same day is not listed.
        if (fieldOf(values, "FECHA")->AsDateTime() > emision)
            lines.append(ValorAnticipadoLine(values, QStringLiteral("FECHA"), QStringLiteral("NRO_CHQ")));
        if (isCheque(values) && fieldOf(values, "ACCION_ID")->AsInteger() == Rechazar)
            chequesToReject = true;
    }
    if (!anyTicked)
        RaiseCliError(QStringLiteral("No se ha seleccionado ningún valor para procesar"));
    const Variant box = cbCtaChqsRech->EditValue();
    // The question is asked only when a cheque is rejected and no box is chosen. A null key and
    // one below 1 both count as no box, as in applyAcciones.
    if (chequesToReject && (box.isEmptyOrNull() || box.toInt() < 1)
        && AskWarning(QStringLiteral("ADVERTENCIA!!!\r\nHa seleccionado cheques a rechazar y no ha elegido una caja de "
                                     "cheques rechazados.\r\nEstos valores reingresarán en la cuenta caja origen.\r\r\n"
                                     "¿Continúa?"))
               != mrYes)
        return false;
    return ConfirmValoresAnticipados(lines);
}

// Leaves in the list just what is to be saved, so it must run after the clerk's last answer: the
// unticked rows cannot be brought back by declining. Accepted values pass through unchanged.
void TdlgBcoCbteGesVal::applyAcciones()
{
    using namespace BcoCbteGesValUnit;
    TFBClientDataSet& values = *MDC().tbFPValores;
    const Variant box = cbCtaChqsRech->EditValue();
    // -1 tells that no box was chosen; it is written to rejected cheques only.
    const int returned = box.isEmptyOrNull() || box.toInt() < 1 ? -1 : box.toInt();
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    values.First();
    while (!values.Eof()) {
        if (!ticked(values)) {
            // After a delete the cursor already stands on the following row; calling Next here too
            // would skip one.
            values.Delete();
            continue;
        }
        if (fieldOf(values, "ACCION_ID")->AsInteger() == Rechazar) {
            values.Edit();
            fieldOf(values, "VAL_EST_ID")->SetAsInteger(RejectedValue);
            if (isCheque(values))
                fieldOf(values, "CTA_CHQ_RECH_ID")->SetAsInteger(returned);
            values.Post();
        }
        values.Next();
    }
}

// Runs from harmless to final: post the row in progress, check the date, ask, then apply the
// actions and total what is left. Abort leaves without an error message, and up to applyAcciones
// the list still has its unticked rows.
void TdlgBcoCbteGesVal::PostData()
{
    TFBClientDataSet& cbte = *DataSet();
    TFBClientDataSet& values = *MDC().tbFPValores;
    // A tick or action still in the edit buffer is posted first, because the loops that follow
    // move off the row.
    if (values.IsEditing())
        values.Post();
    TField* emision = cbte.FieldByName(QStringLiteral("FEC_EMISION"));
    if (emision->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de emisión del comprobante."));
    if (AskWarning(QStringLiteral("Los valores seleccionados afectarán al saldo del banco con fecha = %1.\r\r\n"
                                  "¿Desea continuar?")
                       .arg(DateToStr(emision->AsDateTime())))
        != mrYes)
        Abort();
    if (!confirmValores())
        Abort();
    applyAcciones();
    if (!cbte.IsEditing())
        cbte.Edit();
    // Taken after applyAcciones, when the unticked values no longer are in the list.
    const Currency total = GetFPValoresTotal();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    SetCbteDetPrcCpto(MDC(), PrcID, total);
    MDC().SetCbtePieTotal(total);
    TdlgBcoCbteCta::PostData();
}

// Loaded values count as work in progress even when none is ticked, and so does a list emptied by
// deletions, whose change count is above zero.
bool TdlgBcoCbteGesVal::IsDataModified()
{
    TFBClientDataSet& values = *MDC().tbFPValores;
    return TdlgBcoCbteCta::IsDataModified()
           || (values.Active() && (!values.IsEmpty() || values.ChangeCount() > 0));
}

#include "moc_uBcoCbteGesVal.cpp"
