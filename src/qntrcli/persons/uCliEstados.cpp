/*
 * Shows the client's state history and opens the single-period dialog to add, edit or view a row.
 * Those dialogs are told they come from the list, so they leave the client's state alone; it is
 * brought up to date once, when this dialog is posted. Changes reach the dataset as they are made,
 * and a save point taken before showing allows them to be cancelled as a whole.
 */
#include "qntrcli/persons/uCliEstados.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uCliEstado.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

TdlgCliEstados::TdlgCliEstados(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliEstados(BoundControls::SourceOf(*this, QStringLiteral("dsCliEstados"), PersonsModules::MDP().tbCliEstados))
    , acInsertEstado(CreateAction(QStringLiteral("acInsertEstado"), QStringLiteral("Nuevo")))
    , acEditEstado(CreateAction(QStringLiteral("acEditEstado"), QStringLiteral("Editar")))
    , acDelEstado(CreateAction(QStringLiteral("acDelEstado"), QStringLiteral("Eliminar")))
{
    auto* layout = new QVBoxLayout(ClientArea());
    lbNomFantasia = new QLabel(ClientArea());
    layout->addWidget(lbNomFantasia);
    tvCliEstados = CreateComponent<GridTableView>(QStringLiteral("tvCliEstados"), ClientArea());
    tvCliEstados->SetDataSource(dsCliEstados);
    tvCliEstados->AddFieldColumns({"ESTADO", "FEC_INI", "FEC_FIN", "NOTA"});
    layout->addWidget(tvCliEstados);
    // Viewing works on whichever period is selected, so checkCurrent is not called here.
    connect(tvCliEstados, &QAbstractItemView::doubleClicked, this, [] { ViewCliEstado(true); });
}

void TdlgCliEstados::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Estados"));
    SetMultipleRecords(true);
    SetDataSet(PersonsModules::MDP().tbCliEstados);
    SetApplyChanges(false);
    acInsertEstado->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsertEstado->SetHint(QStringLiteral("Agregar un nuevo registro"));
    acEditEstado->SetShortCut(QKeySequence(Qt::Key_F2));
    acEditEstado->SetHint(QStringLiteral("Modificar el registro seleccionado"));
    acDelEstado->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDelEstado->SetHint(QStringLiteral("Eliminar el registro seleccionado"));
    TFBClientDataSet* periods = PersonsModules::MDP().tbCliEstados;
    acInsertEstado->SetOnExecute([](TAction&) { InsertCliEstado(true); });
    acEditEstado->SetOnUpdate(
        [periods](TAction& action) { action.SetEnabled(periods->Active() && !periods->IsEmpty()); });
    // checkCurrent raises an error for an older period, so the edit dialog is then never opened.
    acEditEstado->SetOnExecute([this](TAction&) {
        checkCurrent(QStringLiteral("editar"));
        EditCliEstado(true);
    });
    // Needs at least two periods, so that the client is not left without a state.
    acDelEstado->SetOnUpdate([periods](TAction& action) { action.SetEnabled(periods->Active() && periods->RecordCount() > 1); });
    acDelEstado->SetOnExecute([this, periods](TAction&) {
        checkCurrent(QStringLiteral("eliminar"));
        periods->Delete();
    });
}

void TdlgCliEstados::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    lbNomFantasia->setText(PersonsModules::MDP().tbCliente->FieldByName(QStringLiteral("NOM_FANTASIA"))->AsString());
    // Taken before the user can change anything; CancelData returns to it.
    m_savePoint = DataSet()->SavePoint();
}

// Asks the module for the client's current period and compares its key with that of the selected
// row. The operation is the verb put into the message, such as "editar".
void TdlgCliEstados::checkCurrent(const QString& Operation)
{
    TMDP& mdp = PersonsModules::MDP();
    TCliEstado current;
    mdp.GetCliEstadoCurrent(mdp.tbCliente->FieldByName(QStringLiteral("CLI_ID"))->AsInteger(), current);
    if (DataSet()->FieldByName(QStringLiteral("CLI_ESTADO_ID"))->AsInteger() != current.CLI_ESTADO_ID)
        RaiseCliErrorFmt(QStringLiteral("Solo se puede %s el estado con el último período.\r\n"), {Operation});
}

void TdlgCliEstados::PostData()
{
    TMDP& mdp = PersonsModules::MDP();
    TCliEstado current;
    mdp.GetCliEstadoCurrent(mdp.tbCliente->FieldByName(QStringLiteral("CLI_ID"))->AsInteger(), current);
    const TField* clientState = mdp.tbCliente->FieldByName(QStringLiteral("CLI_EST_ID"));
    // A client without a state counts as -1, to match how the period is compared. If the client
    // holds state 2 and the current period says 3, the client is updated; if both say 3, its row
    // is not even put in edit.
    if (current.CLI_EST_ID != (clientState->IsNull() ? -1 : clientState->AsInteger())) {
        // The client row has to be in edit before SetClienteFromEstado writes to it, and it may
        // already be so when the client's dialog is open.
        if (!mdp.tbCliente->IsEditing())
            mdp.tbCliente->Edit();
        mdp.SetClienteFromEstado();
    }
    TDataBaseDialog::PostData();
}

void TdlgCliEstados::CancelData()
{
    TDataBaseDialog::CancelData();
    // Cancelling the current row would not undo periods already posted or deleted from this list;
    // going back to the save point does.
    DataSet()->SetSavePoint(m_savePoint);
}

#include "moc_uCliEstados.cpp"
