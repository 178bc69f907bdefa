/*
 * Lists credit lines with variable rates in a master grid, each with its non-fixed rate tables as
 * detail rows, and updates the loans of the selected line from a given instalment and date.
 * Opening or refreshing the lines dataset triggers the reading of the rates, so the detail always
 * matches the lines last read. The update and the loan view both take the current line, the date
 * editor and the instalment spinner as input. While an update runs, its panel is disabled, and the
 * actions read that state to stay disabled too.
 */
#include "qntrcli/credit/uCreditosUpd.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/LoanRateUpdateRun.h"
#include "qntrcli/credit/uCreditosUpdView.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/datamodules/uMDG.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QKeySequence>
#include <QProgressBar>
#include <QScopeGuard>

namespace CreditosUpdUnit {

// The process whose item-9 list names the definitions of the lines listed.
constexpr int LinesProcess = 129;
constexpr int DefinitionsList = 9;
// Lines whose loans follow variable rates.
constexpr int VariableRates = 2;

// The field name is read as Latin-1 because it is a plain identifier, the caption as UTF-8 because
// it carries accented Spanish text; swapping them would garble captions such as "Código".
GridColumn column(const char* field, const char* caption)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(field);
    result.caption = QString::fromUtf8(caption);
    return result;
}

} // namespace CreditosUpdUnit

TwndCreditosUpd::TwndCreditosUpd(QWidget* owner)
    : TSearchBrowser(owner)
    , tbLineasUpd(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineasUpd")))
    , dsLineasUpd(CreateComponent<TDataSource>(QStringLiteral("dsLineasUpd")))
    , tbLineasUpdTasas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineasUpdTasas")))
    , dsLineasUpdTasas(CreateComponent<TDataSource>(QStringLiteral("dsLineasUpdTasas")))
    , edFecha(CreateComponent<TDateEdit>(QStringLiteral("edFecha")))
    , seCuotaNroIni(CreateComponent<TSpinEdit>(QStringLiteral("seCuotaNroIni")))
    , pbProgreso(CreateComponent<QProgressBar>(QStringLiteral("pbProgreso")))
    , acVerCreditos(CreateAction(QStringLiteral("acVerCreditos"), QStringLiteral("Ver créditos")))
    , acActualizar(CreateAction(QStringLiteral("acActualizar"), QStringLiteral("Actualizar")))
    , acFullExpand(CreateAction(QStringLiteral("acFullExpand"), QStringLiteral("Expandir")))
    , acFullCollapse(CreateAction(QStringLiteral("acFullCollapse"), QStringLiteral("Contraer")))
{
    using namespace CreditosUpdUnit;
    TSharedConnection& mdg = PersonsModules::MDG().shcMDG();
    tbLineasUpd->SetRemoteServer(&mdg);
    tbLineasUpd->SetProviderName(QStringLiteral("prLineasUpd"));
    // The parameter is created here once; ListarLineas finds it by name and gives it its value
    // before each opening.
    tbLineasUpd->Params().CreateParam(ftSmallint, QStringLiteral("TASA_CLASIF_ID"), TParamType::Input);
    tbLineasUpdTasas->SetRemoteServer(&mdg);
    tbLineasUpdTasas->SetProviderName(QStringLiteral("prLineasUpdTasas"));
    // The rates are not left to arrive in pieces as the cursor moves, since the detail level shows
    // them under many lines at once.
    tbLineasUpdTasas->SetFetchOnDemand(false);
    dsLineasUpd->SetDataSet(tbLineasUpd);
    dsLineasUpdTasas->SetDataSet(tbLineasUpdTasas);
    // The rates follow the lines listed, whichever way they were read.
    tbLineasUpd->AfterOpen = [this](TClientDataSet&) { ListarTasas(); };
    // A refresh doesn't pass through ListarLineas, so without this handler the detail rows could
    // belong to lines no longer listed.
    tbLineasUpd->AfterRefresh = [this](TClientDataSet&) { ListarTasas(); };

    grdBrowser()->SetDataSource(dsLineasUpd);
    grdBrowser()->SetColumns({column("LN_COD", "Código"), column("LN_DESCRIPCION", "Línea"),
                              column("CbteDefStr", "Tipo de comprobante"), column("LN_CATEGORIA", "Categoría"),
                              column("FEC_INI", "Inicio"), column("FEC_FIN", "Fin"), column("CUOTA_MIN", "Cuota mín."),
                              column("CUOTA_MAX", "Cuota máx."), column("CAP_MIN", "Capital mín."),
                              column("CAP_MAX", "Capital máx."), column("TASA_CLASIF", "Tasas"),
                              column("SIS_CALCULO", "Sistema de cálculo")});
    // Master and detail rows are matched on LN_CRED_ID, the same key ListarTasas collects to
    // filter the rates.
    grdBrowser()->SetDetailLevel(dsLineasUpdTasas, QStringLiteral("LN_CRED_ID"), QStringLiteral("LN_CRED_ID"),
                                 {column("DESCRIPCION", "Tasa"), column("TASAS_TIPO", "Tipo"),
                                  column("DEFECTO", "Predeterminada"), column("CURRENT_PORC", "Porcentaje actual"),
                                  column("NOTA", "Nota")});
    // The lambda reads m_hoy at each painting, so FormCreate can set the date after the
    // constructor has installed the style.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawFecFinCell(grdBrowser()->Columns(), Row, Style, m_hoy);
    });

    // FormCreate clamps the configured starting instalment to these same bounds; change both
    // together.
    seCuotaNroIni->QSpinBox::setRange(1, 120);
    pbProgreso->setTextVisible(false);
    pnlActualizar = new QWidget(nbNavBar());
    pnlActualizar->setObjectName(QStringLiteral("pnlActualizar"));
    auto* fields = new QFormLayout(pnlActualizar);
    fields->addRow(QStringLiteral("Fecha actual :"), edFecha);
    fields->addRow(QStringLiteral("Actualizar a partir de la cuota :"), seCuotaNroIni);
    fields->addRow(pbProgreso);
    TNavBarGroup* update = nbNavBar()->AddGroup(QStringLiteral("Actualización"));
    InsertComponent(update, QStringLiteral("nbActualizacion"));
    // The panel goes right after its group's header, at index + 1; if the bar's layout is not a
    // box layout, it is left out of that layout.
    if (auto* bar = qobject_cast<QBoxLayout*>(nbNavBar()->layout()))
        bar->insertWidget(bar->indexOf(update) + 1, pnlActualizar);
    for (TAction* action : {acVerCreditos, acActualizar})
        update->AddLink(action);
    for (TAction* action : {acFullExpand, acFullCollapse})
        nbData()->AddLink(action);

    acFullExpand->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acFullCollapse->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // Each lambda keeps its own expand value, true for acFullExpand and false for acFullCollapse,
    // so one handler serves both.
    for (TAction* action : {acFullExpand, acFullCollapse})
        action->SetOnExecute([this, expand = action == acFullExpand](TAction&) { grdBrowser()->ExpandAll(expand); });
    // The panel's enabled state doubles as the "update running" flag: ActualizarLinea disables it,
    // which turns off these four actions until it finishes.
    for (TAction* action : {acVerCreditos, acActualizar, acFullExpand, acFullCollapse})
        action->SetOnUpdate([this](TAction& self) { self.SetEnabled(dataShown() && pnlActualizar->isEnabled()); });
    acVerCreditos->SetOnExecute([this](TAction&) { VerCreditos(); });
    acActualizar->SetOnExecute([this](TAction&) { ActualizarLinea(); });
    acView()->SetOnExecute([this](TAction&) { VerCreditos(); });
}

