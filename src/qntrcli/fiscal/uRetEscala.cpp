/*
 * Edits a withholding scale: a header row in TMDA.tbRetEscala and its brackets in tbRetEscalaDet,
 * which TdlgRetEscalaDet inserts and edits. PostData checks the two together, since a scale needs
 * at least one bracket, a period that does not overlap another scale of its type and, depending on
 * the type, brackets without gaps. InsertRetEscala and EditRetEscala are the ways in, and both run
 * the dialog on the same shared dataset.
 */
#include "qntrcli/fiscal/uRetEscala.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/Format.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/fiscal/RetEscalaRules.h"
#include "qntrcli/fiscal/uRetEscalaDet.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace RetEscalaUnit {

TFBClientDataSet& scale()
{
    return *RequireModule<TMDA>().tbRetEscala;
}

TFBClientDataSet& types()
{
    return *RequireModule<TMDL>().List(QStringLiteral("tbRetTipos"));
}

// The three %m take the size of the gap, the end of the bracket before it and the start of the one
// after it, in that order. PostData's amounts array must keep to it.
const QString GapMessage = QStringLiteral("La escala presenta saltos entre tramos.\r\nPrimer salto (%m) detectado entre:\r\n"
                                          "- Monto hasta (anterior): %m\r\n- Monto desde (siguiente): %m");

} // namespace RetEscalaUnit

// Binds the header controls to the scale and the grid to its brackets, then installs the bracket
// actions. The handlers fetch TMDA each time they run instead of holding a pointer to it.
TdlgRetEscala::TdlgRetEscala(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRetEscala(BoundControls::SourceOf(*this, QStringLiteral("dsRetEscala"), &RetEscalaUnit::scale()))
    , dsRetEscalaDet(BoundControls::SourceOf(*this, QStringLiteral("dsRetEscalaDet"),
                                             RequireModule<TMDA>().tbRetEscalaDet))
    , dsRetTipos(BoundControls::SourceOf(*this, QStringLiteral("dsRetTipos"), &RetEscalaUnit::types()))
{
    using namespace BoundControls;
    auto* rows = new QVBoxLayout(ClientArea());
    auto* form = new QFormLayout();
    rows->addLayout(form);
    cbRetTipo = BoundLookup(*this, QStringLiteral("cbRetTipo"), ClientArea(), dsRetEscala, "RET_TIPO_ID", dsRetTipos,
                            QStringLiteral("RET_TIPO_ID"), QStringLiteral("RET_TIPO"));
    form->addRow(QStringLiteral("Tipo :"), cbRetTipo);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsRetEscala, "DESCRIPCION");
    form->addRow(QStringLiteral("Descripción :"), edDescripcion);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), ClientArea(), dsRetEscala, "FEC_INI");
    form->addRow(QStringLiteral("Fec. Desde :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), ClientArea(), dsRetEscala, "FEC_FIN");
    form->addRow(QStringLiteral("Fec. Hasta :"), edFecFin);

    acInsTramo = ShortcutAction(*this, QStringLiteral("acInsTramo"), QStringLiteral("Agregar tramo"), Qt::Key_Insert);
    acEditTramo = ShortcutAction(*this, QStringLiteral("acEditTramo"), QStringLiteral("Editar tramo"), Qt::Key_F2);
    acDelTramo = ShortcutAction(*this, QStringLiteral("acDelTramo"), QStringLiteral("Eliminar tramo"),
                                QKeySequence(Qt::CTRL | Qt::Key_Delete));
    auto* buttons = new QHBoxLayout();
    for (TAction* action : {acInsTramo, acEditTramo, acDelTramo}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    rows->addLayout(buttons);
    grdTramos = ArticleGrids::Grid(*this, QStringLiteral("grdTramos"), ClientArea(), dsRetEscalaDet,
                                   {{"IMP_DESDE", "Desde ($)"},
                                    {"IMP_HASTA", "Hasta ($)"},
                                    {"MONTO_RET", "A retener ($)"},
                                    {"PORC_ADIC", "Porc. adic. (%)"},
                                    {"MONTO_EXCED", "Monto Exced. ($)"}});
    grdTramos->SetColumnAutoWidth(true);
    rows->addWidget(grdTramos, 1);
    // Wide enough for the five amounts of a bracket side by side.
    resize(640, 460);

    // The new bracket is offered a starting amount worked out from those already loaded, so that
    // the clerk can continue the scale where it ends.
    acInsTramo->SetOnExecute([](TAction&) {
        TdlgRetEscalaDet::DoInsert(
            RetEscalaRules::NextFrom(RetEscalaRules::BracketsOf(*RequireModule<TMDA>().tbRetEscalaDet)));
    });
    acEditTramo->SetOnExecute([](TAction&) { TdlgRetEscalaDet::DoEdit(); });
    acDelTramo->SetOnExecute([](TAction&) { RequireModule<TMDA>().tbRetEscalaDet->Delete(); });
    acInsTramo->SetOnUpdate([this](TAction& action) { action.SetEnabled(bracketsWritable()); });
    // Shared by edit and delete, which need a current bracket as well as permission to write.
    // Insert has its own test because it must also work on an empty scale.
    const auto withRows = [this](TAction& action) {
        action.SetEnabled(bracketsWritable() && !RequireModule<TMDA>().tbRetEscalaDet->IsEmpty());
    };
    acEditTramo->SetOnUpdate(withRows);
    acDelTramo->SetOnUpdate(withRows);
}

// Active is tested before the bracket dataset is used further, and withRows relies on this when it
// calls IsEmpty only after this method returns true.
bool TdlgRetEscala::bracketsWritable() const
{
    const TFBClientDataSet& brackets = *RequireModule<TMDA>().tbRetEscalaDet;
    return Mode() != dmView && brackets.Active() && !brackets.ReadOnly();
}

void TdlgRetEscala::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Escala"));
    SetDataSet(&RetEscalaUnit::scale());
    // Here the dialog applies what it posts, so a confirmed scale does not wait for another dialog
    // to save it.
    SetApplyChanges(true);
    RetEscalaRules::FormatBracketFields(*RequireModule<TMDA>().tbRetEscalaDet);
    // The list feeds the combo and is also searched by gapControl, which does not open it itself.
    if (!RetEscalaUnit::types().Active())
        RetEscalaUnit::types().Open();
}

void TdlgRetEscala::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The type can be chosen only for a new scale; a stored one keeps its type while its dates and
    // brackets may change.
    cbRetTipo->setEnabled(Mode() == dmInsert);
}

