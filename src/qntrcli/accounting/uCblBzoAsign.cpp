/*
 * Assigns a chosen account to one or more instances as pending rows of a shared dataset, saved
 * together at the end. SetParams turns ids and descriptions into two parallel lists, InitForm
 * opens the rows of those instances, and operationChosen filters them to the operation in the
 * controls. InsertRows appends what is not there yet, and acEditDet opens TdlgCblBzo on the
 * current row. PostData offers to add a choice left in the controls before the base class posts.
 */
#include "qntrcli/accounting/uCblBzoAsign.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblBzoControls.h"
#include "qntrcli/accounting/uCblBzo.h"
#include "qntrcli/accounting/uFrameBzoCbl.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

namespace CblBzoAsignUnit {

// The dataset belongs to the data module, not to the dialog, so its filter, conditions and open
// state can outlive the form.
TFBClientDataSet& rows() { return *AccountingModules::MDB().tbCblBzo; }

bool hasRows()
{
    const TFBClientDataSet& assignments = rows();
    return assignments.Active() && !assignments.IsEmpty();
}

} // namespace CblBzoAsignUnit

TdlgCblBzoAsign::TdlgCblBzoAsign(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCblBzo(CreateComponent<TDataSource>(QStringLiteral("dsCblBzo"), this))
    , acInsertar(CreateAction(QStringLiteral("acInsertar"), QStringLiteral("Insertar")))
    , acEditDet(CreateAction(QStringLiteral("acEditDet"), QStringLiteral("Editar")))
    , acDeleteDet(CreateAction(QStringLiteral("acDeleteDet"), QStringLiteral("Borrar")))
{
    using CblBzoAsignUnit::hasRows;
    dsCblBzo->SetDataSet(&CblBzoAsignUnit::rows());
    auto* layout = new QVBoxLayout(ClientArea());
    auto* choice = new QWidget(ClientArea());
    auto* form = new QFormLayout(choice);
    m_controls = std::make_unique<TCblBzoControls>(*this, choice, form);
    layout->addWidget(choice);
    auto* buttons = new QHBoxLayout();
    for (TAction* action : {acInsertar, acEditDet, acDeleteDet}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    grdCblBzo = CreateComponent<GridTableView>(QStringLiteral("grdCblBzo"), ClientArea());
    grdCblBzo->SetDataSource(dsCblBzo);
    grdCblBzo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AddCblBzoColumns(*grdCblBzo);
    layout->addWidget(grdCblBzo, 1);
    // The rows of several instances are told apart by their entity: it and
    // the account before it stay in sight.
    resize(1200, 600);

    TCblBzoControls& controls = *m_controls;
    connect(controls.cbOperacion, &QComboBox::activated, this, [this] { operationChosen(); });
    connect(controls.cbImpField, &QComboBox::activated, this, [this] { operationChosen(); });
    connect(controls.cbPlan, &QComboBox::activated, this, [this] { m_controls->ChartChosen(true); });
    controls.frmCbl->OnChange = [this](TfrmPicker&, bool) { m_controls->AccountChosen(); };

    acInsertar->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsertar->SetOnUpdate([this](TAction& action) { action.SetEnabled(canInsert()); });
    acInsertar->SetOnExecute([this](TAction&) { InsertRows(); });
    acEditDet->SetShortCut(QKeySequence(Qt::Key_F2));
    acEditDet->SetOnUpdate([](TAction& action) { action.SetEnabled(hasRows()); });
    acEditDet->SetOnExecute([this](TAction&) {
        if (!hasRows())
            return;
        TFBClientDataSet& assignments = CblBzoAsignUnit::rows();
        // Apply is false: the edited row stays among the pending changes and is saved with the
        // rest by this dialog.
        TdlgCblBzo::Run(assignments, false, dmEdit, m_bzoID,
                        assignments.FieldByName(QStringLiteral("ID"))->AsInteger(),
                        assignments.FieldByName(QStringLiteral("OBJ_DESCRIPCION"))->AsString());
    });
    acDeleteDet->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDeleteDet->SetOnUpdate([](TAction& action) { action.SetEnabled(hasRows()); });
    acDeleteDet->SetOnExecute([](TAction&) {
        if (hasRows())
            CblBzoAsignUnit::rows().Delete();
    });
}

TdlgCblBzoAsign::~TdlgCblBzoAsign() = default;

void TdlgCblBzoAsign::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación"));
    SetDataSet(&CblBzoAsignUnit::rows());
    SetMultipleRecords(true);
}

void TdlgCblBzoAsign::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_bzoID = GetParam(Params, 2, -1).toInt();
    const Variant ids = GetParam(Params, 3, Variant());
    const Variant descriptions = GetParam(Params, 4, QString());
    // A lone id and an array of one are not the same: only the lone id makes InsertRows ignore the
    // types when it looks for an equal row.
    m_singleID = !ids.isArray();
    m_ids = ids.isArray() ? ids.array() : VariantArray{ids};
    // Emptied first so that a second call does not add to the former list. Positions pair up: ids
    // 7 and 9 with texts A and B give 7 with A and 9 with B.
    m_descriptions.clear();
    if (descriptions.isArray()) {
        for (const Variant& text : descriptions.array())
            m_descriptions.append(text.toString());
    } else {
        m_descriptions.append(descriptions.toString());
    }
}