void TwndCreditosUpd::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Actualización de préstamos"));
    SetHideSearch(true);
    SetSearchEnabled(false);
    SetReadOnly(true);
    SetFetchAll(true);
    // Taken from the server, not the workstation's clock, and set before ListarLineas so that the
    // first rows are painted against a valid date.
    m_hoy = MD().GetServerDate();
    edFecha->setText(DateToStr(m_hoy));
    // A configured value outside the range is brought to the nearest bound: 0 becomes 1 and 200
    // becomes 120.
    seCuotaNroIni->setValue(std::clamp(ParamSys().CredUpdCuotaNroIni, 1, 120));
    ListarLineas();
}

// The detail dataset is closed before the lines it depends on.
void TwndCreditosUpd::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    tbLineasUpdTasas->Close();
    tbLineasUpd->Close();
}

void TwndCreditosUpd::ListarLineas()
{
    using namespace CreditosUpdUnit;
    const Variant definitions = GetCbteService().GetPrcFilterIds(LinesProcess, DefinitionsList);
    tbLineasUpd->Close();
    tbLineasUpd->ClearConditions();
    tbLineasUpd->Params().ParamByName(QStringLiteral("TASA_CLASIF_ID")).SetAsInteger(VariableRates);
    // When the process gives no array of definitions, no condition is added and lines of every
    // definition with variable rates are listed.
    if (definitions.isArray())
        tbLineasUpd->AddCondition(QStringLiteral("LINEA_CREDITO.CBTEDEF_ID"), definitions, coInList, false);
    // Opening fires AfterOpen, which reads the rates; callers need not call ListarTasas
    // themselves.
    tbLineasUpd->Open();
}