// Returns the ESC_TRAMOS_CTRL of the row's type, or "N" when the type is null or not in the list,
// so that gaps are then not checked. Locate moves the cursor of the shared type list.
QString TdlgRetEscala::gapControl() const
{
    const TField* type = DataSet()->FieldByName(QStringLiteral("RET_TIPO_ID"));
    TFBClientDataSet& types = RetEscalaUnit::types();
    if (type->IsNull() || !types.Locate(QStringLiteral("RET_TIPO_ID"), type->AsInteger()))
        return QStringLiteral("N");
    return types.FieldByName(QStringLiteral("ESC_TRAMOS_CTRL"))->AsString().trimmed();
}

// Runs the checks in order: brackets present, period free, no gaps. The base class posts only
// after all of them, so a failed check leaves nothing posted by this method.
void TdlgRetEscala::PostData()
{
    using namespace RetEscalaUnit;
    TFBClientDataSet& row = *DataSet();
    const QList<RetEscalaRules::Bracket> brackets = RetEscalaRules::BracketsOf(*RequireModule<TMDA>().tbRetEscalaDet);
    if (brackets.isEmpty())
        RaiseCliError(QStringLiteral("Debe cargar al menos un tramo a la escala"));
    const TField* first = row.FieldByName(QStringLiteral("FEC_INI"));
    const TField* last = row.FieldByName(QStringLiteral("FEC_FIN"));
    const TField* type = row.FieldByName(QStringLiteral("RET_TIPO_ID"));
    // The period is checked only when both dates and the type are filled in; a null in one of them
    // skips this test. The scale's own id goes along with the period and the type.
    if (!first->IsNull() && !last->IsNull() && !type->IsNull()
        && !RequireModule<TMDA>().CheckRetEscalaPeriodo(first->AsDateTime(), last->AsDateTime(),
                                                        row.FieldByName(QStringLiteral("RET_ESCALA_ID"))->AsInteger(),
                                                        type->AsInteger()))
        RaiseCliErrorFmt(QStringLiteral("El período ingresado (%s - %s) se superpone total o parcialmente con el de "
                                        "otra escala de este tipo."),
                         {DateToStr(first->AsDateTime()), DateToStr(last->AsDateTime())});
    const QString control = gapControl();
    if (control != QStringLiteral("N")) {
        // Only the first gap is reported, so after closing it the clerk may meet the next one on
        // the following attempt.
        if (const auto gap = RetEscalaRules::FirstGap(brackets)) {
            const VariantArray amounts{gap->amount, gap->previousTo, gap->nextFrom};
            // "E" stops the post with the message. Other values apart from "N" show the same text
            // as a question, and any answer but yes abandons the post.
            if (control == QStringLiteral("E"))
                RaiseCliErrorFmt(GapMessage, amounts);
            if (AskWarning(Format(GapMessage, amounts) + QStringLiteral("\r\r\n¿Continúa?")) != mrYes)
                Abort();
        }
    }
    TDataBaseDialog::PostData();
}

// There is no stored record to load for an insert, so -1 is passed in place of an id.
int InsertRetEscala()
{
    return RunRecordDialog<TdlgRetEscala>(RetEscalaUnit::scale(), "RET_ESCALA_ID", -1, dmInsert);
}

// Edits the scale selected in the caller's list and returns the dialog's result.
int EditRetEscala(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "RET_ESCALA_ID");
    // With no usable id in the list the dialog is not opened, and the caller sees the same result
    // as a cancelled edit.
    if (id <= 0)
        return mrCancel;
    const int result = RunRecordDialog<TdlgRetEscala>(RetEscalaUnit::scale(), "RET_ESCALA_ID", id, dmEdit);
    // The dialog works on TMDA's dataset, not on List, so the caller's row is refreshed to show
    // the changes, and only when they were accepted.
    if (result == mrOk)
        List.RefreshRecord();
    return result;
}

#include "moc_uRetEscala.cpp"
