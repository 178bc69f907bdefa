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
constexpr int TextSize = 200;

TField* col(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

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
    : TdlgCustomCbteInt(owner)
    , tbAlqCptosPeriodo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlqCptosPeriodo")))
{
    tbAlqCptosPeriodo->SetRemoteServer(&MDC().shcMDC());
    tbAlqCptosPeriodo->SetProviderName(QStringLiteral("prAlqCptosPeriodo"));
    tbAlqCptosPeriodo->SetFetchOnDemand(false);
    for (const char* date : {"PERIODO", "FEC_INI_PERIODO", "FEC_FIN_PERIODO"})
        tbAlqCptosPeriodo->Params().CreateParam(ftDate, QString::fromLatin1(date), TParamType::Input);
    tbAlqCptosPeriodo->Params().CreateParam(ftString, QStringLiteral("PERIODO_STR"), TParamType::Input);
    createActions();
    createControls();
}

int TdlgEmpCbteLiqAlq::NewCbte(int PRC_ID) { return Execute<TdlgEmpCbteLiqAlq>({int(dmInsert), 0, PRC_ID}); }

void TdlgEmpCbteLiqAlq::createActions()
{
    using namespace EmpCbteLiqAlqInsertUnit;
    const auto withLines = [this](TAction& action) { action.SetEnabled(hasLines()); };
    // The buttons show their actions' captions whenever the actions change.
    acQuery = ShortcutAction(*this, QStringLiteral("acQuery"), QStringLiteral("..."), QKeySequence());
    acQuery->SetHint(QStringLiteral("Obtener conceptos en período"));
    acQuery->SetOnExecute([this](TAction&) { acQueryExecute(); });
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"), QKeySequence(Qt::Key_F2));
    acEdit->SetHint(QStringLiteral("Editar registro seleccionado"));
    acEdit->SetOnExecute([this](TAction&) { acEditExecute(); });
    acEdit->SetOnUpdate(withLines);
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Borrar"),
                              QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDelete->SetHint(QStringLiteral("Borrar registro seleccionado"));
    acDelete->SetOnExecute([this](TAction&) { acDeleteExecute(); });
    acDelete->SetOnUpdate(withLines);
    acUndoTxt = ShortcutAction(*this, QStringLiteral("acUndoTxt"), QStringLiteral("Reestablecer texto"), QKeySequence());
    acUndoTxt->SetHint(QStringLiteral("Reestablecer texto inicial a conceptos seleccionados"));
    acUndoTxt->SetOnExecute([this](TAction&) { RestoreTextos(); });
    acUndoTxt->SetOnUpdate(withLines);
    acConcatPeriodo = ShortcutAction(*this, QStringLiteral("acConcatPeriodo"), QStringLiteral("+"), QKeySequence());
    acConcatPeriodo->SetHint(QStringLiteral("Concatenar período ingresado a los conceptos seleccionados"));
    acConcatPeriodo->SetOnExecute([this](TAction&) {
        const QString text = edPeriodoTxt->text().trimmed();
        if (!text.isEmpty())
            ConcatPeriodo(text);
    });
    acConcatPeriodo->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(hasLines() && !edPeriodoTxt->text().trimmed().isEmpty()); });
    acTalonario = ShortcutAction(*this, QStringLiteral("acTalonario"), QString(), QKeySequence());
    acTalonario->SetOnExecute([this](TAction&) {
        SelectTalonario();
        showCbteNro();
    });
}

