/*
 * Edits an interest rate together with its dated detail rows, which live in a second dataset of
 * the shared MDG module. The header controls are bound to tbTasaInt, while the actions of the
 * "Detalle" tab add, edit or delete rows of tbTasaIntDet. The base dialog knows only the header
 * dataset it gets in FormCreate, so IsDataModified and PostData are extended to take the detail
 * into account. The rule that a fixed rate has a single detail row rests on IsFixed, which reads
 * the chosen type.
 */
#include "qntrcli/credit/uTasaInt.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/credit/uTasaIntDet.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/grid/GridTableView.h"

#include <algorithm>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TdlgTasaInt::TdlgTasaInt(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsTasaInt(BoundControls::SourceOf(*this, QStringLiteral("dsTasaInt"), PersonsModules::MDG().tbTasaInt))
    , dsTasaIntDet(BoundControls::SourceOf(*this, QStringLiteral("dsTasaIntDet"), PersonsModules::MDG().tbTasaIntDet))
    , dsTasasCateg(BoundControls::SourceOf(*this, QStringLiteral("dsTasasCateg"),
                                           PersonsModules::MDL().List(QStringLiteral("tbTasasCateg"))))
    , dsTasasTipo(BoundControls::SourceOf(*this, QStringLiteral("dsTasasTipo"),
                                          PersonsModules::MDL().List(QStringLiteral("tbTasasTipo"))))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsTasaInt, "DESCRIPCION");
    layout->addRow(QStringLiteral("Descripción :"), edDescripcion);
    edPorcInteres = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPorcInteres"), ClientArea(), dsTasaInt, "PORC_INTERES");
    layout->addRow(QStringLiteral("Porc. Interés :"), edPorcInteres);
    // The lookup stores the id in the rate's own field and shows the name from the category list;
    // the type below works the same way.
    cbCategoria = BoundLookup(*this, QStringLiteral("cbCategoria"), ClientArea(), dsTasaInt, "TASASCATEG_ID",
                              dsTasasCateg, QStringLiteral("TASASCATEG_ID"), QStringLiteral("TASAS_CATEG"));
    layout->addRow(QStringLiteral("Categoría :"), cbCategoria);
    cbTipo = BoundLookup(*this, QStringLiteral("cbTipo"), ClientArea(), dsTasaInt, "TASASINT_TIPO_ID", dsTasasTipo,
                         QStringLiteral("TASASINT_TIPO_ID"), QStringLiteral("TASAS_TIPO"));
    layout->addRow(QStringLiteral("Tipo :"), cbTipo);

    pcDatos = new QTabWidget(ClientArea());
    tsDetalle = new QWidget(pcDatos);
    auto* detail = new QVBoxLayout(tsDetalle);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete}) {
        auto* button = new QToolButton(tsDetalle);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    detail->addLayout(buttons);
    grdTasaIntDet = CreateComponent<GridTableView>(QStringLiteral("grdTasaIntDet"), tsDetalle);
    grdTasaIntDet->SetDataSource(dsTasaIntDet);
    grdTasaIntDet->AddFieldColumns({"TASAS_INT_DET_ID", "FEC_INI", "FEC_FIN", "PORC_TASA"});
    detail->addWidget(grdTasaIntDet);
    pcDatos->addTab(tsDetalle, QStringLiteral("Detalle"));
    auto* note = new QWidget(pcDatos);
    auto* noteLayout = new QVBoxLayout(note);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), note, dsTasaInt, "NOTA");
    noteLayout->addWidget(mmNota);
    pcDatos->addTab(note, QStringLiteral("Nota"));
    layout->addRow(pcDatos);

    // Wide enough for each period's dates and rate side by side.
    resize(std::max(width(), 460), height());

    // These keys can also be pressed on the "Nota" tab, where Insert or Ctrl+Delete must not touch
    // the periods; that is why the handlers below test onDetailPage.
    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsert->SetHint(QStringLiteral("Agregar un período"));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acEdit->SetHint(QStringLiteral("Editar el período seleccionado"));
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acDelete->SetHint(QStringLiteral("Eliminar el período seleccionado"));
    // The type has to be chosen first, because it decides whether a second period is allowed.
    acInsert->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(onDetailPage() && editable()
                          && !DataSet()->FieldByName(QStringLiteral("TASASINT_TIPO_ID"))->IsNull());
    });
    acEdit->SetOnUpdate([this](TAction& action) { action.SetEnabled(onDetailPage() && editable() && periodCount() > 0); });
    acDelete->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(onDetailPage() && editable() && periodCount() > 0); });
    acInsert->SetOnExecute([this](TAction&) { insertPeriod(); });
    // The conditions are tested again on execution, since the enabled state dates from the last
    // update and the tab or the rows may have changed since.
    acEdit->SetOnExecute([this](TAction&) {
        if (onDetailPage() && periodCount() > 0)
            ExecuteEdit<TdlgTasaIntDet>(false);
    });
    acDelete->SetOnExecute([this](TAction&) {
        if (onDetailPage() && periodCount() > 0)
            DeleteRecordConfirm(*PersonsModules::MDG().tbTasaIntDet, false, true);
    });
}

