/*
 * Configures one form's description, contextual help and component permissions, given a form id, a
 * form key and a list of components. SetParams keeps those values; BeforeShow then opens or
 * inserts the row in tbForm, matches tbFormObjetcs to the list and, for a registered form, removes
 * the objects no longer listed. The order matters: object rows take their FRM_ID from the form
 * row, and the removal searches the names gathered while matching. The datasets belong to the
 * shared MDU module, and AfterShow closes tbForm.
 */
#include "qntrcli/persons/uFrmPerm.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uFrameTextEditor.h"
#include "qntrcli/core/uFrmHelpContext.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFrmPermEdit.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace FrmPermUnit {

// Holds "S" for an object with permissions; new objects start with "N".
const QString HasPermission = QStringLiteral("TIENE_PERMISO");

} // namespace FrmPermUnit

TdlgFrmPerm::TdlgFrmPerm(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsForm(BoundControls::SourceOf(*this, QStringLiteral("dsForm"), PersonsModules::MDU().tbForm))
    , dsFormObjetcs(BoundControls::SourceOf(*this, QStringLiteral("dsFormObjetcs"), PersonsModules::MDU().tbFormObjetcs))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Configurar")))
{
    using namespace BoundControls;
    auto* layout = new QVBoxLayout(ClientArea());
    auto* fields = new QFormLayout;
    edFrmName = Bound<TDBTextEdit>(*this, QStringLiteral("edFrmName"), ClientArea(), dsForm, "FRM_NAME");
    // The name identifies the form and is filled from the form key, so it is shown but cannot be
    // typed over.
    edFrmName->setEnabled(false);
    fields->addRow(QStringLiteral("Formulario :"), edFrmName);
    mmDescripcion = Bound<TDBMemo>(*this, QStringLiteral("mmDescripcion"), ClientArea(), dsForm, "FRM_DESCRIPCION");
    mmDescripcion->setMaximumHeight(60);
    fields->addRow(QStringLiteral("Descripción :"), mmDescripcion);
    layout->addLayout(fields);

    pcMain = CreateComponent<TPageControl>(QStringLiteral("pcMain"), ClientArea());
    tsComponentes =
        CreateComponent<TTabSheet>(QStringLiteral("tsComponentes"), pcMain, QStringLiteral("Componentes del formulario"));
    auto* objectsLayout = new QVBoxLayout(tsComponentes);
    grdObjetos = CreateComponent<GridTableView>(QStringLiteral("grdObjetos"), tsComponentes);
    grdObjetos->SetDataSource(dsFormObjetcs);
    grdObjetos->SetMultiSelect(true);
    QList<GridColumn> columns;
    // The first entry spells out std::pair and so fixes the element type, which lets the later
    // ones be plain braces. The order here is the order of the columns.
    for (const auto& [field, caption] : {std::pair{"FRM_OBJ_NAME", "Objeto"}, {"FRM_OBJ_CLASS_TYPE", "Tipo"},
                                         {"FRM_OBJ_CAPTION", "Caption"}, {"FRM_OBJ_DSCR", "Descripción"},
                                         {"TIENE_PERMISO", "Perm."}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        // Captions such as "Descripción" go beyond ASCII and need UTF-8 decoding; the field names
        // do not.
        column.caption = QString::fromUtf8(caption);
        columns.append(column);
    }
    grdObjetos->SetColumns(columns);
    // The column argument is ignored, so the whole row turns bold when its flag is "S".
    grdObjetos->DataController()->SetCellStyle([](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        style.bold = row.FieldByName(FrmPermUnit::HasPermission)->AsString() == u"S";
    });
    objectsLayout->addWidget(grdObjetos, 1);
    lblPermisos = new QLabel(
        QStringLiteral("* Los componentes que se muestran en negrita tienen al menos un permiso asignado *"), tsComponentes);
    lblPermisos->setObjectName(QStringLiteral("lblPermisos"));
    objectsLayout->addWidget(lblPermisos);

    tsAyuda = CreateComponent<TTabSheet>(QStringLiteral("tsAyuda"), pcMain, QStringLiteral("Ayuda contextual"));
    auto* helpLayout = new QVBoxLayout(tsAyuda);
    frmHelp = CreateComponent<TfrmTextEditor>(QStringLiteral("frmHelp"), tsAyuda);
    frmHelp->SetShowStatus(false);
    frmHelp->reText()->DataBinding()->SetDataField(QStringLiteral("FRM_HELP"));
    frmHelp->reText()->DataBinding()->SetDataSource(dsForm);
    helpLayout->addWidget(frmHelp, 1);
    auto* urlRow = new QFormLayout;
    edHelpUrl = Bound<TDBHyperLinkEdit>(*this, QStringLiteral("edHelpUrl"), tsAyuda, dsForm, "FRM_HELP_URL");
    // The address is typed by an administrator: only a web page opens.
    edHelpUrl->OnStartClick = [](THyperLinkEdit& edit) { OpenHelpUrl(edit.text()); };
    urlRow->addRow(QStringLiteral("Ayuda en la web :"), edHelpUrl);
    helpLayout->addLayout(urlRow);
    layout->addWidget(pcMain, 1);
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        if (pcMain->ActivePage() == tsAyuda)
            TrySetFocus(frmHelp->reText());
    });

    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acEdit->SetHint(QStringLiteral("Configurar el objeto seleccionado"));
    acEdit->SetOnUpdate([this](TAction& action) { action.SetEnabled(objectCount() > 0); });
    // The count is tested again because Execute can be called directly, as the double click does;
    // with no objects no editor opens.
    acEdit->SetOnExecute([this](TAction&) {
        if (objectCount() > 0)
            ExecuteEdit<TdlgFrmPermEdit>(false);
    });
    connect(grdObjetos, &QAbstractItemView::doubleClicked, this, [this] { acEdit->Execute(); });
    resize(680, 520);
}

