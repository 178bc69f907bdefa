/*
 * Edits a chart of accounts together with its levels, which appear in a grid under the chart's own
 * fields. SetParams stores the chart id, BeforeShow uses it to load or insert the record, and
 * PostData checks the level numbers before the base class posts. The levels sit in the shared
 * tbCblPlanDet dataset, where a second dialog adds and edits them one at a time. Once a chart is
 * found to be in use, m_inUse blocks the three level actions while the chart's own fields stay
 * bound.
 */
#include "qntrcli/accounting/uCblPlan.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingDetailGrid.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblCodCta.h"
#include "qntrcli/accounting/uCblPlanDet.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeySequence>

TdlgCblPlan::TdlgCblPlan(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblPlan))
    , dsLevels(BoundControls::SourceOf(*this, QStringLiteral("dsLevels"), AccountingModules::MDB().tbCblPlanDet))
    , acInsertDet(CreateAction(QStringLiteral("acInsertDet"), QStringLiteral("Agregar")))
    , acEditDet(CreateAction(QStringLiteral("acEditDet"), QStringLiteral("Editar")))
    , acDeleteDet(CreateAction(QStringLiteral("acDeleteDet"), QStringLiteral("Eliminar")))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edCblPlan = Bound<TDBTextEdit>(*this, QStringLiteral("edCblPlan"), ClientArea(), dsRecord, "CBL_PLAN");
    form->addRow(QStringLiteral("Descripción :"), edCblPlan);
    chkCodCtaEdit = Bound<TDBCheckBox>(*this, QStringLiteral("chkCodCtaEdit"), ClientArea(), dsRecord, "CBL_CODCTA_EDIT");
    chkCodCtaEdit->setText(QStringLiteral("Cód. editable"));
    form->addRow(chkCodCtaEdit);
    chkDefecto = Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsRecord, "DEFECTO");
    chkDefecto->setText(QStringLiteral("Predeterminado"));
    form->addRow(chkDefecto);
    auto* box = new QGroupBox(QStringLiteral("Niveles"), ClientArea());
    grdLevels = DetailGrid(*this, QStringLiteral("grdLevels"), box, dsLevels,
                           {{"NIVEL", "Nivel"}, {"DIGITO", "Dígitos"}, {"SEPARADOR", "Separador"}},
                           {acInsertDet, acEditDet, acDeleteDet});
    form->addRow(box);

    acInsertDet->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEditDet->SetShortCut(QKeySequence(Qt::Key_F2));
    acDeleteDet->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Adding needs only an open levels dataset, since the first level goes into an empty one.
    // Editing and deleting also need a row to act on.
    acInsertDet->SetOnUpdate([this](TAction& action) { action.SetEnabled(!m_inUse && Mode() != dmView && levelsOpen()); });
    acEditDet->SetOnUpdate([this](TAction& action) { action.SetEnabled(!m_inUse && Mode() != dmView && hasLevels()); });
    acDeleteDet->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(!m_inUse && Mode() != dmView && hasLevels()); });
    // The handlers test the in-use flag and the dataset again, so for these two conditions they do
    // not depend on the last refresh of the enabled state.
    acInsertDet->SetOnExecute([this](TAction&) {
        if (!m_inUse && levelsOpen())
            ExecuteInsert<TdlgCblPlanDet>(false);
    });
    acEditDet->SetOnExecute([this](TAction&) {
        if (!m_inUse && hasLevels())
            ExecuteEdit<TdlgCblPlanDet>(false);
    });
    acDeleteDet->SetOnExecute([this](TAction&) {
        if (!m_inUse && hasLevels())
            AccountingModules::MDB().tbCblPlanDet->Delete();
    });
}

// The id travels as the third parameter; -1 stands for a chart that does not exist yet.
int TdlgCblPlan::NewPlan() { return Execute<TdlgCblPlan>({0, 0, -1}); }

int TdlgCblPlan::EditPlan(int CblPlanID) { return Execute<TdlgCblPlan>({0, 0, CblPlanID}); }

void TdlgCblPlan::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Plan de cuentas"));
    SetDataSet(AccountingModules::MDB().tbCblPlan);
}

// Reads the chart id from the third parameter and throws if fewer than three were given. An empty
// or null id becomes -1 and so opens a new chart. This has to run before BeforeShow, which reads
// the stored id.
void TdlgCblPlan::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    if (Params.array().size() < 3)
        throw Exception(QStringLiteral("Faltan parámetros: el plan de cuentas necesita su identificador."));
    m_cblPlanID = Params[2].isEmptyOrNull() ? -1 : Params[2].toInt();
}

// Opens the chart dataset for the stored id and puts it into insert or edit state. An id of -1
// opens with that value and then inserts; an id of 7 loads chart 7, starts editing and asks the
// service whether the chart is in use.
void TdlgCblPlan::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& chart = *DataSet();
    chart.Close();
    // The id is set between the close and the open, because the query reads its parameter when it
    // opens.
    chart.Params().ParamByName(QStringLiteral("CBL_PLAN_ID")).SetValue(m_cblPlanID);
    chart.Open();
    if (m_cblPlanID <= 0) {
        chart.Insert();
    } else {
        chart.Edit();
        // Asked once per showing, and only for a stored chart; a new one keeps the flag at false,
        // so its levels can be edited.
        m_inUse = CblService().IsCblPlanUsado(m_cblPlanID);
    }
}

void TdlgCblPlan::AfterShow()
{
    TDataBaseDialog::AfterShow();
    edCblPlan->setFocus();
}

// Gathers the level numbers in dataset order and passes them to the sequence check before the base
// class posts. Rows 1, 2 and 3 arrive as the list 1, 2, 3; a closed or empty dataset gives an
// empty list, which is checked as well.
void TdlgCblPlan::PostData()
{
    TFBClientDataSet& levels = *AccountingModules::MDB().tbCblPlanDet;
    QList<int> numbers;
    if (levels.Active() && !levels.IsEmpty()) {
        // The loop moves the dataset's cursor, so the bookmark brings the user's current level
        // back afterwards.
        const TBookmark current = levels.GetBookmark();
        for (levels.First(); !levels.Eof(); levels.Next())
            numbers.append(levels.FieldByName(QStringLiteral("NIVEL"))->AsInteger());
        levels.GotoBookmark(current);
    }
    CblCodCta::CheckCorrelative(numbers);
    TDataBaseDialog::PostData();
}

bool TdlgCblPlan::levelsOpen() const { return AccountingModules::MDB().tbCblPlanDet->Active(); }

// Tests for an open dataset first, so emptiness is not asked of a closed one.
bool TdlgCblPlan::hasLevels() const { return levelsOpen() && !AccountingModules::MDB().tbCblPlanDet->IsEmpty(); }

#include "moc_uCblPlan.cpp"
