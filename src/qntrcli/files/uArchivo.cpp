/*
 * Edits one file format and its list of sections in a single dialog. The input controls write to
 * the format dataset and the grid shows the section dataset; both belong to the TMDS module, so
 * the dialog holds no copy of either. The section actions open a nested dialog, delete the row or
 * move it, and each of them ends by putting the format back into edit. Saving and the check for
 * changes extend the base dialog so that the sections count as part of the format. InsertArchivo
 * and EditArchivo are the entry points.
 */
#include "qntrcli/files/uArchivo.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uOrderCol.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/uArchSec.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace ArchivoUnit {

// The same named list is fetched on each call, so the OpenRef in FormCreate and the CloseRef in
// FormDestroy reach it without the dialog keeping a pointer.
TFBClientDataSet* fileTypes()
{
    return RequireModule<TMDL>().List(QStringLiteral("tbArchTipos"));
}

TFBClientDataSet& sections()
{
    return *RequireModule<TMDS>().tbArchSec;
}

} // namespace ArchivoUnit

// The sources and actions are const members made in the initializer list, so they exist before the
// body binds controls and buttons to them. The file types are only bound here; FormCreate opens
// them.
TdlgArchivo::TdlgArchivo(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsArchivo(BoundControls::SourceOf(*this, QStringLiteral("dsArchivo"), RequireModule<TMDS>().tbArchivo))
    , dsArchSec(BoundControls::SourceOf(*this, QStringLiteral("dsArchSec"), &ArchivoUnit::sections()))
    , dsArchTipos(BoundControls::SourceOf(*this, QStringLiteral("dsArchTipos"), ArchivoUnit::fileTypes()))
    , acInsSec(BoundControls::ShortcutAction(*this, QStringLiteral("acInsSec"), QStringLiteral("Agregar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEditSec(BoundControls::ShortcutAction(*this, QStringLiteral("acEditSec"), QStringLiteral("Editar"),
                                              QKeySequence(Qt::Key_F2)))
    , acDelSec(BoundControls::ShortcutAction(*this, QStringLiteral("acDelSec"), QStringLiteral("Eliminar"),
                                             QKeySequence(Qt::CTRL | Qt::Key_Delete)))
    , acSubir(CreateAction(QStringLiteral("acSubir"), QStringLiteral("Subir un nivel el registro activo")))
    , acBajar(CreateAction(QStringLiteral("acBajar"), QStringLiteral("Bajar un nivel el registro activo")))
{
    using namespace BoundControls;
    auto* main = new QVBoxLayout(ClientArea());
    auto* form = new QFormLayout;
    main->addLayout(form);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsArchivo, "ARCH_DSCR");
    form->addRow(QStringLiteral("Descripción :"), edDescripcion);
    // The first ARCH_TIPO_ID is the format's own field and the second is the key in the type list;
    // ArchTipoDscr is the text shown for it.
    cbFormato = BoundLookup(*this, QStringLiteral("cbFormato"), ClientArea(), dsArchivo, "ARCH_TIPO_ID", dsArchTipos,
                            QStringLiteral("ARCH_TIPO_ID"), QStringLiteral("ArchTipoDscr"));
    form->addRow(QStringLiteral("Formato :"), cbFormato);
    chkActivo = Bound<TDBCheckBox>(*this, QStringLiteral("chkActivo"), ClientArea(), dsArchivo, "ACTIVO");
    chkActivo->setText(QStringLiteral(" Activo"));
    form->addRow(chkActivo);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsArchivo, "NOTA");
    form->addRow(QStringLiteral("Nota :"), mmNota);

    auto* box = new QGroupBox(QStringLiteral(" SECCIONES"), ClientArea());
    main->addWidget(box);
    auto* boxLayout = new QVBoxLayout(box);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsSec, acEditSec, acDelSec, acSubir, acBajar}) {
        auto* button = new QToolButton(box);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    boxLayout->addLayout(buttons);
    tvSecciones = CreateComponent<GridTableView>(QStringLiteral("tvSecciones"), box);
    tvSecciones->SetDataSource(dsArchSec);
    const std::pair<const char*, const char*> columns[] = {
        {"SEC_NAME", "Sección"},
        {"DelimitadorAsStr", "Delimitador"},
        {"ORDEN", "Orden"},
        {"QRY_DSCR", "Query"},
        {"LINEA_INI_DATOS", "Línea Inicio Datos"},
        {"SEARCH_FIELD", "Campo Búsqueda"},
        {"SEARCH_FIELD_POS", "Pos. Campo Búsq."},
        {"SEARCH_FIELD_MASK", "Máscara Campo Búsq."},
        {"MONTO_IMPUT_POS", "Pos. Monto Imput."},
        {"MONTO_IMPUT_DEC", "Dec. Monto Imput."},
        {"MONTO_IMPUT_MASK", "Máscara Monto Imput."},
        {"COD_ACEPTADO", "Cód. Aceptado"},
        {"COD_ACEPTADO_POS", "Pos. Cód. Aceptado"},
        {"COD_ACEPTADO_MASK", "Máscara Cód. Aceptado"},
        {"SAVE_HEADERS", "Encabezados"},
    };
    for (const auto& [field, caption] : columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        // Captions carry accented letters and are decoded as UTF-8; read as Latin-1, an "ó" would
        // come out as two characters. The field names are plain ASCII, so Latin-1 is enough for
        // them.
        column.caption = QString::fromUtf8(caption);
        tvSecciones->AddColumn(column);
    }
    boxLayout->addWidget(tvSecciones);

    // Held by value in both handlers below, so it outlives the constructor. Active is tested
    // before IsEmpty, so a closed list counts as having no sections.
    const auto hasSections = [this] {
        const TFBClientDataSet& list = ArchivoUnit::sections();
        return editable() && list.Active() && !list.IsEmpty();
    };
    acInsSec->SetOnUpdate([this](TAction& action) { action.SetEnabled(editable()); });
    acEditSec->SetOnUpdate([hasSections](TAction& action) { action.SetEnabled(hasSections()); });
    acDelSec->SetOnUpdate([hasSections](TAction& action) { action.SetEnabled(hasSections()); });
    // Moving needs a neighbour to change places with: one section leaves both actions disabled,
    // two enable them.
    const auto several = [this](TAction& action) {
        const TFBClientDataSet& list = ArchivoUnit::sections();
        action.SetEnabled(editable() && list.Active() && list.RecordCount() > 1);
    };
    acSubir->SetOnUpdate(several);
    acBajar->SetOnUpdate(several);
    acInsSec->SetOnExecute([this](TAction&) { runSection(dmInsert); });
    acEditSec->SetOnExecute([this](TAction&) { runSection(dmEdit); });
    acDelSec->SetOnExecute([this](TAction&) { deleteSection(); });
    acSubir->SetOnExecute([this](TAction&) { move(true); });
    acBajar->SetOnExecute([this](TAction&) { move(false); });
    // Works on the same dataset the grid shows, so a change of ORDEN appears there. The handlers
    // above reach m_orden only when they run, after this line has set it.
    m_orden = std::make_unique<TOrderCol>(&ArchivoUnit::sections(), QStringLiteral("ORDEN"));
}

