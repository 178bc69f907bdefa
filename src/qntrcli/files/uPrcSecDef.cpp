/*
 * Edits the sections of one process as a single unit of work. The grid, the section editor and the
 * delete action all change the same client-side list, tbPrcSecDef, which must already be open when
 * the dialog is shown. BeforeShow marks a save point in that list; PostData completes a pending
 * grid edit and lets the base class save, while CancelData rolls the list back to the mark. A
 * double click leads from a section to its detailed view, through functions registered in
 * ProcessServices.
 */
#include "qntrcli/files/uPrcSecDef.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/files/ProcessServices.h"
#include "qntrcli/files/uPrcSecDefEdit.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace PrcSecDefUnit {

// The kinds of section the dialog opens in detail.
constexpr int ValuesSection = 3;
constexpr int DefinitionsSection = 4;

// The same data set that the section editor posts into, which is why its changes appear in this
// grid without being copied.
TFBClientDataSet& sections()
{
    return *RequireModule<TMDQ>().tbPrcSecDef;
}

// Null becomes 0, a value that matches neither section kind and fails the id > 0 test in
// ShowSectionDetail.
int integerOf(const TClientDataSet& Row, const char* Field)
{
    const TField* field = Row.FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? 0 : field->AsInteger();
}

} // namespace PrcSecDefUnit

// The data source is bound to the shared list at once, but the grid gets its columns only in
// BeforeShow, when the mode that decides what can be typed is known.
TdlgPrcSecDef::TdlgPrcSecDef(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPrcSecDef(BoundControls::SourceOf(*this, QStringLiteral("dsPrcSecDef"), &PrcSecDefUnit::sections()))
    , acInsert(BoundControls::ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEdit(BoundControls::ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"),
                                           QKeySequence(Qt::Key_F2)))
    , acDelete(BoundControls::ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                                             QKeySequence(Qt::SHIFT | Qt::Key_Delete)))
{
    auto* main = new QVBoxLayout(ClientArea());
    lbProceso = new QLabel(ClientArea());
    lbProceso->setObjectName(QStringLiteral("lbProceso"));
    main->addWidget(lbProceso);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    main->addLayout(buttons);
    tvPrcSecDef = CreateComponent<GridTableView>(QStringLiteral("tvPrcSecDef"), ClientArea());
    tvPrcSecDef->SetDataSource(dsPrcSecDef);
    main->addWidget(tvPrcSecDef, 1);
    lbNota = new QLabel(QStringLiteral("Secciones Cbte. definición y Valores: doble clic para vista detallada"),
                        ClientArea());
    main->addWidget(lbNota);
    // Not tied to the editing mode: the detailed view also opens when the dialog is only for
    // viewing.
    connect(tvPrcSecDef, &QAbstractItemView::doubleClicked, this, [this] { ShowSectionDetail(); });

    acInsert->SetHint(QStringLiteral("Agregar un nuevo registro"));
    acEdit->SetHint(QStringLiteral("Editar el registro seleccionado"));
    acDelete->SetHint(QStringLiteral("Eliminar el registro seleccionado"));
    // Editing and deleting need a current row as well as an editing mode; inserting needs only the
    // mode, so it also works on an empty list.
    const auto hasRows = [this] {
        const TFBClientDataSet& list = PrcSecDefUnit::sections();
        return editable() && list.Active() && !list.IsEmpty();
    };
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(editable()); });
    acEdit->SetOnUpdate([hasRows](TAction& action) { action.SetEnabled(hasRows()); });
    acDelete->SetOnUpdate([hasRows](TAction& action) { action.SetEnabled(hasRows()); });
    acInsert->SetOnExecute([this](TAction&) { runSection(dmInsert); });
    acEdit->SetOnExecute([this](TAction&) { runSection(dmEdit); });
    acDelete->SetOnExecute([this](TAction&) { deleteSection(); });
    resize(720, 420);
}

void TdlgPrcSecDef::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Configuración de Proceso"));
    SetDataSet(&PrcSecDefUnit::sections());
    SetMultipleRecords(true);
}

void TdlgPrcSecDef::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Positions 0 and 1 are left to the base class. With [mode, 0, 7, name], m_prcID becomes 7; a
    // missing, empty or null entry gives -1 here and an empty name below.
    m_prcID = Params.count() > 2 && !Params[2].isEmptyOrNull() ? Params[2].toInt() : -1;
    m_proceso = Params.count() > 3 && !Params[3].isEmptyOrNull() ? Params[3].toString() : QString();
}

