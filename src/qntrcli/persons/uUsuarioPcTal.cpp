/*
 * Assigns a voucher book to the user in tbPcUsrTal and manages the reports under it in
 * tbPcUsrTalRepSys. The report actions first go through postBook, so the book may be posted well
 * before the dialog is confirmed. Two members keep track of that: m_bookPosted stops the duplicate
 * check from running again, and m_savePoint marks where the change log stood on opening.
 * CancelData rolls back to that mark, and IsDataModified compares against it. Adding and editing a
 * report is handed to TdlgUsuarioPcTalRepSys.
 */
#include "qntrcli/persons/uUsuarioPcTal.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uOrderCol.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uUsuarioPcTalRepSys.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

TdlgUsuarioPcTal::TdlgUsuarioPcTal(QWidget* owner)
    : TdlgUsuarioPcAssignment(PersonsModules::MDU().tbPcUsrTal, QStringLiteral("dsPcUsrTal"), owner)
    , dsTalonarios(BoundControls::SourceOf(*this, QStringLiteral("dsTalonarios"),
                                           PersonsModules::MDL().List(QStringLiteral("tbTalonarios"))))
    , dsCbteDef(BoundControls::SourceOf(*this, QStringLiteral("dsCbteDef"),
                                        PersonsModules::MDL().List(QStringLiteral("tbCbteDef"))))
    , dsRepSys(BoundControls::SourceOf(*this, QStringLiteral("dsRepSys"), PersonsModules::MDU().tbPcUsrTalRepSys))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
    , acUp(CreateAction(QStringLiteral("acUp"), QStringLiteral("Subir")))
    , acDown(CreateAction(QStringLiteral("acDown"), QStringLiteral("Bajar")))
    , m_order(std::make_unique<TOrderCol>(PersonsModules::MDU().tbPcUsrTalRepSys, QStringLiteral("NRO_ORDEN")))
{
    using namespace BoundControls;
    // Both lookups write their key directly into the assignment row through dsRows; the lists they
    // choose from are separate data sources.
    cbTalonario = BoundLookup(*this, QStringLiteral("cbTalonario"), ClientArea(), dsRows, "TAL_ID", dsTalonarios,
                              QStringLiteral("TAL_ID"), QStringLiteral("DESCRIPCION"));
    Form()->addRow(QStringLiteral("Talonario :"), cbTalonario);
    cbCbteDef = BoundLookup(*this, QStringLiteral("cbCbteDef"), ClientArea(), dsRows, "CBTEDEF_ID", dsCbteDef,
                            QStringLiteral("CBTEDEF_ID"), QStringLiteral("CBTE_DSCR"));
    Form()->addRow(QStringLiteral("Comprobante :"), cbCbteDef);
    AddComputer();
    AddDefault(QStringLiteral("Predeterminado :"));

    auto* pages = CreateComponent<TPageControl>(QStringLiteral("pcTalonario"), ClientArea());
    auto* reports = CreateComponent<TTabSheet>(QStringLiteral("tsReportes"), pages, QStringLiteral("Reportes"));
    auto* reportsLayout = new QVBoxLayout(reports);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete, acUp, acDown}) {
        auto* button = new QToolButton(reports);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    reportsLayout->addLayout(buttons);
    grdReportes = CreateComponent<GridTableView>(QStringLiteral("grdReportes"), reports);
    grdReportes->SetDataSource(dsRepSys);
    // The captions are read as UTF-8 because some hold accented letters; the field names are plain
    // ASCII, for which Latin-1 is enough.
    for (const auto& [field, caption] : {std::pair{"NRO_ORDEN", "Orden"}, {"REP_SYS", "Reporte"},
                                         {"OPCION", "Opción Impr."}, {"IMPRESORA", "Impresora"},
                                         {"CANT_COPIAS", "Copias"}, {"OPCION_MAIL", "Opción Mail"},
                                         {"MAILTPL_DSCR", "Plantilla Mail"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdReportes->AddColumn(column);
    }
    reportsLayout->addWidget(grdReportes);
    Form()->addRow(pages);

    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Adding a report needs a chosen book, since postBook would refuse a row whose TAL_ID is null.
    acInsert->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(Mode() != dmView && !DataSet()->FieldByName(QStringLiteral("TAL_ID"))->IsNull());
    });
    acEdit->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && reportCount() > 0); });
    acDelete->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && reportCount() > 0); });
    // Moving needs at least two reports, while editing and deleting need just one.
    acUp->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && reportCount() > 1); });
    acDown->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && reportCount() > 1); });
    // The book is posted before the report dialog opens. If its check throws, the dialog does not
    // open and no report is added.
    acInsert->SetOnExecute([this](TAction&) {
        postBook();
        ExecuteInsert<TdlgUsuarioPcTalRepSys>(false);
    });
    acEdit->SetOnExecute([this](TAction&) {
        // The count is tested before postBook, so with no reports the action ends without posting
        // the book.
        if (reportCount() == 0)
            return;
        postBook();
        ExecuteEdit<TdlgUsuarioPcTalRepSys>(false);
    });
    acDelete->SetOnExecute([this](TAction&) {
        if (reportCount() == 0)
            return;
        postBook();
        PersonsModules::MDU().tbPcUsrTalRepSys->Delete();
        // Renumbering comes after the delete, so that it works on the reports that remain.
        m_order->Renumber();
    });
    // Shared by acUp and acDown, each of which keeps its own copy of the lambda. The book is
    // posted first, as for the other report actions.
    const auto move = [this](bool up) {
        postBook();
        TFBClientDataSet* reports = PersonsModules::MDU().tbPcUsrTalRepSys;
        up ? m_order->MoveUp() : m_order->MoveDown();
        // A move may leave the report row in edit state; it is posted here so that the new order
        // does not stay pending.
        if (reports->IsEditing())
            reports->Post();
    };
    acUp->SetOnExecute([move](TAction&) { move(true); });
    acDown->SetOnExecute([move](TAction&) { move(false); });
}

