/*
 * Correction of the header of a saved voucher: the voucher's id arrives in SetParams, InitForm
 * opens the row to edit and the read-only views by that id, and PostData and ApplyData judge and
 * send the row. The edited row is MDC().tbCbteEditar, held by the data module, while tbCbte and
 * the other datasets of the dialog show the voucher as stored. The definition loaded from the
 * edited row gives the caption, the letters list and the periods check, so that row opens first.
 * Cancellations and journal entries are fetched when their page is shown.
 */
#include "qntrcli/vouchers/uCustomCbteEdit.h"

#include "common/CliError.h"
#include "common/FieldTypes.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteDateChecks.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCustomCbteView.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace CustomCbteEditUnit {

// State ids that CheckEstado refuses. Since 0 is one of them, a missing state must not be read
// with the default of 0.
constexpr int AnnulledState = 0;
constexpr int RejectedState = 9;
const QString ResumenBreak = QStringLiteral("\r\r\n");
// Sets the minimum height of the footer grid: with rows of 30 pixels and a frame of 1, 5 * 30 + 2
// * 1 = 152 pixels.
constexpr int FooterRowsShown = 5;

// A field that is absent and one that is null both give Default, so callers for whom 0 has a
// meaning must pass another value.
int integer(const TClientDataSet& DataSet, const char* Name, int Default = 0)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsInteger() : Default;
}

QString text(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsString() : QString();
}

// Closing first lets the open fetch the rows of the new key, so the same call serves the first
// load and each refresh.
void reopenByKey(TFBClientDataSet& DataSet, int CbteId)
{
    DataSet.Close();
    DataSet.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteId);
    DataSet.Open();
}

// The header's and the footer's fields come with each packet: their amounts
// are shown with thousands and two decimals once they are read.
void reopenWithAmounts(TFBClientDataSet& DataSet, int CbteId)
{
    // The controls read the row once its amounts have their format.
    DataSet.DisableControls();
    // Runs on leaving the function, also when the open throws; without it a failed open would
    // leave the controls of this dataset disabled.
    const auto enable = qScopeGuard([&DataSet] { DataSet.EnableControls(); });
    reopenByKey(DataSet, CbteId);
    CbteViewFields::formatAmounts(DataSet);
}

} // namespace CustomCbteEditUnit

