/*
 * Edits an agreement's grid of instalment amounts: a header row with description and active mark,
 * and detail rows giving the instalments for a capital and a number of payments. RunConvGrilla
 * opens the header for one grid and runs the dialog. Rows are added singly, by the wizard or
 * changed in place in edit mode, and all these ways work on the same detail dataset of the data
 * module. Nothing is saved until PostData has checked the whole set of rows, so the checks there
 * cover every way of changing them.
 */
#include "qntrcli/services/uConvGrilla.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/Currency.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/AgreementGrid.h"
#include "qntrcli/services/uConvGrillaDet.h"
#include "qntrcli/services/uConvGrillaWizard.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridCellStyle.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace ConvGrillaUnit {

// The rows belong to the data module and not to the dialog, so the actions, the wizard's generator
// and PostData all see the same rows and the same current position.
TFBClientDataSet& rows() { return *PersonsModules::MDG().tbConvGrillaDet; }
TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

// Columns are read-only and visible unless the caller says otherwise. Captions are read as UTF-8
// so that they may carry accents, while field names are plain Latin-1.
GridColumn column(const char* Field, const char* Caption, bool Editable = false, bool Visible = true)
{
    GridColumn each;
    each.fieldName = QString::fromLatin1(Field);
    each.caption = QString::fromUtf8(Caption);
    each.editable = Editable;
    each.visible = Visible;
    return each;
}

} // namespace ConvGrillaUnit

TdlgConvGrilla::TdlgConvGrilla(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvGrilla(BoundControls::SourceOf(*this, QStringLiteral("dsConvGrilla"), PersonsModules::MDG().tbConvGrilla))
    , dsConvGrillaDet(
          BoundControls::SourceOf(*this, QStringLiteral("dsConvGrillaDet"), PersonsModules::MDG().tbConvGrillaDet))
    , acInsert(BoundControls::ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEdit(BoundControls::ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"),
                                           QKeySequence(Qt::Key_F2)))
    , acDelete(BoundControls::ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                                             QKeySequence(Qt::SHIFT | Qt::Key_Delete)))
    , acWizard(BoundControls::ShortcutAction(*this, QStringLiteral("acWizard"), QStringLiteral("Asistente"),
                                             QKeySequence(Qt::Key_F3)))
    , acDeleteSelected(BoundControls::ShortcutAction(*this, QStringLiteral("acDeleteSelected"),
                                                     QStringLiteral("Borrar seleccionados"),
                                                     QKeySequence(Qt::CTRL | Qt::Key_Delete)))
    , acEditMode(BoundControls::ShortcutAction(*this, QStringLiteral("acEditMode"), QStringLiteral("Modo edición"),
                                               QKeySequence(Qt::Key_F8)))
{
    using namespace BoundControls;
    auto* layout = new QVBoxLayout(ClientArea());
    lbConvenio = new QLabel(ClientArea());
    layout->addWidget(lbConvenio);
    auto* header = new QFormLayout;
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsConvGrilla, "DESCRIPCION");
    header->addRow(QStringLiteral("Descripción :"), edDescripcion);
    chkActivo = Bound<TDBCheckBox>(*this, QStringLiteral("chkActivo"), ClientArea(), dsConvGrilla, "ACTIVO");
    chkActivo->setText(QStringLiteral(" Activa "));
    header->addRow(chkActivo);
    layout->addLayout(header);
    layout->addWidget(new QLabel(QStringLiteral(" Grilla de importes"), ClientArea()));
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete, acWizard, acDeleteSelected, acEditMode}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    grdDetalle = CreateComponent<GridTableView>(QStringLiteral("grdDetalle"), ClientArea());
    grdDetalle->SetDataSource(dsConvGrillaDet);
    // DeleteSelected works on the selected rows, so it needs the grid to allow more than one.
    grdDetalle->SetMultiSelect(true);
    layout->addWidget(grdDetalle);
    setColumns();
    // An association's instalment below the financer's is written in red.
    grdDetalle->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn& Column, GridCellStyle& Style) {
        if (Column.fieldName != QStringLiteral("IMP_CUOTA_CLI"))
            return;
        // A member amount of zero is left alone. With a provider instalment of 150, a member
        // instalment of 100 turns red, while 0, 150 or 200 keeps the normal colour.
        const Currency member = ConvGrillaUnit::field(Row, "IMP_CUOTA_CLI")->AsCurrency();
        if (member > Currency() && ConvGrillaUnit::field(Row, "IMP_CUOTA_PROV")->AsCurrency() > member)
            Style.textColor = QColor(Qt::red);
    });

    acInsert->SetHint(QStringLiteral("Agregar un nuevo registro"));
    acEdit->SetHint(QStringLiteral("Editar el registro seleccionado"));
    acDelete->SetHint(QStringLiteral("Borrar el regsitro seleccionado"));
    acWizard->SetHint(QStringLiteral("Agregar registros masivamente con asistente"));
    acDeleteSelected->SetHint(QStringLiteral("Borrar todos los registros seleccionados"));
    // The mode is read each time an action updates, and not once here, because the constructor
    // runs before the dialog receives its parameters.
    const auto editable = [this] { return Mode() != dmView; };
    const auto withRows = [this, editable] { return editable() && !ConvGrillaUnit::rows().IsEmpty(); };
    for (TAction* action : {acInsert, acWizard, acEditMode})
        action->SetOnUpdate([editable](TAction& each) { each.SetEnabled(editable()); });
    for (TAction* action : {acEdit, acDelete})
        action->SetOnUpdate([withRows](TAction& each) { each.SetEnabled(withRows()); });
    acDeleteSelected->SetOnUpdate(
        [this, withRows](TAction& each) { each.SetEnabled(withRows() && grdDetalle->SelectedRowCount() > 0); });
    // The handlers test the mode again themselves instead of relying on the last update having
    // disabled the action, so a shortcut cannot change rows in view mode.
    acInsert->SetOnExecute([this](TAction&) {
        if (Mode() != dmView)
            ExecuteInsert<TdlgConvGrillaDet>(true);
    });
    acEdit->SetOnExecute([this](TAction&) {
        if (Mode() != dmView && !ConvGrillaUnit::rows().IsEmpty())
            ExecuteEdit<TdlgConvGrillaDet>(false);
    });
    acDelete->SetOnExecute([this](TAction&) {
        if (Mode() != dmView && !ConvGrillaUnit::rows().IsEmpty())
            ConvGrillaUnit::rows().Delete();
    });
    acWizard->SetOnExecute([this](TAction&) {
        if (Mode() != dmView)
            Generate();
    });
    acDeleteSelected->SetOnExecute([this](TAction&) {
        if (Mode() != dmView)
            DeleteSelected();
    });
    acEditMode->SetOnExecute([this](TAction&) {
        if (Mode() != dmView)
            SetEditMode(!m_editMode);
    });
}

