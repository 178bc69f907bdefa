/*
 * Edits one script function of TMDG's tbExtFunction. The description, the enabled box and the
 * category are bound to the dataset through a data source, but the source editor is not:
 * FormCreate copies FUNCION into it and PostData copies the text back after its checks. The record
 * must therefore be loaded before FormCreate runs. The category list is shared through TMDL, so
 * FormCreate and FormDestroy take and release it as a pair.
 */
#include "qntrcli/fiscal/uExtFunction.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/KeyControl.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>

namespace ExtFunctionUnit {

// Both the lookup's data source and the OpenRef and CloseRef pair go through here, so they act on
// the same list.
TFBClientDataSet* categories()
{
    return RequireModule<TMDL>().List(QStringLiteral("tbExtFuncCateg"));
}

} // namespace ExtFunctionUnit

TdlgExtFunction::TdlgExtFunction(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsExtFunction(
          BoundControls::SourceOf(*this, QStringLiteral("dsExtFunction"), RequireModule<TMDG>().tbExtFunction))
    , dsExtFuncCateg(BoundControls::SourceOf(*this, QStringLiteral("dsExtFuncCateg"), ExtFunctionUnit::categories()))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edDescripcion =
        Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsExtFunction, "DESCRIPCION");
    layout->addRow(QStringLiteral("Descripción :"), edDescripcion);
    chkEnabled = Bound<TDBCheckBox>(*this, QStringLiteral("chkEnabled"), ClientArea(), dsExtFunction, "ENABLED");
    chkEnabled->setText(QStringLiteral(" Habilitada"));
    layout->addRow(chkEnabled);
    edFuncion = new TSourceTextEdit(TSourceSyntax::Pascal, ClientArea());
    edFuncion->setObjectName(QStringLiteral("edFuncion"));
    edFuncion->setReadOnly(false);
    edFuncion->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addRow(QStringLiteral("Función :"), edFuncion);
    lblFuncionFooter = new QLabel(ClientArea());
    layout->addRow(lblFuncionFooter);
    // The label under the editor is rewritten at each caret move with the position the editor
    // reports.
    connect(edFuncion, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { lblFuncionFooter->setText(edFuncion->CaretPosition()); });
    // The lookup stores EXT_FUNC_CATEG_ID in the function's record and shows EXT_FUNC_CATEGORIA
    // from the category list.
    cbCategoria = BoundLookup(*this, QStringLiteral("cbCategoria"), ClientArea(), dsExtFunction, "EXT_FUNC_CATEG_ID",
                              dsExtFuncCateg, QStringLiteral("EXT_FUNC_CATEG_ID"),
                              QStringLiteral("EXT_FUNC_CATEGORIA"));
    layout->addRow(QStringLiteral("Categoría :"), cbCategoria);
    // The design size: wide enough to read a statement on one line.
    resize(720, 540);
}

void TdlgExtFunction::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Función"));
    // The same dataset that the constructor's data source uses, so the bound controls and PostData
    // work on one record.
    SetDataSet(RequireModule<TMDG>().tbExtFunction);
    SetApplyChanges(true);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Half the current width and the full height: from the constructor's 720 by 540 the limits are
    // 360 and 540, so the window can get narrower but not lower.
    setMinimumSize(width() / 2, height());
    // Enter breaks a line of the function, as in any source editor.
    KeyControl()->Exclude(edFuncion);
    ExtFunctionUnit::categories()->OpenRef();
    // A one-time copy of the current record; later changes in the editor reach the field only
    // through PostData.
    edFuncion->setPlainText(DataSet()->FieldByName(QStringLiteral("FUNCION"))->AsString());
}

// Releases the reference taken in FormCreate, before the base class tears the form down.
void TdlgExtFunction::FormDestroy()
{
    ExtFunctionUnit::categories()->CloseRef();
    TDataBaseDialog::FormDestroy();
}

void TdlgExtFunction::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The editor is not bound to the dataset, so view mode has to be applied to it by hand; insert
    // and edit leave it writable.
    edFuncion->setReadOnly(Mode() == dmView);
}

void TdlgExtFunction::PostData()
{
    TFBClientDataSet& function = *DataSet();
    // Fields can be written only while the record is being edited or inserted; an insert is
    // already in that state and must not be turned into an edit.
    if (!function.IsEditing())
        function.Edit();
    // An unticked box is written as an explicit "N", which also covers a field that was never
    // touched and is still null.
    if (!chkEnabled->isChecked())
        function.FieldByName(QStringLiteral("ENABLED"))->SetAsString(QStringLiteral("N"));
    if (function.FieldByName(QStringLiteral("DESCRIPCION"))->IsNull())
        RaiseCliError(QStringLiteral("Debe completar la descripción de la función."));
    const QString text = edFuncion->TextToStore();
    // Trimming serves only this test: a text of blanks and line breaks is refused, but an accepted
    // one is stored with its indentation as TextToStore returns it.
    if (text.trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar una función."));
    function.FieldByName(QStringLiteral("FUNCION"))->SetAsString(text);
    // Comes last, so a check that raises above leaves before the base class posts anything.
    TDataBaseDialog::PostData();
}

#include "moc_uExtFunction.cpp"