int TdlgFrmPerm::ExecuteConfig(int FrmId, const QString& FormKey, const Variant& Objects)
{
    // Positions must agree with SetParams, which reads the id at 2, the key at 3 and the
    // components at 4.
    return Execute<TdlgFrmPerm>({int(dmNone), 0, FrmId, FormKey, Objects});
}

void TdlgFrmPerm::FormCreate()
{
    SetUsePermissions(false);
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Configuración de permisos de formulario"));
    SetDataSet(PersonsModules::MDU().tbForm);
    SetApplyChanges(true);
    m_names.clear();
    SetTabCaptionNumbers(pcMain, 0);
    pcMain->SetActivePage(tsComponentes);
}

void TdlgFrmPerm::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // A missing id becomes -1, which openFormRow treats as an unregistered form.
    m_frmId = GetParam(Params, 2, -1).toInt();
    m_formKey = GetParam(Params, 3, QString()).toString();
    m_objects = GetParam(Params, 4, Variant());
}

void TdlgFrmPerm::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    openFormRow();
    synchroniseObjects();
    // Tested after openFormRow, which resets the id to -1 when it inserts a row. A new form has
    // only the objects just added, so there is nothing to remove.
    if (m_frmId > 0)
        dropObjectsNotListed();
    // The steps above leave the cursor wherever they stopped; this puts the grid back on its first
    // object.
    PersonsModules::MDU().tbFormObjetcs->First();
}

// An unregistered form (no id, or 0) becomes a new row under the form key.
void TdlgFrmPerm::openFormRow()
{
    TFBClientDataSet& form = *PersonsModules::MDU().tbForm;
    // The query takes its parameter when it opens, so a dataset left open has to be closed before
    // the id is set.
    form.Close();
    form.Params().ParamByName(QStringLiteral("FRM_ID")).SetAsInteger(m_frmId);
    form.Open();
    // Both tests are needed: id 12 with a stored row is edited, while id 12 without one falls
    // through to the insert, just like -1.
    if (m_frmId > 0 && !form.IsEmpty()) {
        form.Edit();
        SetCaption(Caption() + QStringLiteral(" [Editar]"));
        return;
    }
    m_frmId = -1;
    form.Insert();
    form.FieldByName(QStringLiteral("FRM_NAME"))->SetAsString(m_formKey);
    SetCaption(Caption() + QStringLiteral(" - [Nuevo]"));
}