// Whether a cell can be edited is part of its column's definition, so the whole list is built
// again whenever edit mode changes. Only the two instalment columns follow the mode. Capital and
// number of payments stay read-only in the grid and are changed through the row dialog.
void TdlgConvGrilla::setColumns()
{
    using namespace ConvGrillaUnit;
    QList<GridColumn> columns{column("CAPITAL", "Capital"), column("CUOTAS", "Cuotas"),
                              column("IMP_CUOTA_PROV", "Cuota Financiador", m_editMode),
                              column("IMP_CUOTA_CLI", "Cuota Entidad", m_editMode),
                              column("CONV_GRILLA_DET_ID", "", false, false),
                              column("FEC_UPD", "Fec. Ult. Modif.", false, false)};
    // Index 1 is CUOTAS, which carries the row count in the footer. The index has to follow if the
    // columns are reordered.
    columns[1].footerSummary = TcxSummaryKind::skCount;
    grdDetalle->SetColumns(columns);
    grdDetalle->SetFooterVisible(true);
}

void TdlgConvGrilla::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Grilla"));
    SetDataSet(PersonsModules::MDG().tbConvGrilla);
    // RunConvGrilla closes the dataset as soon as the dialog returns, so changes here cannot wait
    // for a later save by another window, as those of the agreement's lists can.
    SetApplyChanges(true);
    // In edit mode Enter writes the instalment and edits the same column of
    // the next row. Outside it the path rests and Enter goes on to the next
    // field: the window's Enter watched the grid first, so sees the key after
    // the path.
    GridEnterPath::Options path;
    path.keepColumn = true;
    // Asked through a function so that F8 turns the path on and off without building it again.
    path.active = [this] { return m_editMode; };
    new GridEnterPath(*grdDetalle, nullptr, path);
}