void TdlgEmpCbteLiqAlq::createControls()
{
    using namespace EmpCbteLiqAlqInsertUnit;
    TMDC& mdc = MDC();
    const int row = lyCbteHeader->rowCount();
    edCbteNroText = CreateComponent<TButtonEdit>(QStringLiteral("edCbteNroText"), pnlCbteHeader);
    edCbteNroText->SetReadOnly(true);
    edCbteNroText->setAlignment(Qt::AlignCenter);
    edCbteNroText->OnButtonClick = [this](TButtonEdit&, int) { acTalonario->Execute(); };
    cbMeses = CreateComponent<TComboBox>(QStringLiteral("cbMeses"), pnlCbteHeader);
    seAnos = CreateComponent<TSpinEdit>(QStringLiteral("seAnos"), pnlCbteHeader);
    LiqDialogParts::SetUpPeriodo(*cbMeses, *seAnos);
    auto* btnQuery = CreateComponent<TButton>(QStringLiteral("btnQuery"), pnlCbteHeader);
    btnQuery->SetAction(acQuery);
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

    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* bar = new QToolBar(ClientArea());
    bar->setObjectName(QStringLiteral("barCbtesLiqAlq"));
    for (TAction* action : {acEdit, acDelete, acUndoTxt})
        bar->addAction(action);
    area->insertWidget(1, bar);
    tvCbtesLiqAlq = CreateComponent<GridTableView>(QStringLiteral("tvCbtesLiqAlq"), ClientArea());
    tvCbtesLiqAlq->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqAlq"), mdc.tbCbteLiqAlq));
    RentSettlementLines::SetUpGrid(*tvCbtesLiqAlq);
    WireGridMouse(*tvCbtesLiqAlq);
    area->insertWidget(2, tvCbtesLiqAlq, 1);

    QObject::connect(cbMeses, &QComboBox::currentIndexChanged, this, [this] { periodChanged(); });
    QObject::connect(seAnos, &QSpinBox::valueChanged, this, [this] { periodChanged(); });
}

void TdlgEmpCbteLiqAlq::FormCreate()
{
    using namespace EmpCbteLiqAlqInsertUnit;
    TdlgCustomCbteInt::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    // The footer's one row, on the totals page.
    TTabSheet* totals = qobject_cast<TTabSheet*>(pcCbteFooter()->widget(0));
    auto* totalsLayout = totals->layout() ? totals->layout() : new QVBoxLayout(totals);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), totals);
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie));
    tvCbtePie->SetColumns({LiqDialogParts::Column("TEXTO", QStringLiteral("Concepto")),
                           LiqDialogParts::Column("IMPORTE", QStringLiteral("Importe"))});
    totalsLayout->addWidget(tvCbtePie);

    LiqDialogParts::SetFecPeriodo(*cbMeses, *seAnos, ::UserSession().GetWorkDate());
    periodChanged();
}

bool TdlgEmpCbteLiqAlq::linesOpen() const { return MDC().tbCbteLiqAlq->Active(); }
bool TdlgEmpCbteLiqAlq::hasLines() const { return linesOpen() && !MDC().tbCbteLiqAlq->IsEmpty(); }

TDateTime TdlgEmpCbteLiqAlq::GetPeriodo() const { return LiqDialogParts::GetFecPeriodo(*cbMeses, *seAnos); }

void TdlgEmpCbteLiqAlq::periodChanged()
{
    edPeriodoTxt->setText(FormatDateTime(QStringLiteral("mm/yyyy"), GetPeriodo()));
    if (!hasLines())
        return;
    TFBClientDataSet& lines = *MDC().tbCbteLiqAlq;
    const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
    lines.DeleteAll();
}

void TdlgEmpCbteLiqAlq::showCbteNro() { edCbteNroText->setText(FormatCbteNro()); }

void TdlgEmpCbteLiqAlq::CheckTalonario()
{
    TdlgCustomCbteInt::CheckTalonario();
    if (HasTalonario())
        edCbteNroText->SetButtonsVisible(Talonario->GetCandidatosHighBound() > 0);
}

// ---- the lines -------------------------------------------------------------------

