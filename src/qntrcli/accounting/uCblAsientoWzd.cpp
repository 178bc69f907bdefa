/*
 * Drives a four-page wizard that creates accounting entries in bulk, one per voucher or one per
 * group of vouchers by day or month. The pages gather the filters and options; Generar then picks
 * one of two process objects and executes it, and the hooks set in the constructor do the rest. A
 * before-run hook validates the input, loads the candidate rows and calls startRun; progress
 * advances the bar for each row, and afterRun sends the failure log to the server and unlocks the
 * page. m_running marks a run in progress, and reject reads it to choose between cancelling and
 * closing. The log grid shows a shared dataset of the MDC module, whose current row decides what
 * the two entry actions work on.
 */
#include "qntrcli/accounting/uCblAsientoWzd.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/accounting/CblCbtesFilter.h"
#include "qntrcli/accounting/CblDateRange.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/accounting/CblYearPicker.h"
#include "qntrcli/accounting/uCblAsiProceso.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWizardPage>

namespace CblAsientoWzdUnit {

// Selects the voucher process, and also which definitions the second page lists, whichever process
// is run later.
constexpr int VoucherProcess = 63;
constexpr int GroupingProcess = 74;
// The operator decides the shape of the value passed to AddCondition: a single value for OpEqual,
// a two-element array of lower and upper bound for OpBetween, and a list of ids for OpInList.
constexpr quint8 OpEqual = 1;
constexpr quint8 OpBetween = 11;
constexpr quint8 OpInList = 12;

// The page is created without a parent because QWizard::setPage takes ownership of it. A page made
// here has to be handed to setPage, or nothing will delete it.
QWizardPage* page(const QString& title, const QString& subtitle)
{
    auto* made = new QWizardPage();
    made->setTitle(title);
    made->setSubTitle(subtitle);
    return made;
}

// Meant for fields the row is known to have. An optional field is looked up with FindField first,
// as the grouping label does with CANT_ASI.
QString field(const TClientDataSet& row, const char* name)
{
    return row.FieldByName(QString::fromLatin1(name))->AsString();
}

} // namespace CblAsientoWzdUnit