void TdlgCblBzoAsign::InitForm()
{
    TDataBaseDialog::InitForm();
    TCblBzoControls& controls = *m_controls;
    controls.Setup(m_bzoID);
    TFBClientDataSet& assignments = CblBzoAsignUnit::rows();
    // Closed before its parameter and conditions change, since they take effect at the next Open.
    assignments.Close();
    assignments.ClearConditions();
    assignments.Params().ParamByName(QStringLiteral("BZO_ID")).SetValue(m_bzoID);
    // Null ids are dropped. If none is left, no ID condition is added and BZO_ID alone limits the
    // rows.
    VariantArray ids;
    for (const Variant& id : m_ids) {
        if (!id.isEmptyOrNull())
            ids.append(id);
    }
    if (!ids.isEmpty())
        assignments.AddCondition(QStringLiteral("CBL_BZO.ID"), Variant(ids), coInList, true);
    assignments.Open();
    // The activated signal is sent for the user's own choice, not for a value set by code, so
    // operationChosen is called by hand.
    controls.cbOperacion->SetEditValue(1);
    operationChosen();
    controls.edCodCta->clear();
    controls.ShowChart(AccountingModules::MDL().GetDefCblPlanID());
    controls.frmCbl->FocusCod();
}

// Takes off the filter and the ID condition as well as closing the rows, because the data module
// keeps the dataset and would keep them with it.
void TdlgCblBzoAsign::AfterShow()
{
    TFBClientDataSet& assignments = CblBzoAsignUnit::rows();
    assignments.SetFiltered(false);
    assignments.SetFilter(QString());
    assignments.ClearConditions();
    assignments.Close();
    TDataBaseDialog::AfterShow();
}

void TdlgCblBzoAsign::operationChosen()
{
    m_controls->OperationChosen();
    TFBClientDataSet& assignments = CblBzoAsignUnit::rows();
    // For operation 3 the filter is CBL_OPER_ID = 3, so the grid, the edit and the delete reach
    // only rows of that operation.
    assignments.SetFilter(QStringLiteral("CBL_OPER_ID = %1").arg(m_controls->OperationID()));
    assignments.SetFiltered(true);
}

bool TdlgCblBzoAsign::canInsert() const
{
    return !m_controls->frmCbl->IsEmpty() && m_controls->OperationID() > 0;
}

void TdlgCblBzoAsign::InsertRows()
{
    TCblBzoControls& controls = *m_controls;
    controls.CheckChoice();
    const QString group = CblService().GetCblGrupoDscr(controls.frmCbl->CblID());
    TFBClientDataSet& assignments = CblBzoAsignUnit::rows();
    const auto append = [&](const Variant& id, const QString& description) {
        // Each row is posted at once so that the next duplicate search can see it: an id given
        // twice in the list gets one row.
        assignments.Append();
        controls.Write(assignments, id, description, group);
        assignments.Post();
    };
    // If account 300 is already there under operation 1 with one accrual type, a lone instance
    // does not get it again with another type; a list of instances is judged by controls.Key
    // instead.
    if (m_singleID) {
        // One instance: any row of the operation with the account is the same.
        TCblBzoKey key{m_ids.value(0), controls.OperationID(), controls.frmCbl->CblID(), std::nullopt, std::nullopt};
        if (!CblBzoAssigned(assignments, {}, key))
            append(m_ids.value(0), m_descriptions.value(0));
    } else {
        for (int index = 0; index < m_ids.size(); ++index) {
            if (!CblBzoAssigned(assignments, {}, controls.Key(m_ids[index])))
                append(m_ids[index], m_descriptions.value(index));
        }
    }
    controls.ClearAccount();
    controls.cbValTipo->SetEditValue(Variant::null());
    controls.cbOperacion->setFocus();
}

// Any answer other than mrYes drops only the pending choice; rows already added still go on to be
// saved. If InsertRows throws, the base class is not reached.
void TdlgCblBzoAsign::PostData()
{
    // An account chosen and not added is the clerk's to keep or drop.
    if (canInsert()
        && AskWarning(QStringLiteral("Ha seleccionado una cuenta contable y no ha guardado los cambios.\r\r\n"
                                     "Para salir y guardar los cambios, presione Sí.\r\r\n¿Confirmar los cambios?"))
               == mrYes)
        InsertRows();
    TDataBaseDialog::PostData();
}

#include "moc_uCblBzoAsign.cpp"