void TdlgEmpCbteLiqAlq::acQueryExecute()
{
    if (hasLines()
        && AskWarning(QStringLiteral("Al obtener nuevamente los conceptos se perderán los cambios que hubiese "
                                     "realizado.\r\n¿Desea continuar igualmente?"))
               != mrYes)
        return;
    GetConceptosPeriodo();
}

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
        const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
        lines.DisableControls();
        // The concepts are read once; whatever ends the fetch closes them.
        const auto finish = qScopeGuard([&] {
            concepts.ClearConditions();
            concepts.ClearOrderBy();
            concepts.Close();
            lines.EnableControls();
        });
        concepts.Close();
        concepts.Params().ParamByName(QStringLiteral("PERIODO")).SetValue(periodo);
        concepts.Params().ParamByName(QStringLiteral("FEC_INI_PERIODO")).SetValue(periodo);
        concepts.Params().ParamByName(QStringLiteral("FEC_FIN_PERIODO"))
            .SetValue(LiqDialogParts::GetFecPeriodoFin(*cbMeses, *seAnos));
        concepts.Params().ParamByName(QStringLiteral("PERIODO_STR")).SetValue(edPeriodoTxt->text().trimmed());
        concepts.Open();
        lines.DeleteAll();
        TMDS* scripts = TCustomDM::Find<TMDS>();
        for (concepts.First(); !concepts.Eof(); concepts.Next()) {
            lines.Append();
            EmpCbteLiqAlqInsertUnit::col(lines, "CBTE_ID")->SetAsInteger(-1);
            for (const char* name : CopiedFields)
                EmpCbteLiqAlqInsertUnit::col(lines, name)->SetValue(EmpCbteLiqAlqInsertUnit::col(concepts, name)->Value());
            EmpCbteLiqAlqInsertUnit::col(lines, "TEXTO_ORIGINAL")->SetValue(EmpCbteLiqAlqInsertUnit::col(concepts, "TEXTO")->Value());
            EmpCbteLiqAlqInsertUnit::col(lines, "TEXTO")->SetValue(EmpCbteLiqAlqInsertUnit::col(concepts, "TEXTO")->Value());
            const TField* function = EmpCbteLiqAlqInsertUnit::col(concepts, "EXT_FUNC_ID");
            Currency amount;
            if (function->IsNull() || function->AsInteger() <= 0) {
                amount = EmpCbteLiqAlqInsertUnit::col(concepts, "IMPORTE")->AsCurrency();
            } else {
                if (!scripts)
                    RaiseCliError(QStringLiteral("Falta el módulo de funciones para calcular el importe."));
                amount = scripts->EvalAlqImporte(function->AsInteger());
            }
            amount = ProrateRent(amount, EmpCbteLiqAlqInsertUnit::col(concepts, "CALC_PROPORC")->AsString() == u"S",
                                 EmpCbteLiqAlqInsertUnit::col(lines, "DIAS_VIGENCIA")->Value(), days);
            EmpCbteLiqAlqInsertUnit::col(lines, "IMPORTE")->SetAsCurrency(amount);
            lines.Post();
        }
        fetched = true;
    }
    if (fetched) {
        lines.First();
        UpdateTotales();
    }
}

void TdlgEmpCbteLiqAlq::UpdateTotales()
{
    TFBClientDataSet& cbte = *MDC().tbCbte;
    if (!cbte.Active())
        return;
    const Currency total = RentSettlementLines::Total(*MDC().tbCbteLiqAlq);
    MDC().SetCbtePieTotal(total);
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
}

void TdlgEmpCbteLiqAlq::acEditExecute()
{
    if (hasLines() && TdlgEmpCbteLiqAlqDet::EditConcepto() == mrOk)
        UpdateTotales();
}

void TdlgEmpCbteLiqAlq::acDeleteExecute()
{
    if (!hasLines() || !RentSettlementLines::ConfirmDelete())
        return;
    {
        const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
        MDC().tbCbteLiqAlq->Delete();
    }
    UpdateTotales();
}