// The order of the body matters: buildPages creates the widgets and m_definitions, so the opening
// values at the end can be filled in only after it. The process hooks may be set before the
// widgets exist because they touch them only once a run starts.
TdlgCblAsientoWzd::TdlgCblAsientoWzd(QWidget* parent)
    : QWizard(parent)
    , frEjercicio(new TCblYearPicker(this))
    , tbCbtes(new TFBClientDataSet(this))
    , tbCblAsiAgrup(new TFBClientDataSet(this))
    , acGenCblAsi(new TAction(this))
    , acDelCblAsi(new TAction(this))
    , prcCbtes(std::make_unique<TCblAsiProceso>(CblAsientoWzdUnit::VoucherProcess))
    , prcAgrup(std::make_unique<TCblAsiAgrupProceso>(CblAsientoWzdUnit::GroupingProcess))
{
    setWindowTitle(QStringLiteral("Generación de Asientos Automáticos"));
    // Room for the definitions to choose from and the failures' messages.
    resize(900, 620);
    setButtonText(QWizard::BackButton, QStringLiteral("< &Atrás"));
    setButtonText(QWizard::NextButton, QStringLiteral("&Siguiente >"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Cancelar"));
    setButtonText(QWizard::CustomButton1, QStringLiteral("&Generar"));
    setOption(QWizard::NoBackButtonOnStartPage);
    setOption(QWizard::HaveCustomButton1);
    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
        if (which == QWizard::CustomButton1)
            Generar();
    });
    // The custom button belongs to the whole wizard, not to a page, so its visibility has to
    // follow the current page. It is offered on pgGenerar alone, after the filters and options
    // have been passed.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        button(QWizard::CustomButton1)->setVisible(id == pgGenerar);
    });

    // Only the voucher dataset is tied to a provider. tbCblAsiAgrup needs none, because
    // beforeGrouping fills it with SetData from a service call.
    tbCbtes->SetRemoteServer(&AccountingModules::MDB().shcMDB());
    tbCbtes->SetProviderName(QStringLiteral("prCbtesCbl"));
    tbCbtes->SetFetchOnDemand(false);
    DeclareCbtesCblFields(*tbCbtes, false);
    prcCbtes->DataSet = tbCbtes;
    prcAgrup->DataSet = tbCblAsiAgrup;
    prcCbtes->OnBeforeExecute = [this](TProceso*) { beforeVouchers(); };
    prcAgrup->OnBeforeExecute = [this](TProceso*) { beforeGrouping(); };
    // Both processes share the progress and end-of-run handling. The casts give the list a common
    // element type, as the two pointers differ in class.
    for (TProceso* process : {static_cast<TProceso*>(prcCbtes.get()), static_cast<TProceso*>(prcAgrup.get())}) {
        process->OnProgress = [this](TProceso*) { progress(); };
        process->OnAfterExecute = [this](TProceso*) { afterRun(); };
    }
    // Names the group about to be processed, since one grouping row stands for many vouchers and a
    // plain row counter would say little.
    prcAgrup->OnBeforeRecord = [this](TProceso*) {
        using CblAsientoWzdUnit::field;
        const TClientDataSet& row = *tbCblAsiAgrup;
        const QString voucher = QStringLiteral("%1 %2").arg(field(row, "CBTE_DSCR"), field(row, "CBTE_CLASIF"));
        // The candidate rows may come without CANT_ASI; the count is then read from CANT_CBTES.
        const QString count = row.FindField(QStringLiteral("CANT_ASI")) ? field(row, "CANT_ASI") : field(row, "CANT_CBTES");
        // Modo 1 is grouping by month, where the row carries ANIO and MES instead of a date to
        // print. The first of that month is built just to get its name: ANIO 2024 and MES 3 become
        // 1 March 2024, of which "mmmm" keeps the month name. In the other mode the row's FECHA is
        // printed whole.
        if (prcAgrup->Modo == 1)
            lbProgreso->setText(QStringLiteral("Procesando... %1 asientos de %2 del mes de %3 de %4")
                                    .arg(count, voucher,
                                         FormatDateTime(QStringLiteral("mmmm"),
                                                        TDateTime::encodeDate(
                                                            row.FieldByName(QStringLiteral("ANIO"))->AsInteger(),
                                                            row.FieldByName(QStringLiteral("MES"))->AsInteger(), 1)),
                                         field(row, "ANIO")));
        else
            lbProgreso->setText(QStringLiteral("Procesando... %1 asientos de %2 del día %3")
                                    .arg(count, voucher,
                                         FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                                        row.FieldByName(QStringLiteral("FECHA"))->AsDateTime())));
        // The run occupies the main thread, so the label is repainted only if pending events are
        // handled here.
        QCoreApplication::processEvents();
    };

    acGenCblAsi->SetHint(QStringLiteral("Generar asiento"));
    acGenCblAsi->setText(QStringLiteral("Generar asiento"));
    acDelCblAsi->SetHint(QStringLiteral("Borrar asiento"));
    acDelCblAsi->setText(QStringLiteral("Borrar asiento"));
    // A zero from logVoucher means the log row names no voucher, and the action then does nothing.
    // The test is repeated here although updateLogActions already disables the action for such
    // rows.
    acGenCblAsi->SetOnExecute([this](TAction&) {
        if (const int voucher = logVoucher())
            CblService().GenerateCbteAsiento(voucher, 0, false);
    });
    acDelCblAsi->SetOnExecute([this](TAction&) {
        if (const int voucher = logVoucher())
            CblService().DeleteCbteAsiento(voucher, false);
    });
    buildPages();
    // No page has been entered yet, so the currentIdChanged handler has not run and the button
    // must be hidden by hand.
    button(QWizard::CustomButton1)->setVisible(false);

    // Opening: the current year, today's dates, process 63's definitions.
    frEjercicio->Open(true);
    // The default period is the server's current day, so a workstation with a wrong clock still
    // proposes the right date.
    const QString today = FormatDateTime(QStringLiteral("dd/mm/yyyy"), MD().GetServerDate());
    frEjercicio->edDesde->setText(today);
    frEjercicio->edHasta->setText(today);
    // m_definitions may be null, and each use of it outside its own shortcuts is guarded for that.
    if (m_definitions)
        m_definitions->OpenByPrc(CblAsientoWzdUnit::VoucherProcess);
    cbTipoAgrupador->setCurrentIndex(0);
    lbProgreso->setVisible(false);
    pbProgreso->setVisible(false);
}

