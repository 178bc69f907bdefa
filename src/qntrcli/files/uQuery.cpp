/*
 * Edits one row of tbQuery in a dialog whose fields are bound to the data set, except the SQL
 * statement. That text is copied into the editor when the form is created and written back to
 * QRY_SQL when the record is posted. The three functions at the end run the dialog to insert, edit
 * or view. The category list is opened and closed by reference, so creation and destruction of the
 * form must stay paired.
 */
#include "qntrcli/files/uQuery.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/KeyControl.h"
#include "vcl/Memos.h"

#include <QFormLayout>
#include <QLabel>

namespace QueryUnit {

// Looked up by name on every call, so the constructor, FormCreate and FormDestroy work on the list
// the module holds under that name, with no pointer kept here.
TFBClientDataSet* categories()
{
    return RequireModule<TMDL>().List(QStringLiteral("tbQueriesCateg"));
}

} // namespace QueryUnit

TdlgQuery::TdlgQuery(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsQuery(BoundControls::SourceOf(*this, QStringLiteral("dsQuery"), RequireModule<TMDS>().tbQuery))
    , dsQueriesCateg(BoundControls::SourceOf(*this, QStringLiteral("dsQueriesCateg"), QueryUnit::categories()))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsQuery, "QRY_DSCR");
    layout->addRow(QStringLiteral("Descripción :"), edDescripcion);
    chkActiva = Bound<TDBCheckBox>(*this, QStringLiteral("chkActiva"), ClientArea(), dsQuery, "ACTIVO");
    chkActiva->setText(QStringLiteral(" Activa"));
    layout->addRow(chkActiva);
    // A plain source editor with no data source: a change to it does not reach the data set until
    // PostData copies it.
    edSql = new TSourceTextEdit(TSourceSyntax::Sql, ClientArea());
    edSql->setObjectName(QStringLiteral("edSql"));
    edSql->setReadOnly(false);
    layout->addRow(QStringLiteral("Consulta SQL :"), edSql);
    lblSqlFooter = new QLabel(ClientArea());
    layout->addRow(lblSqlFooter);
    // The footer follows the caret, so it gets its text at the first cursor move and not here.
    connect(edSql, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { lblSqlFooter->setText(edSql->CaretPosition()); });
    cbCategoria = BoundLookup(*this, QStringLiteral("cbCategoria"), ClientArea(), dsQuery, "QRY_CATEG_ID",
                              dsQueriesCateg, QStringLiteral("QRY_CATEG_ID"), QStringLiteral("QRY_CATEGORIA"));
    layout->addRow(QStringLiteral("Categoría :"), cbCategoria);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsQuery, "NOTA");
    layout->addRow(BuddyLabel(ClientArea(), QStringLiteral("&Nota :"), mmNota), mmNota);
    // The design size: wide enough to read a statement on one line.
    resize(720, 540);
}

void TdlgQuery::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Query"));
    // Must come before the statement is loaded below, which reads it through DataSet().
    SetDataSet(RequireModule<TMDS>().tbQuery);
    SetApplyChanges(true);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The dialog may shrink to half its width but not in height: at the design size of 720 by 540
    // the minimum is 360 by 540.
    setMinimumSize(width() / 2, height());
    // Enter breaks a line of the statement, as in any source editor.
    KeyControl()->Exclude(edSql);
    // Takes a reference on the category list for the lookup; FormDestroy gives it back.
    QueryUnit::categories()->OpenRef();
    edSql->setPlainText(DataSet()->FieldByName(QStringLiteral("QRY_SQL"))->AsString());
}

void TdlgQuery::FormDestroy()
{
    QueryUnit::categories()->CloseRef();
    TDataBaseDialog::FormDestroy();
}

// Completes the row with what the bound controls do not carry, then lets the base class post it.
void TdlgQuery::PostData()
{
    TFBClientDataSet& set = *DataSet();
    // Fields can only be assigned in an edit or insert state; a row already in one keeps it.
    if (!set.IsEditing())
        set.Edit();
    // An unticked box is stored as an explicit N, whatever the field held before.
    if (!chkActiva->isChecked())
        set.FieldByName(QStringLiteral("ACTIVO"))->SetAsString(QStringLiteral("N"));
    // Blanks alone count as no statement, but the trimmed copy serves only this test: a statement
    // with leading blanks is stored with them.
    const QString text = edSql->TextToStore();
    if (text.trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe completar la consulta SQL."));
    set.FieldByName(QStringLiteral("QRY_SQL"))->SetAsString(text);
    TDataBaseDialog::PostData();
}

int InsertQuery()
{
    // No row exists yet, so -1 is passed where the other two functions pass the query's id.
    return RunRecordDialog<TdlgQuery>(*RequireModule<TMDS>().tbQuery, "QRY_ID", -1, dmInsert);
}

int EditQuery(int QryID)
{
    return RunRecordDialog<TdlgQuery>(*RequireModule<TMDS>().tbQuery, "QRY_ID", QryID, dmEdit);
}

void ViewQuery(int QryID)
{
    RunRecordDialog<TdlgQuery>(*RequireModule<TMDS>().tbQuery, "QRY_ID", QryID, dmView);
}

#include "moc_uQuery.cpp"
