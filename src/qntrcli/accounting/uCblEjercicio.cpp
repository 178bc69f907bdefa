/*
 * Edits one accounting year and its subperiods, which live in two datasets of the data module. The
 * text, date and list controls are bound to the record; the rounding account picker is not, so
 * BeforeShow fills it and PostData copies it back. The chart governs that picker: restrictAccount
 * limits it to the chart's accounts, and a change of chart clears it. BeforeShow also remembers
 * the stored state and locks dates and chart when the year has entries. PostData checks the year
 * step by step and throws at the first fault, before the base class posts.
 */
#include "qntrcli/accounting/uCblEjercicio.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingDetailGrid.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblEjercicioDet.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"

#include <QFormLayout>
#include <QKeySequence>
#include <QVBoxLayout>

namespace CblEjercicioUnit {

TField* field(const TClientDataSet& year, const char* name) { return year.FieldByName(QString::fromLatin1(name)); }

// Null becomes 0, so a test for 0 or less covers both a missing value and no choice.
int integer(const TClientDataSet& year, const char* name)
{
    const TField* value = field(year, name);
    return value->IsNull() ? 0 : value->AsInteger();
}

} // namespace CblEjercicioUnit

TdlgCblEjercicio::TdlgCblEjercicio(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblEjercicio))
    , dsPeriods(BoundControls::SourceOf(*this, QStringLiteral("dsPeriods"), AccountingModules::MDB().tbCblEjercicioDet))
    , dsEstados(BoundControls::SourceOf(*this, QStringLiteral("dsEstados"),
                                        AccountingModules::MDL().List(QStringLiteral("tbCblEjerEstado"))))
    , dsPlanes(BoundControls::SourceOf(*this, QStringLiteral("dsPlanes"),
                                       AccountingModules::MDL().List(QStringLiteral("tbCblPlanes"))))
    , acInsertDet(CreateAction(QStringLiteral("acInsertDet"), QStringLiteral("Agregar")))
    , acEditDet(CreateAction(QStringLiteral("acEditDet"), QStringLiteral("Editar")))
    , acDeleteDet(CreateAction(QStringLiteral("acDeleteDet"), QStringLiteral("Borrar")))
    , acClearCuenta(CreateAction(QStringLiteral("acClearCuenta"), QStringLiteral("Quitar cuenta de ajuste")))
{
    using namespace BoundControls;
    auto* layout = new QVBoxLayout(ClientArea());
    pcEjercicio = CreateComponent<TPageControl>(QStringLiteral("pcEjercicio"), ClientArea());
    layout->addWidget(pcEjercicio);
    tsDatos = CreateComponent<TTabSheet>(QStringLiteral("tsDatos"), pcEjercicio, QStringLiteral("Datos"));
    auto* form = new QFormLayout(tsDatos);
    edNro = Bound<TDBTextEdit>(*this, QStringLiteral("edNro"), tsDatos, dsRecord, "NRO_EJERCICIO");
    form->addRow(QStringLiteral("Número :"), edNro);
    edDscr = Bound<TDBTextEdit>(*this, QStringLiteral("edDscr"), tsDatos, dsRecord, "CBL_EJER_DSCR");
    form->addRow(QStringLiteral("Descripción :"), edDscr);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), tsDatos, dsRecord, "FEC_INI");
    form->addRow(QStringLiteral("Fec. Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), tsDatos, dsRecord, "FEC_FIN");
    form->addRow(QStringLiteral("Fec. Fin :"), edFecFin);
    cbEstado = BoundLookup(*this, QStringLiteral("cbEstado"), tsDatos, dsRecord, "CBL_EJER_EST_ID", dsEstados,
                           QStringLiteral("CBL_EJER_EST_ID"), QStringLiteral("CBL_ESTADO"));
    form->addRow(QStringLiteral("Estado :"), cbEstado);
    cbPlan = BoundLookup(*this, QStringLiteral("cbPlan"), tsDatos, dsRecord, "CBL_PLAN_ID", dsPlanes,
                         QStringLiteral("CBL_PLAN_ID"), QStringLiteral("CBL_PLAN"));
    form->addRow(QStringLiteral("Plan de cuentas :"), cbPlan);
    edTolerancia = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edTolerancia"), tsDatos, dsRecord, "ROUND_ERROR_TOLER");
    edTolerancia->setToolTip(QStringLiteral("Máxima diferencia tolerable debe/haber al generar asientos"));
    form->addRow(QStringLiteral("Error tol. :"), edTolerancia);
    frmCblAjuste = CreateComponent<TfrmCbl>(QStringLiteral("frmCblAjuste"), tsDatos);
    frmCblAjuste->lbCbl()->setText(QStringLiteral("Cuenta :"));
    frmCblAjuste->FilterRecibeAsiento = QStringLiteral("S");
    frmCblAjuste->FilterActiva = QStringLiteral("S");
    form->addRow(frmCblAjuste);
    // Wide enough for the adjustment account's whole code beside its name.
    setMinimumWidth(560);

    tsSubperiodos = CreateComponent<TTabSheet>(QStringLiteral("tsSubperiodos"), pcEjercicio, QStringLiteral("Subperíodos"));
    grdPeriods = DetailGrid(*this, QStringLiteral("grdPeriods"), tsSubperiodos, dsPeriods,
                            {{"FEC_INI_DET", "Fec. Desde"}, {"FEC_FIN_DET", "Fec. Hasta"}, {"Estado", "Estado"}},
                            {acInsertDet, acEditDet, acDeleteDet});

    acInsertDet->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsertDet->setToolTip(QStringLiteral("Agregar un nuevo registro"));
    acEditDet->SetShortCut(QKeySequence(Qt::Key_F2));
    acEditDet->setToolTip(QStringLiteral("Editar el registro seleccionado"));
    acDeleteDet->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDeleteDet->setToolTip(QStringLiteral("Borrar el registro seleccionado"));
    // Insert, F2 and Shift+Delete act only with the subperiods page in front, so the same keys do
    // not touch subperiods while the year's own fields are edited. In view mode they are off.
    const auto onPeriods = [this] { return pcEjercicio->ActivePage() == tsSubperiodos && Mode() != dmView; };
    acInsertDet->SetOnUpdate([onPeriods](TAction& action) { action.SetEnabled(onPeriods()); });
    acEditDet->SetOnUpdate([this, onPeriods](TAction& action) { action.SetEnabled(onPeriods() && hasPeriods()); });
    acDeleteDet->SetOnUpdate([this, onPeriods](TAction& action) { action.SetEnabled(onPeriods() && hasPeriods()); });
    acInsertDet->SetOnExecute([](TAction&) { ExecuteInsert<TdlgCblEjercicioDet>(false); });
    acEditDet->SetOnExecute([this](TAction&) {
        if (hasPeriods())
            ExecuteEdit<TdlgCblEjercicioDet>(false);
    });
    acDeleteDet->SetOnExecute([this](TAction&) {
        if (hasPeriods())
            AccountingModules::MDB().tbCblEjercicioDet->Delete();
    });
    acClearCuenta->SetShortCut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete));
    acClearCuenta->SetOnUpdate([this](TAction& action) { action.SetEnabled(!frmCblAjuste->IsEmpty() && Mode() != dmView); });
    acClearCuenta->SetOnExecute([this](TAction&) { frmCblAjuste->Clear(); });
    // Another chart: the rounding account of the former one goes.
    connect(cbPlan, &QComboBox::activated, this, [this] {
        // Compared before restrictAccount changes the filter, which still holds the former chart.
        // Choosing 2 again over 2 keeps the account; going from 2 to 3 clears it and the filter
        // becomes 3. No chart, read as 0, clears it too.
        const int chart = CblEjercicioUnit::integer(*DataSet(), "CBL_PLAN_ID");
        if (chart <= 0 || chart != frmCblAjuste->FilterCblPlanID)
            frmCblAjuste->Clear();
        restrictAccount(chart);
    });
}