// The datasets are closed while everything is still alive. Afterwards the process objects, being
// members, are destroyed before the datasets they point to, which are children of the wizard and
// go with the QObject base.
TdlgCblAsientoWzd::~TdlgCblAsientoWzd()
{
    tbCbtes->Close();
    tbCblAsiAgrup->Close();
    frEjercicio->Close();
    if (m_definitions)
        m_definitions->Close();
}

// The wizard lives on the stack for one modal session, so filters and options start afresh at each
// call.
void TdlgCblAsientoWzd::Execute()
{
    TdlgCblAsientoWzd wizard(QApplication::activeWindow());
    wizard.exec();
}

// True from the moment Generar starts a process until that call to Execute returns or throws.
bool TdlgCblAsientoWzd::Running() const { return m_running != nullptr; }

// Pages are registered under the Page enum values, and QWizard visits them in ascending id order.
// Reordering the enum therefore reorders the wizard.
void TdlgCblAsientoWzd::buildPages()
{
    using CblAsientoWzdUnit::page;
    QWizardPage* welcome = page(QStringLiteral("Bienvenido al asistente de generación de asientos"),
                                QStringLiteral("Este asistente genera los asientos contables de los comprobantes que "
                                               "no los tienen, o los asientos agrupadores de sus definiciones."));
    auto* steps = new QLabel(QStringLiteral("1. Seleccione los comprobantes.\n2. Seleccione las opciones del proceso.\n"
                                            "3. Vea los errores que se produjeron."),
                             welcome);
    (new QVBoxLayout(welcome))->addWidget(steps);
    setPage(pgBienvenida, welcome);

    QWizardPage* vouchers = page(QStringLiteral("Configuración de comprobantes"),
                                 QStringLiteral("Sin filtros se procesan todos los comprobantes del período."));
    auto* layout = new QVBoxLayout(vouchers);
    auto* fields = new QFormLayout();
    auto* yearLabel = new QLabel(QStringLiteral("Ejercicio :"), vouchers);
    m_yearLabel = yearLabel;
    fields->addRow(yearLabel, frEjercicio->cbEjercicio);
    // These three widgets have their double clicks handled in eventFilter. A widget added here
    // needs a branch there too, or its double click just falls through to the default handling.
    for (QWidget* watched : {m_yearLabel, static_cast<QWidget*>(frEjercicio->edDesde),
                             static_cast<QWidget*>(frEjercicio->edHasta)})
        watched->installEventFilter(this);
    auto* dates = new QGroupBox(QStringLiteral(" Fecha "), vouchers);
    auto* dateFields = new QFormLayout(dates);
    dateFields->addRow(QStringLiteral("Desde :"), frEjercicio->edDesde);
    dateFields->addRow(QStringLiteral("Hasta :"), frEjercicio->edHasta);
    edCID = new QLineEdit(vouchers);
    chkAgrupador = new QCheckBox(QStringLiteral("Generar asiento agrupador"), vouchers);
    cbTipoAgrupador = new QComboBox(vouchers);
    // The order of the items is significant: beforeGrouping passes the index on as Modo, so 0 must
    // stay by day and 1 by month.
    cbTipoAgrupador->addItems({QStringLiteral("Por día"), QStringLiteral("Por mes")});
    cbTipoAgrupador->setEnabled(false);
    layout->addLayout(fields);
    layout->addWidget(dates);
    auto* more = new QFormLayout();
    more->addRow(QStringLiteral("CID :"), edCID);
    more->addRow(chkAgrupador);
    more->addRow(QStringLiteral("Tipo agrupador :"), cbTipoAgrupador);
    layout->addLayout(more);
    m_definitions = CblCbteLinks().Definitions(vouchers);
    if (m_definitions) {
        QWidget* frame = m_definitions->Widget();
        layout->addWidget(frame, 1);
        // The shortcuts work only while the focus is inside the definitions frame. Ctrl+A in the
        // CID box thus still selects that box's text instead of ticking every definition.
        const auto key = [frame](const QKeySequence& keys, std::function<void()> run) {
            auto* shortcut = new QShortcut(keys, frame);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(shortcut, &QShortcut::activated, frame, std::move(run));
        };
        key(QKeySequence(Qt::CTRL | Qt::Key_A), [this] { m_definitions->SelectAll(true); });
        key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this] { m_definitions->SelectAll(false); });
        key(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { m_definitions->ExpandAll(true); });
        key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] { m_definitions->ExpandAll(false); });
    }
    // Connected after the combo, the CID box and the definitions have been created, since the
    // handler changes all three.
    connect(chkAgrupador, &QCheckBox::toggled, this, [this] { groupingChanged(); });
    setPage(pgComprobantes, vouchers);

    QWizardPage* options = page(QStringLiteral(" Opciones "), QString());
    auto* optionList = new QVBoxLayout(options);
    chkDetener = new QCheckBox(QStringLiteral("Detener el proceso ante el primer error"), options);
    chkMostrarErrores = new QCheckBox(QStringLiteral("Mostrar los errores a medida que vayan ocurriendo"), options);
    chkMostrarErrores->setChecked(true);
    chkForzar = new QCheckBox(QStringLiteral("Forzar generación de asientos a comprobantes que ya tengan asiento"),
                              options);
    for (QCheckBox* box : {chkDetener, chkMostrarErrores, chkForzar})
        optionList->addWidget(box);
    optionList->addStretch();
    setPage(pgOpciones, options);

    QWizardPage* run = page(QString(), QStringLiteral("El proceso de configuración ha finalizado. Presione el botón "
                                                      "< Generar > para comenzar con el proceso."));
    auto* runLayout = new QVBoxLayout(run);
    auto* tools = new QToolBar(run);
    tools->addAction(acGenCblAsi);
    tools->addAction(acDelCblAsi);
    runLayout->addWidget(tools);
    auto* logSource = new TDataSource(this);
    logSource->SetDataSet(MDC().tbPrcLogs);
    grdLog = new GridTableView(run);
    grdLog->SetDataSource(logSource);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Captions go through fromUtf8 because they hold accented letters, while the field names are
    // plain ASCII. The last two columns are added hidden.
    for (const auto& [name, caption, visible, width] :
         std::initializer_list<std::tuple<const char*, const char*, bool, int>>{
             {"LOG_DESCRIPCION", "Descripción", true, 220},
             {"LOG_MSG", "Mensaje Error", true, 0},
             {"ID", "CID", true, 70},
             {"CBTE_DSCR", "Comprobante", false, 0},
             {"CBTE_CLASIF", "Clasificación", false, 0}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        column.caption = QString::fromUtf8(caption);
        column.visible = visible;
        column.width = width;
        grdLog->AddColumn(column);
    }
    // A failure's message is what the clerk reads: it takes the room the
    // description and the CID leave.
    grdLog->horizontalHeader()->setSectionResizeMode(grdLog->ColumnByFieldName(QStringLiteral("LOG_MSG")),
                                                     QHeaderView::Stretch);
    runLayout->addWidget(grdLog, 1);
    WireGridMouse(*grdLog, [this] { viewLogVoucher(); });
    lbProgreso = new QLabel(run);
    pbProgreso = new QProgressBar(run);
    runLayout->addWidget(lbProgreso);
    runLayout->addWidget(pbProgreso);
    setPage(pgGenerar, run);
    // Cancel has to stay on the last page: it is the button that stops a run, through reject, and
    // the one that closes the wizard afterwards.
    setOption(QWizard::NoCancelButtonOnLastPage, false);
    // The last page is finished by "&Generar", never by Finish.
    setOption(QWizard::HaveFinishButtonOnEarlyPages, false);
    button(QWizard::FinishButton)->setVisible(false);
    // QWizard updates its buttons when the page changes and would bring Finish back on the last
    // page, so hiding it once is not enough.
    connect(this, &QWizard::currentIdChanged, this, [this] { button(QWizard::FinishButton)->setVisible(false); });
    // Moving to another log row can change whether it names a voucher, so the actions are
    // re-evaluated on each data change. The direct call that follows sets their initial state.
    logSource->OnDataChange = [this](TDataSource&, TField*) { updateLogActions(); };
    updateLogActions();
}