// Walks the listed lines to collect their keys, then reopens the rates with those keys as the
// filter. The walk moves the cursor the grid shares, so the clerk's position is saved first and
// restored afterwards.
void TwndCreditosUpd::ListarTasas()
{
    const auto busy = NewCursorSnapshot();
    VariantArray lines;
    if (tbLineasUpd->Active()) {
        const TBookmark current = tbLineasUpd->GetBookmark();
        // Lives until the end of the block, so it still holds when the cursor has gone back to its
        // row.
        const CreditFields::ControlsOff off(*tbLineasUpd);
        for (tbLineasUpd->First(); !tbLineasUpd->Eof(); tbLineasUpd->Next())
            lines.append(tbLineasUpd->FieldByName(QStringLiteral("LN_CRED_ID"))->Value());
        // After a refresh the bookmarked row may be gone; the first line is then selected.
        if (tbLineasUpd->BookmarkValid(current))
            tbLineasUpd->GotoBookmark(current);
        else
            tbLineasUpd->First();
    }
    tbLineasUpdTasas->Close();
    tbLineasUpdTasas->ClearConditions();
    // With no lines, the IS NULL condition takes the place of an empty list. Leaving the key
    // condition out would instead bring the variable rates of every line.
    if (lines.isEmpty())
        tbLineasUpdTasas->AddCondition(QStringLiteral("LN_CRED_ID"), Variant(), coIsNull, false);
    else
        tbLineasUpdTasas->AddCondition(QStringLiteral("LN_CRED_ID"), Variant(lines), coInList, false);
    tbLineasUpdTasas->AddCondition(QStringLiteral("TASASINT_TIPO.IS_FIXED"), u"N"_qs, coEqual, false);
    tbLineasUpdTasas->Open();
}

// Runs the update over the whole current line: confirm, open its loans, update them with progress
// shown, then report how many were processed and updated.
void TwndCreditosUpd::ActualizarLinea()
{
    if (!dataShown())
        return;
    const TDateTime fecha = LoanRateUpdateDate(*edFecha);
    const int cuota = seCuotaNroIni->value();
    const QString linea = lineaDescripcion().toUpper();
    if (!ConfirmLoanRateUpdate(fecha, QStringLiteral("Se ejecutará el proceso para actualizar los comprobantes de la "
                                                     "línea [%1].\r\r\n¿Confirma?")
                                          .arg(linea)))
        return;
    // Disabled only after the confirmation, so that declining leaves the window as it was.
    pnlActualizar->setEnabled(false);
    TMDC& mdc = *TCustomDM::Find<TMDC>();
    // Set up before the loans are opened, so every way out, including the early return for an
    // empty line or an exception, closes them, resets the bar and enables the panel again.
    const auto atEnd = qScopeGuard([this, &mdc] {
        mdc.CloseCreditosForUpd();
        pbProgreso->reset();
        pnlActualizar->setEnabled(true);
    });
    mdc.OpenCreditosForUpd(lineaID(), cuota, fecha);
    TFBClientDataSet& loans = *mdc.tbCreditosForUpd;
    if (loans.IsEmpty()) {
        MsgInfo(QStringLiteral("La línea seleccionada no presenta préstamos por actualizar."));
        return;
    }
    pbProgreso->setRange(0, loans.RecordCount());
    pbProgreso->setValue(0);
    // The callback repaints the bar between loans; user input is excluded from the event
    // processing so that clicks and keys can't start something else halfway through the run.
    const LoanRateUpdateOutcome outcome = UpdateLoanRates(loans, cuota, fecha, {}, [this](int Done) {
        pbProgreso->setValue(Done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    ReportLoanRateUpdate(QStringLiteral("Se procesaron %1 comprobantes de la línea [%2].\r\nSe actualizaron %3 "
                                        "comprobante/s.\r\nConsulte el log para más información.")
                             .arg(outcome.Processed)
                             .arg(linea)
                             .arg(outcome.Updated),
                         outcome);
}

void TwndCreditosUpd::VerCreditos()
{
    if (!dataShown())
        return;
    // Passes the same line, date and instalment that ActualizarLinea would use, so the view covers
    // the same selection.
    Execute<TdlgCreditosUpdView>(
        {lineaID(), lineaDescripcion(), LoanRateUpdateDate(*edFecha), seCuotaNroIni->value()});
}

// The guard for lineaID and lineaDescripcion, which read the current row without checking that
// there is one.
bool TwndCreditosUpd::dataShown() const
{
    return pcData()->ActivePage() == tsData() && tbLineasUpd->Active() && !tbLineasUpd->IsEmpty();
}

int TwndCreditosUpd::lineaID() const { return tbLineasUpd->FieldByName(QStringLiteral("LN_CRED_ID"))->AsInteger(); }

QString TwndCreditosUpd::lineaDescripcion() const
{
    return tbLineasUpd->FieldByName(QStringLiteral("LN_DESCRIPCION"))->AsString();
}

#include "moc_uCreditosUpd.cpp"
