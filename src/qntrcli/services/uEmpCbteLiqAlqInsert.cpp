/*
 * Builds a new rental liquidation for a chosen month. GetConceptosPeriodo reads the month's
 * concepts into tbAlqCptosPeriodo and copies them as lines into MDC's tbCbteLiqAlq, where texts
 * and amounts can then be corrected. The concepts are closed again after each fetch, so a line
 * must carry all that is needed later, its original text included. Code that posts many lines
 * suspends m_watch and disables the controls first, and scope guards undo this even when an
 * exception ends the work.
 */
#include "qntrcli/services/uEmpCbteLiqAlqInsert.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/RentProration.h"
#include "qntrcli/services/uEmpCbteLiqAlqDet.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QDate>
#include <QGridLayout>
#include <QScopeGuard>
#include <QToolBar>

namespace EmpCbteLiqAlqInsertUnit {

using namespace BoundControls;

constexpr int PeriodTextSize = 25;
// Longest text ConcatPeriodo leaves in a line; the period text has its own limit, set on the edit.
constexpr int TextSize = 200;

TField* col(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

// Only the year and month count, whatever day Periodo holds: February 2024 gives 29, February 2023
// gives 28.
int monthDays(TDateTime Periodo) { return QDate(Periodo.year(), Periodo.month(), 1).daysInMonth(); }

// What a line copies of its concept, as it comes (null stays null).
constexpr const char* CopiedFields[] = {
    "ALQUILER_ID", "ALQ_CPTO_ID", "INMUEBLE_UNIDAD_ID", "CLI_ID", "CLI_FACT_ID", "ART_ID", "RZ_SOC", "RZ_SOC_FAC",
    "CUIT", "COD_IVA", "IVA_CLASIF", "INMUEBLE_TIPO", "INMUEBLE_DESCRIPCION", "DOMICILIO", "PISO", "DPTO",
    "NRO_COCHERA", "LOCALIDAD", "COD_ART", "INMUEBLE_USO_ID", "USO", "PARTIDA_NRO", "PARTIDA_DPTO",
    "SUPERFICIE_PROPIA", "SUPERFICIE_COMUN", "SUPERFICIE", "SUPERFICIE_PORC", "FEC_INI", "FEC_FIN", "DIAS_VIGENCIA",
};

} // namespace EmpCbteLiqAlqInsertUnit

TdlgEmpCbteLiqAlq::TdlgEmpCbteLiqAlq(QWidget* owner)
    : TdlgEmpCbteLiqInsertBase(*MDC().tbCbteLiqAlq, owner)
    , tbAlqCptosPeriodo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlqCptosPeriodo")))
{
    tbAlqCptosPeriodo->SetRemoteServer(&MDC().shcMDC());
    tbAlqCptosPeriodo->SetProviderName(QStringLiteral("prAlqCptosPeriodo"));
    tbAlqCptosPeriodo->SetFetchOnDemand(false);
    // The parameters are declared by hand, and GetConceptosPeriodo finds them by these same names,
    // so a name must be changed in both places.
    for (const char* date : {"PERIODO", "FEC_INI_PERIODO", "FEC_FIN_PERIODO"})
        tbAlqCptosPeriodo->Params().CreateParam(ftDate, QString::fromLatin1(date), TParamType::Input);
    tbAlqCptosPeriodo->Params().CreateParam(ftString, QStringLiteral("PERIODO_STR"), TParamType::Input);
    // Actions come first: createControls puts them on the button and the toolbar, and they would
    // still be null the other way round.
    createActions();
    createControls();
}

int TdlgEmpCbteLiqAlq::NewCbte(int PRC_ID) { return Execute<TdlgEmpCbteLiqAlq>({int(dmInsert), 0, PRC_ID}); }

void TdlgEmpCbteLiqAlq::createActions()
{
    using namespace EmpCbteLiqAlqInsertUnit;
    const auto withLines = [this](TAction& action) { action.SetEnabled(hasLines()); };
    acUndoTxt = ShortcutAction(*this, QStringLiteral("acUndoTxt"), QStringLiteral("Reestablecer texto"), QKeySequence());
    acUndoTxt->SetHint(QStringLiteral("Reestablecer texto inicial a conceptos seleccionados"));
    acUndoTxt->SetOnExecute([this](TAction&) { RestoreTextos(); });
    acUndoTxt->SetOnUpdate(withLines);
    acConcatPeriodo = ShortcutAction(*this, QStringLiteral("acConcatPeriodo"), QStringLiteral("+"), QKeySequence());
    acConcatPeriodo->SetHint(QStringLiteral("Concatenar período ingresado a los conceptos seleccionados"));
    // edPeriodoTxt is still null when this lambda is built and is read only on execution. The text
    // is tested here as well, so blanks alone append nothing even if the action has not yet been
    // disabled.
    acConcatPeriodo->SetOnExecute([this](TAction&) {
        const QString text = edPeriodoTxt->text().trimmed();
        if (!text.isEmpty())
            ConcatPeriodo(text);
    });
    acConcatPeriodo->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(hasLines() && !edPeriodoTxt->text().trimmed().isEmpty()); });
}