void TdlgCblAsientoWzd::groupingChanged()
{
    // A grouping run takes just the mode, the year and the period; beforeGrouping reads neither
    // the CID nor the chosen definitions. Those inputs are locked so that they don't appear to
    // restrict it.
    const bool grouping = chkAgrupador->isChecked();
    cbTipoAgrupador->setEnabled(grouping);
    edCID->setEnabled(!grouping);
    if (m_definitions)
        m_definitions->SetReadOnly(grouping);
}

int TdlgCblAsientoWzd::logVoucher() const
{
    // Zero stands for "no voucher" in every case: a closed or empty log, a row of another kind, or
    // a null ID. Callers need to test only for that one value.
    TClientDataSet& log = *MDC().tbPrcLogs;
    if (!log.Active() || log.IsEmpty())
        return 0;
    // A grouping run's rows name a voucher definition, not a voucher.
    if (log.FieldByName(QStringLiteral("BZO_ID"))->AsInteger() != TCblAsiProceso::LogBzoID)
        return 0;
    const TField* id = log.FieldByName(QStringLiteral("ID"));
    return id->IsNull() ? 0 : id->AsInteger();
}

// The log's entry actions are the journal entries group's, and act only on a
// voucher's row.
void TdlgCblAsientoWzd::updateLogActions()
{
    // The right to manage entries is tested first; without it both actions stay disabled whatever
    // the row.
    const bool enabled = CblService().CanManageAsientos() && logVoucher() > 0;
    acGenCblAsi->SetEnabled(enabled);
    acDelCblAsi->SetEnabled(enabled);
}