void TdlgConvGrilla::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Position 2 follows the mode and the 0 that RunConvGrilla passes first. Without it the
    // agreement is -1.
    m_convID = GetParam(Params, 2, -1).toInt();
}

void TdlgConvGrilla::InitForm()
{
    TMDO& objects = PersonsModules::MDO();
    objects.OpenConvenios(m_convID);
    // The agreement is needed only for the heading. The guard closes it on every way out, also
    // when the base InitForm throws.
    const auto close = qScopeGuard([&objects] { objects.CloseConvenios(); });
    if (!objects.tbConvenios->IsEmpty())
        lbConvenio->setText(QStringLiteral("%1 - %2").arg(
            objects.tbConvenios->FieldByName(QStringLiteral("CONV_NRO"))->AsString(),
            objects.tbConvenios->FieldByName(QStringLiteral("CONV_DSCR"))->AsString()));
    TDataBaseDialog::InitForm();
}

void TdlgConvGrilla::BeforeShow()
{
    using namespace ConvGrillaUnit;
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& grid = *DataSet();
    // A new grid is tied to its agreement here, since the user has no field for it.
    if (Mode() == dmInsert)
        field(grid, "CONV_ID")->SetAsInteger(m_convID);
    // PostData compares against this value to tell whether the user changed the active mark.
    m_storedActivo = field(grid, "ACTIVO")->Value();
    if (Mode() != dmInsert)
        rows().First();
}

void TdlgConvGrilla::SetEditMode(bool Value)
{
    // The flag must be set before setColumns, which reads it to decide which columns are editable.
    // Leaving edit mode ends once the columns are read-only again.
    m_editMode = Value;
    setColumns();
    if (!Value)
        return;
    // When the grid already has the focus, the current cell is kept and editing starts there.
    // Coming from another control, such as the description, editing starts from the first row with
    // no rows selected.
    if (!grdDetalle->hasFocus()) {
        grdDetalle->ClearRowSelection();
        ConvGrillaUnit::rows().First();
        grdDetalle->setFocus();
    }
    editFocusedAmount();
}

// Opens the editor in the instalment column that has the focus.
void TdlgConvGrilla::editFocusedAmount()
{
    const QModelIndex current = grdDetalle->currentIndex();
    const int provider = grdDetalle->ColumnByFieldName(QStringLiteral("IMP_CUOTA_PROV"));
    const int member = grdDetalle->ColumnByFieldName(QStringLiteral("IMP_CUOTA_CLI"));
    // With the focus on another column, such as CAPITAL, the amounts are unlocked but no editor
    // opens until the user moves to one of them.
    if (!current.isValid() || (current.column() != provider && current.column() != member))
        return;
    grdDetalle->edit(current);
}

void TdlgConvGrilla::Generate()
{
    Variant result;
    // A cancelled wizard, or one that returns no array, leaves the rows untouched.
    if (ExecuteWithResult<TdlgConvGrillaWizard>({}, result) != mrOk || !result.isArray())
        return;
    // A blank amount counts as 0, but a blank number below becomes -1, so that it can be told from
    // a 0 that was typed.
    const auto amount = [&result](int at) {
        const Variant item = result[at];
        return item.isEmptyOrNull() ? Currency() : item.toCurrency();
    };
    const auto number = [&result](int at) {
        const Variant item = result[at];
        return item.isEmptyOrNull() ? -1 : item.toInt();
    };
    // The answers are taken by position: three amounts first, then three whole numbers. The
    // wizard's result and the members of Ranges must keep this same order.
    AgreementGrid::Ranges wanted{amount(0), amount(1), amount(2), number(3), number(4), number(5)};
    TFBClientDataSet& details = ConvGrillaUnit::rows();
    AgreementGrid::Generated counts;
    {
        // The controls are off while rows are added, so the grid does not redraw for each one. The
        // guard turns them on again even if generation throws, and the inner block ends before the
        // message, so the new rows already show behind it.
        details.DisableControls();
        const auto enable = qScopeGuard([&details] {
            details.EnableControls();
            details.First();
        });
        counts = AgreementGrid::Generate(details, wanted);
    }
    MsgInfo(QStringLiteral("Registros a generar: %1.\r\nRegistros generados: %2.\r\nNota: <F8> para editar los importes "
                           "de cuota sobre la grilla.")
                .arg(counts.toGenerate)
                .arg(counts.generated));
}