void TdlgTasaInt::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Tasa"));
    TMDG& mdg = PersonsModules::MDG();
    SetDataSet(mdg.tbTasaInt);
    SetApplyChanges(true);
    // The server numbers a new table; its periods follow it.
    mdg.tbTasaInt->SetNegativeKeys(false);
}

void TdlgTasaInt::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // With the type locked after insertion, an existing rate with several periods cannot be turned
    // into a fixed one here.
    cbTipo->setEnabled(Mode() == dmInsert);
    // The period actions work only on this page, so each showing starts with them at hand.
    pcDatos->setCurrentWidget(tsDetalle);
}

// Finds the record's type in the list of types and compares its IS_FIXED with "S". A type not yet
// chosen, one missing from the list and a null flag all count as not fixed, so the limit of one
// period does not apply to them.
bool TdlgTasaInt::IsFixed() const
{
    const Variant type = DataSet()->FieldByName(QStringLiteral("TASASINT_TIPO_ID"))->Value();
    if (type.isEmptyOrNull())
        return false;
    TClientDataSet* types = dsTasasTipo->DataSet();
    const Variant fixed = types->Lookup(QStringLiteral("TASASINT_TIPO_ID"), type, QStringLiteral("IS_FIXED"));
    return !fixed.isEmptyOrNull() && fixed.toString() == u"S";
}

bool TdlgTasaInt::onDetailPage() const { return pcDatos->currentWidget() == tsDetalle; }

// The periods have their own dataset, so its state is tested as well as the dialog's mode: either
// one can forbid changes.
bool TdlgTasaInt::editable() const
{
    const TFBClientDataSet* periods = PersonsModules::MDG().tbTasaIntDet;
    return periods->Active() && !periods->ReadOnly() && Mode() != dmView;
}

// A closed dataset counts as 0 periods, which keeps edit and delete disabled and makes PostData
// refuse the record.
int TdlgTasaInt::periodCount() const
{
    const TFBClientDataSet* periods = PersonsModules::MDG().tbTasaIntDet;
    return periods->Active() ? periods->RecordCount() : 0;
}

void TdlgTasaInt::insertPeriod()
{
    if (!onDetailPage() || !editable())
        return;
    // This warns before the period dialog opens, but PostData has to check again: on a new rate
    // the clerk can add two periods under a variable type and then switch to a fixed one.
    if (IsFixed() && periodCount() > 0) {
        MsgWarning(QStringLiteral("Las tasas fijas solo admiten un registro de detalle."), false);
        return;
    }
    ExecuteInsert<TdlgTasaIntDet>(false);
}

// Without the second test, a change made only to a period, with the header untouched, would pass
// for no change at all.
bool TdlgTasaInt::IsDataModified()
{
    return TDataBaseDialog::IsDataModified() || PersonsModules::MDG().tbTasaIntDet->ChangeCount() > 0;
}

// Both checks come before the base class posts, so a refused record is not posted. No periods is
// refused for any type; two are refused for a fixed rate and accepted for the others.
void TdlgTasaInt::PostData()
{
    if (periodCount() == 0)
        RaiseCliError(QStringLiteral("Debe cargar al menos un registro en el detalle."));
    if (IsFixed() && periodCount() > 1)
        RaiseCliError(QStringLiteral("Para tasas fijas solo se permite cargar un registro en el detalle."));
    TDataBaseDialog::PostData();
}

// Passes the same shared dataset that FormCreate sets and the controls are bound to; with another
// one, the controls would not show the record asked for.
int RunTasaInt(int TasasIntID, TDataDialogMode Mode)
{
    return RunRecordDialog<TdlgTasaInt>(*PersonsModules::MDG().tbTasaInt, "TASAS_INT_ID", TasasIntID, Mode);
}

#include "moc_uTasaInt.cpp"