void TdlgCblAsientoWzd::viewLogVoucher()
{
    const int voucher = logVoucher();
    if (voucher <= 0)
        return;
    // The log row holds only the voucher's id, so the full record is fetched into a local dataset
    // before being shown. It filters by id alone, which finds the voucher whatever period or
    // definitions are set in the wizard. An id that returns no record opens nothing.
    TFBClientDataSet found;
    found.SetRemoteServer(&AccountingModules::MDB().shcMDB());
    found.SetProviderName(QStringLiteral("prCbtesCbl"));
    DeclareCbtesCblFields(found, false);
    found.AddCondition(QStringLiteral("VW_CBTES_CBL.CBTE_ID"), voucher, CblAsientoWzdUnit::OpEqual, false);
    found.Open();
    if (!found.IsEmpty())
        CblCbteLinks().View(found);
}

void TdlgCblAsientoWzd::beforeVouchers()
{
    using namespace CblAsientoWzdUnit;
    // The checks throw before startRun has locked any button, so a rejected run leaves the page
    // ready for another try. Equal dates pass, which makes a one-day period valid.
    const TCblDateRange range = frEjercicio->Range();
    if (range.FecFin < range.FecIni)
        throw ECliError(QStringLiteral("La Fecha de Inicio no puede ser mayor a la Fecha Final"));
    if (frEjercicio->YearID() <= 0)
        throw ECliError(QStringLiteral("Debe seleccionar un Ejercicio contable."));
    frEjercicio->CheckRange(QString(),
                            QStringLiteral("Las Fechas seleccionadas están fuera del rango de fechas del Ejercicio [%1]"));
    lbProgreso->setVisible(true);
    pbProgreso->setVisible(true);
    lbProgreso->setText(QStringLiteral("Obteniendo datos..."));
    QCoreApplication::processEvents();
    // Conditions pile up on the dataset, so those of the previous run must be cleared or they
    // would narrow this one as well.
    tbCbtes->Close();
    tbCbtes->ClearConditions();
    // Text that is not a number converts to 0 and counts as no CID. With 1250 typed, the only
    // condition is CBTE_ID = 1250: dates, definitions and the existing-entry filter are left out
    // of the query, though the year and period checks above still apply.
    const int cid = edCID->text().trimmed().toInt();
    if (cid > 0) {
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES_CBL.CBTE_ID"), cid, OpEqual, false);
    } else {
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES_CBL.FEC_CBL"),
                              Variant::arrayOf({Variant(TypedDate(*frEjercicio->edDesde)),
                                                Variant(TypedDate(*frEjercicio->edHasta))}),
                              OpBetween, false);
        // With nothing selected no condition is added, so vouchers of all definitions are taken,
        // as the page's subtitle tells the user.
        const Variant definitions = m_definitions ? m_definitions->SelectedIds() : Variant();
        if (!definitions.isEmptyOrNull())
            tbCbtes->AddCondition(QStringLiteral("VW_CBTES_CBL.CBTEDEF_ID"), definitions, OpInList, false);
        // Unless forced, vouchers that already have an entry are left out in the query itself and
        // don't count towards the progress total.
        if (!chkForzar->isChecked())
            tbCbtes->AddCondition(QStringLiteral("VW_CBTES_CBL.TIENE_ASIENTO"), QStringLiteral("N"), OpEqual, false);
    }
    tbCbtes->AddOrderBy(QStringLiteral("VW_CBTES_CBL.FEC_CBL"), false);
    tbCbtes->Open();
    // Called once the rows are loaded, because their number becomes the bar's maximum.
    startRun(tbCbtes->RecordCount());
}