void TdlgConvGrilla::DeleteSelected()
{
    TFBClientDataSet& details = ConvGrillaUnit::rows();
    // The keys are collected before anything is deleted, because GotoBookmark moves the current
    // row and deletions would disturb the selection being walked. The second pass finds each row
    // again by its key and skips one that is no longer there.
    QList<Variant> ids;
    for (const TBookmark& mark : grdDetalle->SelectedBookmarks()) {
        details.GotoBookmark(mark);
        ids.append(details.FieldByName(QStringLiteral("CONV_GRILLA_DET_ID"))->Value());
    }
    if (ids.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos 1 registro para realizar esta acción."));
        return;
    }
    if (AskConfirm(QStringLiteral("Se borrarán todos los registros seleccionados.\r\r\n¿Confirma?")) != mrYes)
        return;
    details.DisableControls();
    const auto enable = qScopeGuard([&details] { details.EnableControls(); });
    for (const Variant& id : ids)
        if (details.Locate(QStringLiteral("CONV_GRILLA_DET_ID"), id))
            details.Delete();
}

bool TdlgConvGrilla::IsDataModified()
{
    // The amounts live in a dataset of their own, so a change made only to them, such as one
    // deleted row, has to be added to what the base class sees in the header.
    return TDataBaseDialog::IsDataModified() || ConvGrillaUnit::rows().ChangeCount() > 0;
}

void TdlgConvGrilla::PostData()
{
    using namespace ConvGrillaUnit;
    TFBClientDataSet& details = rows();
    // The checks run from plain refusal to questions, and the base class posts only when all have
    // passed. Whenever one raises an error or the user does not answer yes, the post is never
    // reached.
    if (details.IsEmpty())
        RaiseCliError(QStringLiteral("La grilla de importes debe tener al menos un registro para poder guardar."));
    bool unfinanced = false;
    bool inconsistent = false;
    {
        // The cloned cursor shares the rows but has its own position, so the check does not move
        // the row the user is on.
        TClientDataSet cursor;
        cursor.CloneCursor(&details, true);
        for (cursor.First(); !cursor.Eof(); cursor.Next()) {
            const Currency provider = field(cursor, "IMP_CUOTA_PROV")->AsCurrency();
            const Currency member = field(cursor, "IMP_CUOTA_CLI")->AsCurrency();
            // Both flags are gathered over all the rows, so the user gets one question or error
            // for the whole grid and not one per row.
            unfinanced = unfinanced || provider == Currency();
            inconsistent = inconsistent || !AgreementGrid::IsConsistent(provider, member);
        }
    }
    // A provider instalment of zero is allowed if the user agrees. An inconsistent pair is not: a
    // member instalment of 100 against a provider's 150 stops the save whatever the answer here.
    if (unfinanced
        && AskWarning(QStringLiteral("Hay registros con importe de cuota financiador en $0.\r\n¿Desea continuar "
                                     "igualmente?"))
               != mrYes)
        Abort();
    if (inconsistent)
        RaiseCliError(QStringLiteral("Hay registros cuyo importe de cuota entidad es mayor a $0 pero menor al importe de "
                                     "cuota financiador."));
    // Only an existing grid whose mark changes to "S" asks for confirmation. Going from "S" to
    // another value, leaving "S" as it was, or saving a new grid goes on without a question.
    const Variant active = field(*DataSet(), "ACTIVO")->Value();
    if (Mode() == dmEdit && !(active == m_storedActivo) && active.toString() == QStringLiteral("S")
        && AskConfirm(QStringLiteral("La grilla se establecerá como Activa para este convenio.\r\n¿Confirma?")) != mrYes)
        Abort();
    TDataBaseDialog::PostData();
}

int RunConvGrilla(int GridID, int ConvID, TDataDialogMode Mode)
{
    TFBClientDataSet& grid = *PersonsModules::MDG().tbConvGrilla;
    // The dataset is closed first so that opening it fetches the grid asked for and not the one
    // left from an earlier run. The guard closes it again when the dialog ends, also through an
    // exception.
    grid.Close();
    grid.Params().ParamByName(QStringLiteral("CONV_GRILLA_ID")).SetAsInteger(GridID);
    grid.Open();
    const auto closeAtEnd = qScopeGuard([&grid] { grid.Close(); });
    return Execute<TdlgConvGrilla>({int(Mode), 0, ConvID});
}

#include "moc_uConvGrilla.cpp"
