/*
 * Edits or shows one parameter of the MDU module together with its dated values. RunRecordDialog
 * opens TdlgParam on a PARAM_ID; the upper controls are bound to tbParam, and the grid lists
 * tbParamDet. The three actions open TdlgParamDet or delete a row in that same shared tbParamDet,
 * so detail changes wait there until this dialog applies them with the parameter. While it lives,
 * the dialog also supplies the keys of new detail rows through a handler hung on the shared data
 * set.
 */
#include "qntrcli/persons/uParam.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/persons/uParamDet.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>

TdlgParam::TdlgParam(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsParam(BoundControls::SourceOf(*this, QStringLiteral("dsParam"), PersonsModules::MDU().tbParam))
    , dsParamDet(BoundControls::SourceOf(*this, QStringLiteral("dsParamDet"), PersonsModules::MDU().tbParamDet))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edNombre = Bound<TDBTextEdit>(*this, QStringLiteral("edNombre"), ClientArea(), dsParam, "PARAM_NAME");
    layout->addRow(QStringLiteral("Nombre :"), edNombre);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsParam, "PARAM_DSCR");
    layout->addRow(QStringLiteral("Descripción :"), edDescripcion);
    edClasif = Bound<TDBTextEdit>(*this, QStringLiteral("edClasif"), ClientArea(), dsParam, "PARAM_CLASIF");
    layout->addRow(QStringLiteral("Clasificación :"), edClasif);
    // These three show the server's texts and take no input, in edit mode as well as in view mode.
    for (QWidget* serverOwned : std::initializer_list<QWidget*>{edNombre, edDescripcion, edClasif})
        serverOwned->setEnabled(false);
    chkEnabled = Bound<TDBCheckBox>(*this, QStringLiteral("chkEnabled"), ClientArea(), dsParam, "ENABLED");
    chkEnabled->setText(QStringLiteral(" Habilitado"));
    layout->addRow(chkEnabled);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsParam, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), mmNota);

    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addRow(buttons);
    grdParamDet = CreateComponent<GridTableView>(QStringLiteral("grdParamDet"), ClientArea());
    grdParamDet->SetDataSource(dsParamDet);
    // FEC_INI has to stay the first column, since FormCreate sorts the grid by column 0.
    grdParamDet->AddFieldColumns({"FEC_INI", "FEC_FIN", "VALOR"});
    layout->addRow(grdParamDet);

    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsert->SetHint(QStringLiteral("Agregar un nuevo registro"));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acEdit->SetHint(QStringLiteral("Editar el registro seleccionado"));
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acDelete->SetHint(QStringLiteral("Eliminar el registro seleccionado"));
    // Adding needs only an editable list; editing also needs one row and deleting needs two, so
    // with a single value Editar is enabled and Eliminar is not.
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(detailsEditable()); });
    acEdit->SetOnUpdate([this](TAction& action) { action.SetEnabled(detailsEditable() && valueCount() > 0); });
    // The last dated value stays: the server answers the parameter from it.
    acDelete->SetOnUpdate([this](TAction& action) { action.SetEnabled(detailsEditable() && valueCount() > 1); });
    acInsert->SetOnExecute([](TAction&) { ExecuteInsert<TdlgParamDet>(false); });
    acEdit->SetOnExecute([this](TAction&) {
        // Counted again at execution, because the enabled state is only as fresh as the last
        // OnUpdate.
        if (valueCount() > 0)
            ExecuteEdit<TdlgParamDet>(false);
    });
    acDelete->SetOnExecute([this](TAction&) {
        // Repeats the limit of OnUpdate, so that a late shortcut cannot remove the last value
        // either.
        if (valueCount() > 1)
            DeleteRecordConfirm(*PersonsModules::MDU().tbParamDet, false, true);
    });

    TMDU& mdu = PersonsModules::MDU();
    // Each new row needs a key of its own before the server gives one: the counter starts at 0 and
    // is lowered first, so the rows get -1, -2, -3 and cannot meet a positive key. PARAM_ID ties
    // the row to the current record of tbParam.
    mdu.tbParamDet->OnNewRecord = [this, &mdu](TClientDataSet& value) {
        value.FieldByName(QStringLiteral("PARAM_DET_ID"))->SetAsInteger(--m_lastNewKey);
        value.FieldByName(QStringLiteral("PARAM_ID"))
            ->SetAsInteger(mdu.tbParam->FieldByName(QStringLiteral("PARAM_ID"))->AsInteger());
    };
}

TdlgParam::~TdlgParam()
{
    // The handler captures this dialog but hangs on the module's data set, which outlives it; left
    // in place, the next new row would call into a destroyed object.
    PersonsModules::MDU().tbParamDet->OnNewRecord = nullptr;
}

void TdlgParam::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Parámetro"));
    SetDataSet(PersonsModules::MDU().tbParam);
    // The counterpart of the false in TdlgParamDet: accepting here sends the parameter and its
    // pending values.
    SetApplyChanges(true);
    // Newest first.
    grdParamDet->DataController()->SortByColumn(0, Qt::DescendingOrder);
}

// The shared rule behind the three detail actions: the list must be open and writable, and the
// dialog must not be in view mode.
bool TdlgParam::detailsEditable() const
{
    const TFBClientDataSet* values = PersonsModules::MDU().tbParamDet;
    return values->Active() && !values->ReadOnly() && Mode() != dmView;
}

// A closed list counts as empty, which leaves Editar and Eliminar disabled instead of asking a
// closed data set for its count.
int TdlgParam::valueCount() const
{
    const TFBClientDataSet* values = PersonsModules::MDU().tbParamDet;
    return values->Active() ? values->RecordCount() : 0;
}

int EditParam(int ParamID)
{
    return RunRecordDialog<TdlgParam>(*PersonsModules::MDU().tbParam, "PARAM_ID", ParamID, dmEdit);
}

// Same path as EditParam but in dmView, which also turns off the detail actions; the modal result
// is dropped.
void ViewParam(int ParamID)
{
    RunRecordDialog<TdlgParam>(*PersonsModules::MDU().tbParam, "PARAM_ID", ParamID, dmView);
}

#include "moc_uParam.cpp"