void TdlgCblEjercicio::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Ejercicio contable"));
    SetDataSet(AccountingModules::MDB().tbCblEjercicio);
}

void TdlgCblEjercicio::InitForm()
{
    TDataBaseDialog::InitForm();
    pcEjercicio->SetActivePage(tsDatos);
}

// The rounding account is one of the chart's; without a chart there is none to pick.
void TdlgCblEjercicio::restrictAccount(int CblPlanID)
{
    frmCblAjuste->FilterCblPlanID = CblPlanID;
    // Chart 0 locks the picker in any mode; chart 2 leaves it open except in view mode.
    frmCblAjuste->SetReadOnly(CblPlanID <= 0 || Mode() == dmView);
}

void TdlgCblEjercicio::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& year = *DataSet();
    // Kept for PostData: by then the record holds the new state, and only this value tells that it
    // changed.
    m_storedState = CblEjercicioUnit::integer(year, "CBL_EJER_EST_ID");
    // A year with entries keeps its dates and chart, shown greyed as such.
    if (Mode() == dmEdit && CblService().HasCblEjerAsientos(CblEjercicioUnit::integer(year, "CBL_EJER_ID"))) {
        // Other dates could leave entries outside the year, and another chart could leave them on
        // accounts it does not have.
        for (TDBDateEdit* date : {edFecIni, edFecFin}) {
            date->SetReadOnly(true);
            date->setEnabled(false);
        }
        cbPlan->setEnabled(false);
    }
    if (Mode() == dmView) {
        cbEstado->setEnabled(false);
        cbPlan->setEnabled(false);
    }
    const int rounding = CblEjercicioUnit::integer(year, "CBL_ROUND_ID");
    if (rounding > 0)
        frmCblAjuste->SetCblID(rounding);
    // Sets the filter to the stored chart before the clerk can choose. The chart handler compares
    // with it, so without this step picking the same chart again would clear the account.
    restrictAccount(CblEjercicioUnit::integer(year, "CBL_PLAN_ID"));
}