// Defined here because the header only declares TOrderCol, and unique_ptr needs the complete type
// to delete it.
TdlgArchivo::~TdlgArchivo() = default;

void TdlgArchivo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Archivo"));
    // This is the dataset that DataSet() hands to backToEditing.
    SetDataSet(RequireModule<TMDS>().tbArchivo);
    SetApplyChanges(true);
    ArchivoUnit::fileTypes()->OpenRef();
}

void TdlgArchivo::FormDestroy()
{
    // Gives back the one reference taken in FormCreate; the two calls must stay paired, since the
    // list is shared through its module.
    ArchivoUnit::fileTypes()->CloseRef();
    TDataBaseDialog::FormDestroy();
}

void TdlgArchivo::AfterShow()
{
    TDataBaseDialog::AfterShow();
    edDescripcion->setFocus();
}

// Asks the dialog's mode, not the dataset's state. The state drops to dsBrowse when a section's
// post carries the format with it, while the mode stays insert or edit for the dialog's life.
bool TdlgArchivo::editable() const
{
    return Mode() == dmInsert || Mode() == dmEdit;
}

// Reopens the format only when it is browsing; one already in insert or edit is left as it is. For
// a new format, the first section's post stores it, so from then on its state is dsEdit although
// Mode() still says dmInsert.
void TdlgArchivo::backToEditing()
{
    TClientDataSet& format = *DataSet();
    if (editable() && format.Active() && format.State() == dsBrowse)
        format.Edit();
}

void TdlgArchivo::runSection(TDataDialogMode mode)
{
    // The guard runs on each way out, the early return and an exception included, so the format
    // does not stay in browse. The nested dialog's result is not needed: accepted or cancelled,
    // the same step follows.
    const auto editAgain = qScopeGuard([this] { backToEditing(); });
    if (mode == dmEdit && ArchivoUnit::sections().IsEmpty())
        return;
    Execute<TdlgArchSec>({int(mode), 0});
}

void TdlgArchivo::deleteSection()
{
    const auto editAgain = qScopeGuard([this] { backToEditing(); });
    TFBClientDataSet& list = ArchivoUnit::sections();
    if (list.IsEmpty())
        return;
    list.Delete();
    // Comes after the delete because that is what breaks the sequence: removing section 2 of 1, 2,
    // 3 leaves 1 and 3.
    m_orden->Renumber();
}

void TdlgArchivo::move(bool up)
{
    const auto editAgain = qScopeGuard([this] { backToEditing(); });
    up ? m_orden->MoveUp() : m_orden->MoveDown();
    TFBClientDataSet& list = ArchivoUnit::sections();
    // Posts only when the move left a row in edit, so that its new ORDEN is not left pending; in
    // browse there is nothing to post.
    if (list.State() != dsBrowse)
        list.Post();
}

void TdlgArchivo::PostData()
{
    // The format may be browsing after a section's post, so it goes back into edit before the base
    // posts it. The check for sections also comes before the base call, so a format without any is
    // refused before it is saved.
    backToEditing();
    if (ArchivoUnit::sections().IsEmpty())
        RaiseCliError(QStringLiteral("El registro de detalle está vacío. Debe cargar al menos una Sección."));
    TDataBaseDialog::PostData();
}

// The base is asked first; if it finds nothing, pending section changes still count. Editing just
// one section's query is therefore a change to the format. A closed list has none.
bool TdlgArchivo::IsDataModified()
{
    if (TDataBaseDialog::IsDataModified())
        return true;
    const TFBClientDataSet& list = ArchivoUnit::sections();
    return list.Active() && list.ChangeCount() > 0;
}

int InsertArchivo()
{
    // There is no key yet, so -1 stands in for ARCH_ID. The value returned is the dialog's result,
    // which the caller compares with mrOk.
    return RunRecordDialog<TdlgArchivo>(*RequireModule<TMDS>().tbArchivo, "ARCH_ID", -1, dmInsert);
}

int EditArchivo(int ArchID)
{
    return RunRecordDialog<TdlgArchivo>(*RequireModule<TMDS>().tbArchivo, "ARCH_ID", ArchID, dmEdit);
}

#include "moc_uArchivo.cpp"