TdlgCustomCbteEdit::TdlgCustomCbteEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbCbte(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbte")))
    , tbCbteDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDet")))
    , tbCbteDatos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDatos")))
    , tbCbtePie(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtePie")))
    , tbCbteCancel(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCancel")))
    , tbCbteAsi(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteAsi")))
{
    // Each list is tied to its provider with CBTE_ID as its key, the parameter that reopenByKey
    // fills by name. Nothing is opened yet, as the voucher's id comes later with SetParams.
    BindCbteList(*tbCbte, "prCbte", {"CBTE_ID"});
    BindCbteList(*tbCbteDet, "prCbteDet", {"CBTE_ID"});
    BindCbteList(*tbCbteDatos, "prCbteDatos", {"CBTE_ID"});
    DeclareCbteDatos(*tbCbteDatos);
    BindCbteList(*tbCbtePie, "prCbtePie", {"CBTE_ID"});
    // Each row's own amount: a perception typed by hand has it only as its tax.
    CbteViewFields::addFooterFields(*tbCbtePie, {});
    BindCbteList(*tbCbteCancel, "prCbteCancel", {"CBTE_ID"});
    BindCbteList(*tbCbteAsi, "prCbteAsi", {"CBTE_ID"});
}

// Defined here and not in the header, where TCbteDef is only declared: unique_ptr needs the
// complete type to delete it.
TdlgCustomCbteEdit::~TdlgCustomCbteEdit() = default;

void TdlgCustomCbteEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    // The row being corrected belongs to the data module and outlives the dialog, which is why
    // AfterShow closes it.
    SetDataSet(MDC().tbCbteEditar);

    // A vertical layout already on the client area is reused, because a Qt widget holds one layout
    // at a time.
    auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout());
    if (!layout)
        layout = new QVBoxLayout(ClientArea());
    pcCbtePie = CreateComponent<TPageControl>(QStringLiteral("pcCbtePie"), ClientArea());
    const auto page = [this](const char* Name, const char* Caption) {
        auto* sheet = new TTabSheet(pcCbtePie, QString::fromUtf8(Caption));
        sheet->setObjectName(QString::fromLatin1(Name));
        return sheet;
    };
    tsTotales = page("tsTotales", "Totales");
    auto* totals = new QHBoxLayout(tsTotales);
    // Bound to tbCbte and not to the edited row: the note, amount and balance on this page are
    // those last read from the server, whatever is being typed.
    auto* headerSource = CreateComponent<TDataSource>(QStringLiteral("dsCbte"));
    headerSource->SetDataSet(tbCbte);
    auto* nota = CreateComponent<TDBMemo>(QStringLiteral("mmNota"), tsTotales);
    nota->setReadOnly(true);
    nota->DataBinding()->SetDataSource(headerSource);
    nota->DataBinding()->SetDataField(QStringLiteral("NOTA"));
    grdPie = AddCbteGrid(*this, tsTotales, tbCbtePie, QStringLiteral("Pie"), {{"TEXTO", ""}, {"Total", ""}});
    grdPie->SetHeaderVisible(false);
    // The amounts are right-aligned: a column wider than the grid hides them.
    grdPie->SetColumnAutoWidth(true);
    // A subtotal, a discount, the taxes and a perception read without scrolling.
    grdPie->setMinimumHeight(grdPie->verticalHeader()->defaultSectionSize() * CustomCbteEditUnit::FooterRowsShown +
                             2 * grdPie->frameWidth());
    auto* amounts = new QGridLayout;
    // Adds a caption and a read-only box on one row of the grid layout. The field also names the
    // box: "SALDO" gives edSALDO. The lambda captures locals by reference, so it must not outlive
    // FormCreate.
    const auto amount = [&](int Row, const char* Caption, const char* Field) {
        amounts->addWidget(new QLabel(QString::fromUtf8(Caption), tsTotales), Row, 0);
        auto* edit = CreateComponent<TDBTextEdit>(QStringLiteral("ed") + QString::fromLatin1(Field), tsTotales);
        edit->setReadOnly(true);
        edit->DataBinding()->SetDataSource(headerSource);
        edit->DataBinding()->SetDataField(QString::fromLatin1(Field));
        amounts->addWidget(edit, Row, 1);
    };
    amount(0, "Importe :", "IMPORTE");
    amount(1, "Saldo :", "SALDO");
    // The footer's captions and amounts read whole beside a narrower note.
    totals->addWidget(nota, 1);
    totals->addWidget(grdPie, 2);
    totals->addLayout(amounts, 1);

    tsCancelaciones = page("tsCancelaciones", "Cancelaciones");
    grdCancel = AddCbteGrid(*this, tsCancelaciones, tbCbteCancel, QStringLiteral("Cancel"),
                            {{"CBTE_APLIC_ID", "CID"}, {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"},
                             {"FEC_EMISION", "Fec. Emisión"}, {"NRO_CBTE", "Número"}, {"MONTO_IMPUT", "Imputación"},
                             {"CBTE_ESTADO", "Estado"}});
    (new QVBoxLayout(tsCancelaciones))->addWidget(grdCancel);
    // The action given here opens the cancelling voucher; the journal entries grid is wired
    // without one.
    WireGridMouse(*grdCancel, [this] { openCancelling(); });

    tsAsientos = page("tsAsientos", "Asientos");
    grdAsientos = AddCbteGrid(*this, tsAsientos, tbCbteAsi, QStringLiteral("Asientos"),
                              {{"NRO_ASIENTO", "Nro. Asiento"}, {"NRO_MINUTA", "Nro. Minuta"}, {"FECHA", "Fecha"},
                               {"CBL_ASI_TIPO", "Tipo"}, {"CBL_ASI_ESTADO", "Estado"}, {"CBL_ASI_CLASIF", "Clasificación"}});
    (new QVBoxLayout(tsAsientos))->addWidget(grdAsientos);
    WireGridMouse(*grdAsientos);

    layout->addWidget(pcCbtePie);
    SetTabCaptionNumbers(pcCbtePie, 0);
    // Connected once the pages exist, so signals emitted while they are being built do not reach
    // tabShown.
    connect(pcCbtePie, &QTabWidget::currentChanged, this, [this](int Index) { tabShown(Index); });
    // OK goes through the confirmation in acOkExecute.
    acOk()->SetOnExecute([this](TAction&) { acOkExecute(); });
}

// The id is the third parameter, as ExecuteCbteEdit sends it: {dmEdit, 1, 1234} sets CbteID to
// 1234. With a shorter list CbteID keeps its value, at first -1.
void TdlgCustomCbteEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    if (Params.array().size() > 2)
        CbteID = Params[2].toInt();
}

// The order matters: LoadDefinition reads CBTEDEF_ID from the row opened here first, and both the
// letters list and the caption use the definition it loads. The base's InitForm runs last, on open
// datasets.
void TdlgCustomCbteEdit::InitForm()
{
    CustomCbteEditUnit::reopenByKey(*MDC().tbCbteEditar, CbteID);
    OpenCbte();
    OpenCbteDatos();
    OpenCbtePie();
    LoadDefinition();
    if (TMDL* mdl = TCustomDM::Find<TMDL>())
        if (TFBClientDataSet* letters = mdl->List(QStringLiteral("tbCbteTiposLetras"))) {
            // The list is shared through its module, so it is reopened for this voucher's type.
            // Without the module or the list this step is skipped.
            letters->Close();
            letters->Params().ParamByName(QStringLiteral("CBTETIPO_ID")).SetValue(m_cbteDef->CbteTipoID);
            letters->Open();
        }
    SetCbteCaption();
    TDataBaseDialog::InitForm();
}

void TdlgCustomCbteEdit::LoadDefinition()
{
    m_cbteDef = std::make_unique<TCbteDef>(CustomCbteEditUnit::integer(*MDC().tbCbteEditar, "CBTEDEF_ID"));
    m_cbteDef->Load();
    PrcID = GetCbteService().GetCbteDefPrcId(m_cbteDef->CbteDefID);
}

// Classification 1 shows the description alone; for another, description "X" and classification
// "Y" give "X - Y".
void TdlgCustomCbteEdit::SetCbteCaption()
{
    SetCaption(m_cbteDef->CbteClasifID == 1 ? m_cbteDef->CbteDscr
                                            : QStringLiteral("%1 - %2").arg(m_cbteDef->CbteDscr, m_cbteDef->CbteClasif));
}

// From here on CbteDef() returns null until LoadDefinition runs again, so callers must not keep
// the pointer past the dialog.
void TdlgCustomCbteEdit::AfterShow()
{
    m_cbteDef.reset();
    for (TFBClientDataSet* dataSet : {MDC().tbCbteEditar, tbCbte, tbCbteDet, tbCbteDatos, tbCbtePie})
        dataSet->Close();
    TDataBaseDialog::AfterShow();
}

void TdlgCustomCbteEdit::OpenCbte() { CustomCbteEditUnit::reopenWithAmounts(*tbCbte, CbteID); }
void TdlgCustomCbteEdit::OpenCbteDatos() { CustomCbteEditUnit::reopenByKey(*tbCbteDatos, CbteID); }
void TdlgCustomCbteEdit::OpenCbtePie() { CustomCbteEditUnit::reopenWithAmounts(*tbCbtePie, CbteID); }
void TdlgCustomCbteEdit::OpenCbteCancel() { CustomCbteEditUnit::reopenByKey(*tbCbteCancel, CbteID); }
void TdlgCustomCbteEdit::OpenCbteAsi() { CustomCbteEditUnit::reopenByKey(*tbCbteAsi, CbteID); }

// Each visit to one of these two pages asks the server again. The totals page needs nothing here,
// since InitForm has read it, and an index of -1 gives a null widget that matches neither page.
void TdlgCustomCbteEdit::tabShown(int Index)
{
    QWidget* shown = pcCbtePie->widget(Index);
    if (shown == tsCancelaciones)
        OpenCbteCancel();
    else if (shown == tsAsientos)
        OpenCbteAsi();
}

void TdlgCustomCbteEdit::openCancelling()
{
    using CustomCbteEditUnit::integer;
    // With no row there is no voucher to open, and the ids below would all be read as 0.
    if (!tbCbteCancel->Active() || tbCbteCancel->IsEmpty())
        return;
    ShowCbte(integer(*tbCbteCancel, "CBTE_APLIC_ID"), integer(*tbCbteCancel, "BZO_ID"),
             integer(*tbCbteCancel, "CBTETIPO_ID"), -1);
    // The voucher may have changed meanwhile.
    OpenCbte();
    // The stored views are read again, but not tbCbteEditar, so corrections in progress in that
    // row are kept.
    OpenCbteDatos();
    OpenCbtePie();
    OpenCbteCancel();
}

// These read the row being edited, so they follow the clerk's changes; a null number gives 0 and a
// null letter an empty text.
int TdlgCustomCbteEdit::GetPtoVta() { return CustomCbteEditUnit::integer(*DataSet(), "CBTE_PTOVTA"); }
int TdlgCustomCbteEdit::GetCbteNro() { return CustomCbteEditUnit::integer(*DataSet(), "CBTE_NRO"); }
QString TdlgCustomCbteEdit::GetCbteLetra() { return CustomCbteEditUnit::text(*DataSet(), "CBTE_LETRA"); }
// A null TAL_ID reads as 0 and so counts as no book.
bool TdlgCustomCbteEdit::HasTalonario() { return CustomCbteEditUnit::integer(*DataSet(), "TAL_ID") > 0; }

QString TdlgCustomCbteEdit::FormatCbteNro()
{
    // Numbers are not padded: point of sale 3, number 1520 and letter A give "3-1520-A".
    // GetCbteNro is virtual, so a descendant's own number appears here.
    return QStringLiteral("%1-%2-%3").arg(GetPtoVta()).arg(GetCbteNro()).arg(GetCbteLetra());
}

QString TdlgCustomCbteEdit::ResumenText()
{
    using namespace CustomCbteEditUnit;
    // A null date leaves the text after "Fecha: " empty, so the summary can still be built.
    const TField* issued = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"));
    QString summary = QStringLiteral("Confirma la edición de: %1").arg(m_cbteDef ? m_cbteDef->CbteDscr : QString())
                      + ResumenBreak + QStringLiteral("Fecha: ") + (issued->IsNull() ? QString() : issued->AsString())
                      + ResumenBreak + QStringLiteral("Número: ") + FormatCbteNro();
    if (HasTalonario())
        summary += ResumenBreak + QStringLiteral("Talonario: ") + text(*DataSet(), "TAL_DESCRIPCION");
    return summary;
}

void TdlgCustomCbteEdit::CheckEstado()
{
    // Judges the state in tbCbte, as last read. The default of -1 keeps a null state from passing
    // for AnnulledState, which is 0.
    const int state = CustomCbteEditUnit::integer(*tbCbte, "CBTE_EST_ID", -1);
    if (state == CustomCbteEditUnit::AnnulledState || state == CustomCbteEditUnit::RejectedState)
        RaiseCliError(QStringLiteral("No es posible editar comprobantes anulados o rechazados."));
}

void TdlgCustomCbteEdit::CheckPeriodoValido() { CheckCbtePeriodoValido(m_cbteDef.get(), *DataSet()); }
void TdlgCustomCbteEdit::CheckFechasVenc() { CheckCbteFechasVenc(*DataSet()); }

void TdlgCustomCbteEdit::CheckSinAsiento()
{
    // Asks the service at this moment rather than looking at tbCbteAsi, which is empty until its
    // page has been shown.
    if (CblService().GetCbteCblAsiID(CbteID) > 0)
        RaiseCliError(QStringLiteral("No es posible editarlo.\r\nEl comprobante tiene asiento."));
}

void TdlgCustomCbteEdit::acOkExecute()
{
    // An answer other than yes sets no modal result, and the dialog goes on with the data as
    // typed.
    if (AskConfirm(ResumenText()) == mrYes)
        SetModalResult(OkResult());
}

void TdlgCustomCbteEdit::PostData()
{
    // Each check raises on refusal, so they come before the writes and the base's post: a refused
    // voucher leaves the row unposted.
    CheckEstado();
    CheckPeriodoValido();
    CheckFechasVenc();
    CheckSinAsiento();
    // Stores the numbers the getters give, which matters when a descendant overrides GetCbteNro to
    // read its own control. A null number is stored as 0.
    DataSet()->FieldByName(QStringLiteral("CBTE_PTOVTA"))->SetAsInteger(GetPtoVta());
    DataSet()->FieldByName(QStringLiteral("CBTE_NRO"))->SetAsInteger(GetCbteNro());
    TDataBaseDialog::PostData();
}

void TdlgCustomCbteEdit::ApplyData(bool& Handled)
{
    Handled = true;
    try {
        Variant none;
        MDC().ApplyUpdatesMulti({DataSet()}, none);
    } catch (...) {
        // When the server refuses, the row returns to edit mode so that the clerk can correct it,
        // and the rethrow passes the original error on. The base's ApplyData is then not reached.
        DataSet()->Edit();
        throw;
    }
    TDataBaseDialog::ApplyData(Handled);
}

#include "moc_uCustomCbteEdit.cpp"