void TdlgEmpCbteLiqAlq::createControls()
{
    using namespace EmpCbteLiqAlqInsertUnit;
    // Taken before anything is added, so the rental rows start below those the base has laid out.
    const int row = lyCbteHeader->rowCount();
    edPeriodoTxt = CreateComponent<TTextEdit>(QStringLiteral("edPeriodoTxt"), pnlCbteHeader);
    edPeriodoTxt->setMaxLength(PeriodTextSize);
    auto* btnConcat = CreateComponent<TButton>(QStringLiteral("btnConcatPeriodo"), pnlCbteHeader);
    btnConcat->SetAction(acConcatPeriodo);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Número :"), edCbteNroText), row, 0);
    lyCbteHeader->addWidget(edCbteNroText, row, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(cbMeses);
    period->addWidget(seAnos);
    period->addWidget(btnQuery);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Período :"), cbMeses), row, 2);
    lyCbteHeader->addLayout(period, row, 3);
    auto* periodText = new QHBoxLayout;
    periodText->addWidget(edPeriodoTxt, 1);
    periodText->addWidget(btnConcat);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Texto período :"), edPeriodoTxt), row + 1, 2);
    lyCbteHeader->addLayout(periodText, row + 1, 3);

    barLines->setObjectName(QStringLiteral("barCbtesLiqAlq"));
    barLines->addAction(acUndoTxt);
    tvCbtesLiqAlq = CreateComponent<GridTableView>(QStringLiteral("tvCbtesLiqAlq"), ClientArea());
    tvCbtesLiqAlq->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqAlq"), &Lines()));
    RentSettlementLines::SetUpGrid(*tvCbtesLiqAlq);
    WireGridMouse(*tvCbtesLiqAlq);
    PlaceLinesGrid(*tvCbtesLiqAlq);

    // A change of month or year rewrites the period text, so a text typed by hand lasts only until
    // then.
    QObject::connect(cbMeses, &QComboBox::currentIndexChanged, this, [this] { showPeriodoTxt(); });
    QObject::connect(seAnos, &QSpinBox::valueChanged, this, [this] { showPeriodoTxt(); });
}

void TdlgEmpCbteLiqAlq::FormCreate()
{
    TdlgEmpCbteLiqInsertBase::FormCreate();
    LiqDialogParts::SetFecPeriodo(*cbMeses, *seAnos, ::UserSession().GetWorkDate());
    // If the month and year controls already held these values, no change signal fires, so the
    // text is also filled directly.
    showPeriodoTxt();
}

void TdlgEmpCbteLiqAlq::showPeriodoTxt() { edPeriodoTxt->setText(FormatDateTime(QStringLiteral("mm/yyyy"), GetPeriodo())); }

// ---- the lines -------------------------------------------------------------------

void TdlgEmpCbteLiqAlq::GetConceptosPeriodo()
{
    using namespace EmpCbteLiqAlqInsertUnit;
    const auto hourglass = NewCursorSnapshot();
    TFBClientDataSet& concepts = *tbAlqCptosPeriodo;
    TFBClientDataSet& lines = *MDC().tbCbteLiqAlq;
    const TDateTime periodo = GetPeriodo();
    const int days = monthDays(periodo);
    bool fetched = false;
    {
        // Locals are destroyed in reverse order: the controls come back on while the watch is
        // still quiet, and the watch resumes at the end of this block, before the totals are
        // computed.
        const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
        lines.DisableControls();
        // The concepts are read once; whatever ends the fetch closes them.
        const auto finish = qScopeGuard([&] {
            concepts.ClearConditions();
            concepts.ClearOrderBy();
            concepts.Close();
            lines.EnableControls();
        });
        // Closed first so that Open makes a new request with the parameters set below.
        concepts.Close();
        concepts.Params().ParamByName(QStringLiteral("PERIODO")).SetValue(periodo);
        concepts.Params().ParamByName(QStringLiteral("FEC_INI_PERIODO")).SetValue(periodo);
        concepts.Params().ParamByName(QStringLiteral("FEC_FIN_PERIODO"))
            .SetValue(LiqDialogParts::GetFecPeriodoFin(*cbMeses, *seAnos));
        concepts.Params().ParamByName(QStringLiteral("PERIODO_STR")).SetValue(edPeriodoTxt->text().trimmed());
        concepts.Open();
        // The old lines are dropped only once Open has returned, so a failed request leaves them
        // as they were.
        lines.DeleteAll();
        // May be null. That matters only for a concept with a function; a month of plain amounts
        // is built without the module.
        TMDS* scripts = TCustomDM::Find<TMDS>();
        for (concepts.First(); !concepts.Eof(); concepts.Next()) {
            lines.Append();
            EmpCbteLiqAlqInsertUnit::col(lines, "CBTE_ID")->SetAsInteger(-1);
            for (const char* name : CopiedFields)
                EmpCbteLiqAlqInsertUnit::col(lines, name)->SetValue(EmpCbteLiqAlqInsertUnit::col(concepts, name)->Value());
            // The text is kept twice: TEXTO is the copy that gets edited, TEXTO_ORIGINAL stays as
            // read so that RestoreTextos can write it back.
            EmpCbteLiqAlqInsertUnit::col(lines, "TEXTO_ORIGINAL")->SetValue(EmpCbteLiqAlqInsertUnit::col(concepts, "TEXTO")->Value());
            EmpCbteLiqAlqInsertUnit::col(lines, "TEXTO")->SetValue(EmpCbteLiqAlqInsertUnit::col(concepts, "TEXTO")->Value());
            const TField* function = EmpCbteLiqAlqInsertUnit::col(concepts, "EXT_FUNC_ID");
            Currency amount;
            // A null, zero or negative function number takes the concept's own IMPORTE; a positive
            // one, say 7, has the amount computed by EvalAlqImporte(7). Either amount then goes
            // through ProrateRent.
            if (function->IsNull() || function->AsInteger() <= 0) {
                amount = EmpCbteLiqAlqInsertUnit::col(concepts, "IMPORTE")->AsCurrency();
            } else {
                if (!scripts)
                    RaiseCliError(QStringLiteral("Falta el módulo de funciones para calcular el importe."));
                amount = scripts->EvalAlqImporte(function->AsInteger());
            }
            // DIAS_VIGENCIA is read from the new line, so this must follow the copy loop; it goes
            // in as a Variant, which keeps a null apart from 0. The flag is true only for S, and
            // days is the length of the month, 30 for April.
            amount = ProrateRent(amount, EmpCbteLiqAlqInsertUnit::col(concepts, "CALC_PROPORC")->AsString() == u"S",
                                 EmpCbteLiqAlqInsertUnit::col(lines, "DIAS_VIGENCIA")->Value(), days);
            EmpCbteLiqAlqInsertUnit::col(lines, "IMPORTE")->SetAsCurrency(amount);
            lines.Post();
        }
        fetched = true;
    }
    if (fetched) {
        // Appending left the last line current, so the cursor returns to the top before
        // EnterLines.
        lines.First();
        UpdateTotales();
        EnterLines();
    }
}

Currency TdlgEmpCbteLiqAlq::LinesTotal() { return RentSettlementLines::Total(Lines()); }

bool TdlgEmpCbteLiqAlq::EditLine() { return TdlgEmpCbteLiqAlqDet::EditConcepto() == mrOk; }

int TdlgEmpCbteLiqAlq::CountCbtesPeriodo(TDateTime Periodo) { return MDC().CountCbteLiqAlqPeriodo(Periodo); }

// The selection is taken as concept IDs before the cursor moves, because each Locate changes the
// current line. Change receives the dataset already in edit state and should only set fields: the
// post and the move to the next line are done here.
void TdlgEmpCbteLiqAlq::forSelectedLines(const std::function<void(TClientDataSet&)>& Change)
{
    using namespace EmpCbteLiqAlqInsertUnit;
    Variant selected;
    GetSelectedIDs(tvCbtesLiqAlq, QStringLiteral("ALQ_CPTO_ID"), QString(), selected);
    TFBClientDataSet& lines = *MDC().tbCbteLiqAlq;
    const Variant current = EmpCbteLiqAlqInsertUnit::col(lines, "ALQ_CPTO_ID")->Value();
    const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
    lines.DisableControls();
    // Also runs when Change or Post throws. The cursor goes back before the controls are enabled,
    // so the grid does not show the walk; with no current ID, or one that is not found, the first
    // line becomes current.
    const auto back = qScopeGuard([&] {
        if (current.isEmptyOrNull() || !lines.Locate(QStringLiteral("ALQ_CPTO_ID"), current))
            lines.First();
        lines.EnableControls();
    });
    // An ID without a matching line is passed over, and the others are still changed.
    for (const Variant& conceptId : selected.array())
        if (lines.Locate(QStringLiteral("ALQ_CPTO_ID"), conceptId)) {
            lines.Edit();
            Change(lines);
            lines.Post();
        }
}

void TdlgEmpCbteLiqAlq::ConcatPeriodo(const QString& Texto)
{
    using namespace EmpCbteLiqAlqInsertUnit;
    forSelectedLines([&](TClientDataSet& line) {
        TField* text = EmpCbteLiqAlqInsertUnit::col(line, "TEXTO");
        // Each run appends again: Alquiler becomes Alquiler 03/2024, then Alquiler 03/2024
        // 03/2024. The cut falls on the end: 196 characters plus a space and 03/2024 make 204, so
        // only 03/ of the period is kept.
        text->SetAsString((text->AsString() + u' ' + Texto).left(TextSize));
    });
}

void TdlgEmpCbteLiqAlq::RestoreTextos()
{
    using namespace EmpCbteLiqAlqInsertUnit;
    forSelectedLines([](TClientDataSet& line) {
        // Drops appended periods and hand corrections alike, and leaves amount and note alone. The
        // value is copied and not its text, so a null original stays null.
        EmpCbteLiqAlqInsertUnit::col(line, "TEXTO")->SetValue(EmpCbteLiqAlqInsertUnit::col(line, "TEXTO_ORIGINAL")->Value());
    });
}

void TdlgEmpCbteLiqAlq::AfterShow()
{
    // This dataset is the dialog's own, so it is closed here before the base does its part.
    tbAlqCptosPeriodo->Close();
    TdlgEmpCbteLiqInsertBase::AfterShow();
}

#include "moc_uEmpCbteLiqAlqInsert.cpp"
