/*
 * Edits one record of the shared tbConjunto dataset: the table a set belongs to, its description,
 * a note and the SQL that lists its members. Most inputs are bound to the dataset, but the SQL
 * editor is not: its text is loaded when the form is created and written back just before posting.
 * The functions at the end open the dialog to insert, edit or view a set, and the first two hand
 * the dialog's result to the caller. The table choice is locked while an edited set has members.
 */
#include "qntrcli/persons/uConjunto.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"

#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>

// The bracketed and braced parts are placeholders for the reader of the help text. The single ?
// takes the CONJ_ID, and the sub-select turns it into the record keys of that set.
const QString ConjuntoSqlTemplate = QStringLiteral(
    "    SELECT \r\n           [table_name].[table_pk] AS ID, \r\n           {...columns-list...} \r\n"
    "    FROM [table_name] \r\n           {...join-list...}   \r\n    WHERE [table_pk] IN (\r\n"
    "          SELECT ID \r\n            FROM CONJUNTOSDET \r\n           WHERE CONJUNTOSDET.CONJ_ID = ?)");

namespace ConjuntoUnit {

// Trailing blanks and line ends go; what the clerk wrote before them stays.
QString withoutTrailingBlanks(QString text)
{
    // The empty test comes first because back() needs a character to read. "a \r\n" loses three
    // characters and becomes "a".
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace ConjuntoUnit

// Members are initialised in the order the header declares them, so tbTablas must stay declared
// before dsTablas, which is built from it.
TdlgConjunto::TdlgConjunto(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConjunto(BoundControls::SourceOf(*this, QStringLiteral("dsConjunto"), PersonsModules::MDG().tbConjunto))
    , tbTablas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTablas")))
    , dsTablas(BoundControls::SourceOf(*this, QStringLiteral("dsTablas"), tbTablas))
    , acGenSqlDefault(CreateAction(QStringLiteral("acGenSqlDefault"), QStringLiteral("Generar SQL por defecto")))
    , acHelpSql(CreateAction(QStringLiteral("acHelpSql"), QStringLiteral("Ver información sobre SQL (Superusuario)")))
{
    using namespace BoundControls;
    tbTablas->SetRemoteServer(&PersonsModules::MDL().shcMDL());
    tbTablas->SetProviderName(QStringLiteral("prTablas"));
    auto* layout = new QFormLayout(ClientArea());
    cbTabla = BoundLookup(*this, QStringLiteral("cbTabla"), ClientArea(), dsConjunto, "TBL_ID", dsTablas,
                          QStringLiteral("TBL_ID"), QStringLiteral("TABLA"));
    layout->addRow(QStringLiteral("Tabla :"), cbTabla);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsConjunto,
                                       "CONJ_DESCRIPCION");
    layout->addRow(QStringLiteral("Descripción :"), edDescripcion);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsConjunto, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), mmNota);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acGenSqlDefault, acHelpSql}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addRow(buttons);
    // Not bound to a field: FormCreate fills it and PostData stores it, so typing here does not by
    // itself put the record in edit.
    edSql = new TSourceTextEdit(TSourceSyntax::Sql, ClientArea());
    edSql->setObjectName(QStringLiteral("edSql"));
    edSql->setReadOnly(false);
    layout->addRow(edSql);
    lblSqlFooter = new QLabel(ClientArea());
    layout->addRow(lblSqlFooter);
    connect(edSql, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { lblSqlFooter->setText(edSql->CaretPosition()); });

    acGenSqlDefault->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Each update runs chosenTableName, which moves the cursor of tbTablas.
    acGenSqlDefault->SetOnUpdate([this](TAction& action) { action.SetEnabled(!chosenTableName().isEmpty()); });
    acGenSqlDefault->SetOnExecute([this](TAction&) {
        // Replaces the whole text, including what the clerk typed, and setPlainText also resets
        // the undo history.
        edSql->setPlainText(PersonsModules::MDG().GetConjuntoSqlDefault(chosenTableName()));
    });
    acHelpSql->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    acHelpSql->SetOnUpdate([](TAction& action) { action.SetEnabled(::UserSession().IsSysAdmin()); });
    acHelpSql->SetOnExecute([](TAction&) {
        MsgInfo(QStringLiteral("1. No se puede modificar la tabla cuando el conjunto tiene algún elemento.\r\n"
                               "2. El SQL debe contener una columna ID, que debe ser el campo clave de la tabla.\r\n"
                               "3. El SQL debería contener un Sub-Select (igual para todas las consultas) el cual debe\r\n"
                               "    incluir un parámetro (?), usado automáticamente para refernecias al CONJ_ID.\r\n"
                               "4. Formato de la consulta SQL:\r\n")
                + ConjuntoSqlTemplate);
    });
}

// SetDataSet must come before the SQL text is read, since DataSet() supplies the record. The table
// list is opened here so that the lookup and chosenTableName have rows to search.
void TdlgConjunto::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Conjunto"));
    SetDataSet(PersonsModules::MDG().tbConjunto);
    SetApplyChanges(true);
    setMinimumSize(width() / 2, height());
    tbTablas->Open();
    edSql->setPlainText(DataSet()->FieldByName(QStringLiteral("SQL_TEXT"))->AsString());
}

// Stored members are keys of the set's table, so another table would leave them pointing at the
// wrong records. The check is made for dmEdit alone.
void TdlgConjunto::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    if (Mode() == dmEdit) {
        const int set = DataSet()->FieldByName(QStringLiteral("CONJ_ID"))->AsInteger();
        cbTabla->setEnabled(!PersonsModules::MDG().HasConjuntoElementos(set));
    }
}

// Looks up the chosen key in the table list and gives the name without padding. The result is
// empty when no table is chosen, the list is closed or the key is not in it; the default SQL
// action relies on that to stay disabled.
QString TdlgConjunto::chosenTableName() const
{
    const Variant key = cbTabla->EditValue();
    if (key.isNull() || !tbTablas->Active() || !tbTablas->Locate(QStringLiteral("TBL_ID"), key))
        return QString();
    return tbTablas->FieldByName(QStringLiteral("TABLA"))->AsString().trimmed();
}

void TdlgConjunto::PostData()
{
    // A blank query is refused before the record is touched. The SQL has to reach its field before
    // the inherited PostData, because the editor is unbound and nothing else copies it.
    const QString text = edSql->toPlainText();
    if (text.trimmed().isEmpty())
        throw ECliError(QStringLiteral("Debe completar la consulta SQL."));
    TFBClientDataSet& set = *DataSet();
    if (!set.IsEditing())
        set.Edit();
    set.FieldByName(QStringLiteral("SQL_TEXT"))->SetAsString(ConjuntoUnit::withoutTrailingBlanks(text));
    TDataBaseDialog::PostData();
}

int NewConjunto()
{
    // There is no record to look for yet, hence the key -1. The caller compares the result with
    // mrOk to decide whether to search again.
    return RunRecordDialog<TdlgConjunto>(*PersonsModules::MDG().tbConjunto, "CONJ_ID", -1, dmInsert);
}

int EditConjunto(int ConjID)
{
    return RunRecordDialog<TdlgConjunto>(*PersonsModules::MDG().tbConjunto, "CONJ_ID", ConjID, dmEdit);
}

void ViewConjunto(int ConjID)
{
    RunRecordDialog<TdlgConjunto>(*PersonsModules::MDG().tbConjunto, "CONJ_ID", ConjID, dmView);
}

#include "moc_uConjunto.cpp"