void TdlgCblAsientoWzd::beforeGrouping()
{
    if (frEjercicio->YearID() <= 0)
        throw ECliError(QStringLiteral("Debe seleccionar un Ejercicio contable."));
    if (cbTipoAgrupador->currentIndex() < 0)
        throw ECliError(QStringLiteral("Debe seleccionar un tipo de agrupamiento."));
    // The combo index is the mode itself: 0 by day, 1 by month. It is set before the service call,
    // which needs it to group the candidates, and the label hook reads it again for each row.
    prcAgrup->Modo = cbTipoAgrupador->currentIndex();
    const TCblDateRange range = frEjercicio->Range();
    Variant candidates;
    CblService().GetCblAsiAgrupCbtes(prcAgrup->Modo, frEjercicio->YearID(), range.FecIni, range.FecFin, candidates);
    tbCblAsiAgrup->Close();
    tbCblAsiAgrup->SetData(candidates);
    lbProgreso->setVisible(true);
    pbProgreso->setVisible(true);
    // startRun clears the label, so the text below has to be set after it.
    startRun(tbCblAsiAgrup->RecordCount());
    lbProgreso->setText(QStringLiteral("Generando asiento agrupador..."));
}

// Puts the page into its running state; afterRun reverses the locking. Both processes receive the
// same options, so it makes no difference here which one is running.
void TdlgCblAsientoWzd::startRun(int Candidates)
{
    pbProgreso->setRange(0, Candidates);
    pbProgreso->setValue(0);
    lbProgreso->clear();
    const TCblAsiOptions options = (chkDetener->isChecked() ? TCblAsiOptions(TCblAsiOption::StopOnFirstError)
                                                            : TCblAsiOptions())
                                   | (chkForzar->isChecked() ? TCblAsiOptions(TCblAsiOption::ForceGeneration)
                                                             : TCblAsiOptions());
    prcCbtes->Options = options;
    prcAgrup->Options = options;
    // The log shows its rows as they come only when asked.
    grdLog->setUpdatesEnabled(chkMostrarErrores->isChecked());
    // The run handles user events between rows, so the grid and buttons must be locked. Otherwise
    // a click could start a second run inside the first or go back and change the filters under
    // it.
    grdLog->setEnabled(false);
    button(QWizard::BackButton)->setEnabled(false);
    button(QWizard::CustomButton1)->setEnabled(false);
}