void TdlgEmpCbteLiqAlq::forSelectedLines(const std::function<void(TClientDataSet&)>& Change)
{
    using namespace EmpCbteLiqAlqInsertUnit;
    Variant selected;
    GetSelectedIDs(tvCbtesLiqAlq, QStringLiteral("ALQ_CPTO_ID"), QString(), selected);
    TFBClientDataSet& lines = *MDC().tbCbteLiqAlq;
    const Variant current = EmpCbteLiqAlqInsertUnit::col(lines, "ALQ_CPTO_ID")->Value();
    const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
    lines.DisableControls();
    const auto back = qScopeGuard([&] {
        if (current.isEmptyOrNull() || !lines.Locate(QStringLiteral("ALQ_CPTO_ID"), current))
            lines.First();
        lines.EnableControls();
    });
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
        text->SetAsString((text->AsString() + u' ' + Texto).left(TextSize));
    });
}

void TdlgEmpCbteLiqAlq::RestoreTextos()
{
    using namespace EmpCbteLiqAlqInsertUnit;
    forSelectedLines([](TClientDataSet& line) {
        EmpCbteLiqAlqInsertUnit::col(line, "TEXTO")->SetValue(EmpCbteLiqAlqInsertUnit::col(line, "TEXTO_ORIGINAL")->Value());
    });
}

// ---- showing and saving ---------------------------------------------------------

void TdlgEmpCbteLiqAlq::BeforeShow()
{
    TMDC& mdc = MDC();
    mdc.ReopenEmpty(*mdc.tbCbte);
    TdlgCustomCbteInt::BeforeShow();
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    if (!UsaTalonario() || !HasTalonario())
        edCbteNroText->SetButtonsVisible(false);
    showCbteNro();
    mdc.ReopenEmpty(*mdc.tbCbteLiqAlq);
    m_watch.Attach(*mdc.tbCbteLiqAlq, [this] { UpdateTotales(); });
    UpdateTotales();
}

void TdlgEmpCbteLiqAlq::PostData()
{
    TMDC& mdc = MDC();
    if (!linesOpen())
        Abort();
    if (mdc.tbCbteLiqAlq->IsEditing())
        mdc.tbCbteLiqAlq->Post();
    if (mdc.tbCbteLiqAlq->IsEmpty())
        RaiseCliError(QStringLiteral("No puede emitir una liquidación sin conceptos"));
    const TDateTime periodo = GetPeriodo();
    if (mdc.CountCbteLiqAlqPeriodo(periodo) > 0
        && AskConfirm(QStringLiteral("Ya existe al menos una liquidación en el período: %1\r\n¿Desea guardar igualmente?")
                          .arg(FormatDateTime(QStringLiteral("mmmm \"de\" yyyy"), periodo).toUpper()))
               != mrYes)
        Abort();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->SetAsDateTime(periodo);
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    UpdateTotales();
    StoreNota();
    TdlgCustomCbteInt::PostData();
}

void TdlgEmpCbteLiqAlq::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    Handled = true;
    try {
        // The lines name the liquidation by the key it has until the server gives it one.
        const Variant header = mdc.tbCbte->FieldByName(QStringLiteral("CBTE_ID"))->Value();
        {
            const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
            TFBClientDataSet& lines = *mdc.tbCbteLiqAlq;
            for (lines.First(); !lines.Eof(); lines.Next())
                if (lines.FieldByName(QStringLiteral("CBTE_ID"))->AsInteger() != header.toInt()) {
                    lines.Edit();
                    lines.FieldByName(QStringLiteral("CBTE_ID"))->SetValue(header);
                    lines.Post();
                }
        }
        TCbteData data;
        data[0] = mdc.tbCbteDatos->Active() ? mdc.tbCbteDatos->Data() : Variant();
        mdc.SaveCbte({mdc.tbCbte, mdc.tbCbteLiqAlq}, data);
        TdlgCustomCbteInt::ApplyData(Handled);
    } catch (...) {
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
}

void TdlgEmpCbteLiqAlq::AfterShow()
{
    m_watch.Release();
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        if (mdc->tbCbteLiqAlq->Active())
            mdc->tbCbteLiqAlq->CancelUpdates();
        mdc->tbCbteLiqAlq->Close();
        mdc->tbCbte->Close();
    }
    tbAlqCptosPeriodo->Close();
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uEmpCbteLiqAlqInsert.cpp"