void TdlgPrcSecDef::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    lbProceso->setText(m_proceso);
    // Taken before the clerk can change anything. A mark set later would leave the changes made
    // before it in place when the dialog is cancelled.
    m_savePoint = DataSet()->SavePoint();
    QList<GridColumn> columns;
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"PRCSECDEF_ID", "Id."},
             {"PRCSEC_ID", "SecID"},
             {"PRC_SECCION", "Sección"},
             {"TBL_ID", "TblID"},
             {"TABLA", "Tabla"},
             {"ID", "ID"},
         }) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        // ID is the one column typed directly in the grid. The section and table columns pair an
        // id with a name, and the section editor writes both halves together.
        column.editable = editable() && column.fieldName == u"ID";
        columns.append(column);
    }
    tvPrcSecDef->SetColumns(columns);
}

bool TdlgPrcSecDef::editable() const
{
    return Mode() == dmInsert || Mode() == dmEdit;
}

void TdlgPrcSecDef::runSection(TDataDialogMode Mode)
{
    // The parameter hides the dialog's Mode() method and is the mode for the single section;
    // editable() still tests the mode of this dialog.
    if (!editable() || (Mode == dmEdit && PrcSecDefUnit::sections().IsEmpty()))
        return;
    // The order must match TdlgPrcSecDefEdit::SetParams, which reads the process id at position 2
    // and its name at position 3.
    Execute<TdlgPrcSecDefEdit>({int(Mode), 0, m_prcID, m_proceso});
}

void TdlgPrcSecDef::deleteSection()
{
    TFBClientDataSet& list = PrcSecDefUnit::sections();
    if (!editable() || list.IsEmpty())
        return;
    // Taken out of the list only: OK saves it, closing otherwise brings it back.
    if (AskWarning(DeleteConfirmText(1)) == mrYes)
        list.Delete();
}

// Chooses the view by PRCSEC_ID and passes on the section's ID. With ID 25, kind 3 calls
// ViewValEstEvol(25), and kind 4 opens the properties with CBTEDEF_ID = 25. Other kinds do
// nothing.
void TdlgPrcSecDef::ShowSectionDetail()
{
    using namespace PrcSecDefUnit;
    const TFBClientDataSet& list = sections();
    if (!list.Active() || list.IsEmpty())
        return;
    const int id = integerOf(list, "ID");
    switch (integerOf(list, "PRCSEC_ID")) {
    case ValuesSection:
        // The functions in ProcessServices may be unset; an unset one makes the double click do
        // nothing.
        if (ProcessServices().ViewValEstEvol)
            ProcessServices().ViewValEstEvol(id);
        break;
    case DefinitionsSection: {
        if (id <= 0 || !ProcessServices().ViewBzoPropDef)
            break;
        TFBClientDataSet& properties = *RequireModule<TMDQ>().tbBzoPropDefEdit;
        // The view function receives no id, so the data set has to be opened for this definition
        // first; closing it lets the new parameter take effect.
        properties.Close();
        // Runs when the case block is left, also when Open or the view throws, so the shared data
        // set does not stay open.
        const auto closeAtEnd = qScopeGuard([&properties] { properties.Close(); });
        properties.Params().ParamByName(QStringLiteral("CBTEDEF_ID")).SetAsInteger(id);
        properties.Open();
        ProcessServices().ViewBzoPropDef();
        break;
    }
    default:
        break;
    }
}

// The value being typed in the grid belongs to the changes OK saves.
void TdlgPrcSecDef::PostData()
{
    // Has to come before the base class's PostData: a value still being edited is not yet part of
    // the row that gets saved.
    if (DataSet() && DataSet()->IsEditing())
        DataSet()->Post();
    TDataBaseDialog::PostData();
}

// Closing without OK takes back every change made here: none reached the server.
void TdlgPrcSecDef::CancelData()
{
    TDataBaseDialog::CancelData();
    TFBClientDataSet& list = *DataSet();
    // A closed list has no changes to take back and no save point to return to.
    if (!list.Active())
        return;
    // The row being typed is dropped first, so that no edit is pending when the list returns to
    // the save point.
    if (list.IsEditing())
        list.Cancel();
    list.SetSavePoint(m_savePoint);
}

#include "moc_uPrcSecDef.cpp"