void TdlgCblAsientoWzd::progress()
{
    // Counts rows by stepping the bar itself, so the bar's value is the only counter: the third
    // call of ten gives "Procesando... 3 de 10". The label is written for voucher runs only, as
    // grouping runs describe each row in their own hook.
    pbProgreso->setValue(pbProgreso->value() + 1);
    if (m_running == prcCbtes.get())
        lbProgreso->setText(QStringLiteral("Procesando... %1 de %2").arg(pbProgreso->value()).arg(pbProgreso->maximum()));
    // Lets a click on Cancel arrive during the run; without it reject could not be called until
    // the last row was done.
    QCoreApplication::processEvents();
}

// The log reaches the server after every run, whatever ended it.
void TdlgCblAsientoWzd::afterRun()
{
    // Kept in a lambda because the page must be unlocked on both paths, after a successful update
    // and when sending the log fails.
    const auto restore = [this] {
        grdLog->setUpdatesEnabled(true);
        grdLog->setEnabled(true);
        lbProgreso->clear();
        button(QWizard::BackButton)->setEnabled(true);
        button(QWizard::CustomButton1)->setEnabled(true);
        updateLogActions();
    };
    try {
        TClientDataSet& log = *MDC().tbPrcLogs;
        // A log without pending changes causes no trip to the server.
        if (log.Active() && log.ChangeCount() > 0)
            CheckApplyUpdates(log, 0, false);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TdlgCblAsientoWzd::Generar()
{
    // The grouping box alone decides which process runs. Both are handled through their common
    // base from here on, so the summary reads the same counters for either.
    TBaseCblAsiProceso* process = chkAgrupador->isChecked() ? static_cast<TBaseCblAsiProceso*>(prcAgrup.get())
                                                            : static_cast<TBaseCblAsiProceso*>(prcCbtes.get());
    process->CblEjerID = frEjercicio->YearID();
    // Set before Execute because progress compares against it and reject cancels through it, both
    // while Execute is still on the stack.
    m_running = process;
    try {
        process->Execute();
    } catch (...) {
        // The pointer must be reset on failure too; left set, reject would go on cancelling a
        // finished process and the wizard could not be closed.
        m_running = nullptr;
        throw;
    }
    m_running = nullptr;
    MsgInfo(QStringLiteral("PROCESO FINALIZADO !!!\r\r\nSe procesaron: %1 registros\r\nSe generaron: %2 asientos\r\n"
                           "Se produjeron: %3 errores")
                .arg(process->DataSet->RecordCount())
                .arg(process->ProcessedCount)
                .arg(process->ErrorCount));
}

bool TdlgCblAsientoWzd::eventFilter(QObject* watched, QEvent* event)
{
    // Everything but a double click goes straight to the base class. The branches below return
    // true to consume the event, so a date box does not also select the word under the mouse.
    if (event->type() != QEvent::MouseButtonDblClick)
        return QWizard::eventFilter(watched, event);
    if (watched == m_yearLabel) {
        frEjercicio->CopyYearDates();
        return true;
    }
    int year = 0, month = 0, day = 0;
    // The month is taken from the server's date, like the dates proposed at opening.
    MD().GetServerDate().decodeDate(year, month, day);
    const TDateTime first = TDateTime::encodeDate(year, month, 1);
    if (watched == frEjercicio->edDesde) {
        frEjercicio->edDesde->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), first));
        return true;
    }
    if (watched == frEjercicio->edHasta) {
        // The last day is found as the day before the first of the next month, which copes with
        // month lengths and leap years. February 2024 gives 1 March minus one day, 29/02/2024;
        // December 2024 rolls over to 1 January 2025 and gives 31/12/2024.
        const TDateTime last = TDateTime::encodeDate(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1)
                                   .addDays(-1);
        frEjercicio->edHasta->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), last));
        return true;
    }
    return QWizard::eventFilter(watched, event);
}

void TdlgCblAsientoWzd::reject()
{
    // Closing now would dismiss the dialog while Execute is still working with its widgets. The
    // request is turned into a cancel instead, and a second one after the run has ended closes the
    // wizard.
    if (m_running) {
        m_running->Cancel();
        return;
    }
    QWizard::reject();
}

#include "moc_uCblAsientoWzd.cpp"