void TdlgCblEjercicio::AfterShow()
{
    TDataBaseDialog::AfterShow();
    edNro->setFocus();
}

bool TdlgCblEjercicio::IsDataModified()
{
    // Subperiods are a separate dataset, so its change count is added: deleting one subperiod and
    // touching nothing else still makes the dialog modified.
    return TDataBaseDialog::IsDataModified() || AccountingModules::MDB().tbCblEjercicioDet->ChangeCount() > 0;
}

bool TdlgCblEjercicio::hasPeriods() const
{
    const TFBClientDataSet& periods = *AccountingModules::MDB().tbCblEjercicioDet;
    return periods.Active() && !periods.IsEmpty();
}

// Missing values are refused first, from the record alone; the service is asked after that, since
// its checks take the dates and the state. The clerk confirms a changed state before the last
// service check, and the account is copied to the record near the end. An exception at any step
// leaves before the base class posts.
void TdlgCblEjercicio::PostData()
{
    using CblEjercicioUnit::field;
    using CblEjercicioUnit::integer;
    TFBClientDataSet& year = *DataSet();
    if (field(year, "NRO_EJERCICIO")->IsNull())
        throw ECliError(QStringLiteral("Debe ingresar el número de ejercicio."));
    if (field(year, "CBL_EJER_DSCR")->AsString().trimmed().isEmpty())
        throw ECliError(QStringLiteral("Debe ingresar una descripción para el ejercicio."));
    if (field(year, "FEC_INI")->IsNull() || field(year, "FEC_FIN")->IsNull())
        throw ECliError(QStringLiteral("Debe completar el período de vigencia del ejercicio."));
    if (field(year, "CBL_EJER_EST_ID")->IsNull())
        throw ECliError(QStringLiteral("Debe seleccionar un estado para el ejercicio."));
    if (integer(year, "CBL_PLAN_ID") <= 0)
        throw ECliError(QStringLiteral("Debe seleccionar un plan de cuentas."));
    // The tolerance is optional: null and 0 pass, -0.01 does not. Currency() is 0.
    if (!field(year, "ROUND_ERROR_TOLER")->IsNull() && field(year, "ROUND_ERROR_TOLER")->AsCurrency() < Currency())
        throw ECliError(QStringLiteral("El máximo error tolerable debe ser mayor o igual a 0."));
    const TDateTime start = field(year, "FEC_INI")->AsDateTime();
    const TDateTime end = field(year, "FEC_FIN")->AsDateTime();
    // Equal dates pass: a year may last a single day.
    if (start > end)
        throw ECliError(QStringLiteral("La fecha de inicio debe ser menor a la fecha de fin del período"));
    // A year whose id is still null goes to the service as 0.
    const int id = integer(year, "CBL_EJER_ID");
    const int state = integer(year, "CBL_EJER_EST_ID");
    TCblService& service = CblService();
    // State 0 is exempt from the overlap test, and the service is not asked then.
    if (state != 0 && !service.CheckCblEjerRango(start, end, id))
        throw ECliError(QStringLiteral("El rango de fechas se superpone con el de otro ejercicio contable."));
    const QString stateText = cbEstado->currentText();
    // A stored state of 1 and a chosen state of 2 bring the question; a new year does not, as it
    // has no former state to change. Any answer but mrYes ends in Abort, which stops the save
    // without an error message.
    if (Mode() == dmEdit && state != m_storedState
        && AskConfirm(QStringLiteral("El ejercicio contable ha cambiado de estado. Se guardará como: %1").arg(stateText))
               != mrYes)
        Abort();
    // Only states 1 and 2 are checked for another year that already has them; with other values
    // the service is not asked.
    if ((state == 1 || state == 2) && !service.CheckCblEjerEstado(state, id))
        throw ECliError(
            QStringLiteral("No puede guardar. Ya existe otro ejercicio contable cuyo estado es [%1]").arg(stateText));
    // A null field is not cleared again and an equal account is not set again, so an untouched
    // account does not mark the record as changed. A null field reads as 0 and so differs from
    // account 40, which is then written.
    TField* rounding = field(year, "CBL_ROUND_ID");
    if (frmCblAjuste->IsEmpty()) {
        if (!rounding->IsNull())
            rounding->Clear();
    } else if (rounding->AsInteger() != frmCblAjuste->CblID()) {
        rounding->SetAsInteger(frmCblAjuste->CblID());
    }
    // The filter limits what the picker offers; this tests the account it actually holds. An
    // account of chart 2 in a year of chart 3 is refused, while no account at all is accepted.
    if (!frmCblAjuste->IsEmpty() && frmCblAjuste->CblPlanID() != integer(year, "CBL_PLAN_ID"))
        throw ECliError(QStringLiteral("La cuenta de ajuste no pertenece al plan de cuentas definido para el ejercicio."));
    TDataBaseDialog::PostData();
}

#include "moc_uCblEjercicio.cpp"