// Defined here because the header only forward-declares TOrderCol, which the unique_ptr must be
// able to delete.
TdlgUsuarioPcTal::~TdlgUsuarioPcTal() = default;

void TdlgUsuarioPcTal::FormCreate()
{
    TdlgUsuarioPcAssignment::FormCreate();
    SetCaption(QStringLiteral("Talonarios"));
}

// A closed report dataset counts as empty, so the action updates can call this at any time without
// checking whether it is open.
int TdlgUsuarioPcTal::reportCount() const
{
    const TFBClientDataSet* reports = PersonsModules::MDU().tbPcUsrTalRepSys;
    return reports->Active() ? reports->RecordCount() : 0;
}

void TdlgUsuarioPcTal::BeforeShow()
{
    TdlgUsuarioPcAssignment::BeforeShow();
    // The mark is taken after the base class has prepared the row, and again on each showing.
    // Whatever is logged later counts as this dialog's work, both for cancelling and for detecting
    // changes.
    m_savePoint = DataSet()->SavePoint();
    m_bookPosted = false;
    // The book and the voucher type can be chosen only while inserting; an existing assignment
    // keeps both.
    cbTalonario->setEnabled(Mode() == dmInsert);
    cbCbteDef->setEnabled(Mode() == dmInsert);
}

// Validates the row and completes it, without posting. Both postBook and PostData call it just
// before the base class posts, so a failed check leaves the row unposted and still being edited.
void TdlgUsuarioPcTal::checkAndCopy()
{
    TClientDataSet& row = *DataSet();
    if (row.FieldByName(QStringLiteral("TAL_ID"))->IsNull())
        throw ECliError(QStringLiteral("Antes debe seleccionar un talonario."));
    // Once postBook has saved the row, its own TAL_ID is among the assigned ones, and a second
    // check could take the book for a duplicate of itself.
    if (!m_bookPosted)
        CheckNotAssigned(QStringLiteral("TAL_ID"), row.FieldByName(QStringLiteral("TAL_ID"))->Value(),
                         QStringLiteral("El talonario [%1] ya ha sido asignado al usuario").arg(cbTalonario->currentText()));
    CopyComputer();
    TClientDataSet* books = PersonsModules::MDL().List(QStringLiteral("tbTalonarios"));
    const Variant book = row.FieldByName(QStringLiteral("TAL_ID"))->Value();
    // Each descriptive field is looked up in the book list by the row's key. With TAL_ID 7, for
    // instance, the description, letter and point of sale all come from the list row whose TAL_ID
    // is 7.
    for (const char* field : {"DESCRIPCION", "LETRA_CBTE", "PTO_VTA"})
        row.FieldByName(QString::fromLatin1(field))
            ->SetValue(books->Lookup(QStringLiteral("TAL_ID"), book, QString::fromLatin1(field)));
}

// Does nothing when the row is not being edited, so a second report action in a row does not post
// the book again.
void TdlgUsuarioPcTal::postBook()
{
    if (!DataSet()->IsEditing())
        return;
    checkAndCopy();
    TdlgUsuarioPcAssignment::PostData();
    // Set only after the post has succeeded; an exception from the check or the post leaves it
    // false, and the next attempt checks for duplicates again.
    m_bookPosted = true;
}

void TdlgUsuarioPcTal::PostData()
{
    // A book posted for its reports and not touched since is saved already.
    if (!DataSet()->IsEditing())
        return;
    checkAndCopy();
    TdlgUsuarioPcAssignment::PostData();
}

// Whatever was added to the book since the dialog opened goes: a new book
// with its reports, or the reports added to an existing one.
void TdlgUsuarioPcTal::CancelData()
{
    // The base class cancels first, dealing with the edit in progress; the log is compared only
    // afterwards. If the save point was 4 on opening and is now 6, it goes back to 4; if it is
    // still 4, nothing is rolled back.
    TdlgUsuarioPcAssignment::CancelData();
    if (DataSet()->SavePoint() > m_savePoint)
        DataSet()->SetSavePoint(m_savePoint);
}

bool TdlgUsuarioPcTal::IsDataModified()
{
    // After postBook the row is no longer in edit state, so the base test alone could miss a book
    // or reports already posted. The grown save point reveals them.
    return TdlgUsuarioPcAssignment::IsDataModified() || DataSet()->SavePoint() > m_savePoint;
}

#include "moc_uUsuarioPcTal.cpp"