// Every listed component has its object row, under its current class name.
void TdlgFrmPerm::synchroniseObjects()
{
    m_names.clear();
    // Without a list no object row is added or changed.
    if (!m_objects.isArray())
        return;
    TMDU& mdu = PersonsModules::MDU();
    TFBClientDataSet& objects = *mdu.tbFormObjetcs;
    // Read from the row and not from m_frmId, which is -1 for a new form, so that the objects
    // carry the same key as their parent row.
    const int formId = mdu.tbForm->FieldByName(QStringLiteral("FRM_ID"))->AsInteger();
    for (const Variant& element : m_objects.array()) {
        // An element is a name, optionally followed by a class name. One of another shape is
        // skipped and does not enter m_names.
        if (!element.isArray() || element.count() < 1)
            continue;
        const QString name = element[0].toString();
        const QString className = element.count() > 1 && !element[1].isEmptyOrNull() ? element[1].toString() : QString();
        m_names.append(name);
        bool found = false;
        // A match ends the search with the cursor on that row, and the Edit below depends on it.
        // For example, a stored "btnok" does not match a listed "btnOk", so "btnOk" is appended as
        // a new object.
        for (objects.First(); !objects.Eof(); objects.Next()) {
            // Component names are case-sensitive.
            if (objects.FieldByName(QStringLiteral("FRM_OBJ_NAME"))->AsString() != name)
                continue;
            found = true;
            break;
        }
        if (found) {
            // Rows whose class is unchanged are not touched, so they add no pending change to the
            // dataset. A listed component without a class name compares as empty text.
            if (objects.FieldByName(QStringLiteral("FRM_OBJ_CLASS_TYPE"))->AsString() != className) {
                objects.Edit();
                objects.FieldByName(QStringLiteral("FRM_OBJ_CLASS_TYPE"))->SetAsString(className);
                objects.Post();
            }
            continue;
        }
        objects.Append();
        objects.FieldByName(QStringLiteral("FRM_ID"))->SetAsInteger(formId);
        objects.FieldByName(QStringLiteral("FRM_OBJ_NAME"))->SetAsString(name);
        objects.FieldByName(QStringLiteral("FRM_OBJ_CLASS_TYPE"))->SetAsString(className);
        // A new object has no rules yet, so the grid shows it in normal weight.
        objects.FieldByName(FrmPermUnit::HasPermission)->SetAsString(QStringLiteral("N"));
        objects.Post();
    }
    // Sorted for the binary search in dropObjectsNotListed, which would miss names in an unsorted
    // list.
    std::sort(m_names.begin(), m_names.end());
}

// Objects that left the window lose their rules when the form is saved.
void TdlgFrmPerm::dropObjectsNotListed()
{
    TFBClientDataSet& objects = *PersonsModules::MDU().tbFormObjetcs;
    objects.First();
    // Delete already moves the cursor to the following row, so Next runs only for a kept one. With
    // rows A, B, C and the names A and C, A is kept, B is deleted, C becomes current and is kept.
    // Calling Next after a Delete would skip a row unchecked.
    while (!objects.Eof()) {
        const QString name = objects.FieldByName(QStringLiteral("FRM_OBJ_NAME"))->AsString();
        if (std::binary_search(m_names.cbegin(), m_names.cend(), name))
            objects.Next();
        else
            objects.Delete();
    }
}

void TdlgFrmPerm::AfterShow()
{
    TDataBaseDialog::AfterShow();
    // Closing drops whatever the dialog did not save.
    PersonsModules::MDU().tbForm->Close();
}

int TdlgFrmPerm::objectCount() const
{
    const TFBClientDataSet* objects = PersonsModules::MDU().tbFormObjetcs;
    // A closed dataset counts as zero, which disables acEdit while no form row is open.
    return objects->Active() ? objects->RecordCount() : 0;
}

#include "moc_uFrmPerm.cpp"
