/*
 * Keeps a list of budgets in a client-side table that lasts only as long as the dialog. The
 * constructor has createBudgets build the table empty, then binds the grid to it. New rows are
 * entered through TdlgCliPresup, which works on the same MDC table, so they reach the grid without
 * being copied. AfterShow closes the table.
 */
#include "qntrcli/vouchers/uCliPresups.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCliPresup.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

#include <QKeySequence>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace CliPresupsUnit {

// Describes one column of the table. Size matters for strings and is 0 for the other types; label
// is UTF-8 because it may hold accents, while name is plain ASCII.
struct BudgetField
{
    const char* name;
    TFieldType type;
    int size;
    const char* label;
};

// Tasa holds the ID of the chosen rate, not a percentage, hence an integer.
const BudgetField Fields[] = {
    {"Id", ftInteger, 0, "Nro."},
    {"Descrip", ftString, 100, "Descripión"},
    {"PrcLista", ftBCD, 0, "Precio Lista"},
    {"Cuotas", ftInteger, 0, "Cuotas"},
    {"ImpCuota", ftBCD, 0, "Precio Cuota"},
    {"PrcContado", ftBCD, 0, "Precio Contado"},
    {"FecEmision", ftDate, 0, "Emision"},
    {"Tasa", ftInteger, 0, "Tasa"},
};

// The budgets' table, made empty: the fields it lacks the first time.
void createBudgets(TFBClientDataSet& budgets)
{
    budgets.Close();
    // PrcLista serves as the mark that the table is already set up. The table outlives the dialog
    // in MDC, so later openings skip this block and keep the fields, formats and handler.
    if (!budgets.FindField(QStringLiteral("PrcLista"))) {
        for (const BudgetField& declared : Fields) {
            TField* field = budgets.FindField(QString::fromLatin1(declared.name));
            if (!field)
                field = budgets.AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
            field->SetDisplayLabel(QString::fromUtf8(declared.label));
            if (declared.type == ftBCD)
                field->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
        }
        // Has to follow the loop, which gives every ftBCD field two decimals. The instalment shows
        // four, so 402.1148 is not displayed as 402.11.
        budgets.FieldByName(QStringLiteral("ImpCuota"))->SetDisplayFormat(QStringLiteral(",0.0000;-,0.0000"));
        // Each new row gets its Id here, before the clerk fills it in. Capturing the table by
        // reference is sound because the handler is stored in that same table.
        budgets.OnNewRecord = [&budgets](TClientDataSet&) { AssignNextID(&budgets); };
        budgets.SetNegativeKeys(false);
    }
    // Builds the table from the fields defined above, so it must come after them. It runs on every
    // call, and so each opening starts without rows.
    budgets.CreateDataSet();
    // A table of its own carries no key from a provider: Id numbers the rows.
    budgets.FieldByName(QStringLiteral("Id"))->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
}

} // namespace CliPresupsUnit

TdlgCliPresups::TdlgCliPresups(QWidget* owner)
    : TBaseDialog(owner)
    , dsCliPresup(CreateComponent<TDataSource>(QStringLiteral("dsCliPresup"), this))
    , tvCliPresup(CreateComponent<GridTableView>(QStringLiteral("tvCliPresup"), ClientArea()))
    , acNew(CreateAction(QStringLiteral("acNew"), QStringLiteral("Agregar")))
    , acDel(CreateAction(QStringLiteral("acDel"), QStringLiteral("Borrar")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Vista Previa")))
{
    TFBClientDataSet& budgets = *MDC().tbCliPresup;
    // Goes before the binding: the columns added below are named after fields that do not exist on
    // the first opening until this has run.
    CliPresupsUnit::createBudgets(budgets);
    dsCliPresup->SetDataSet(&budgets);
    tvCliPresup->SetDataSource(dsCliPresup);
    // Tasa is left out, as its bare ID would tell the clerk nothing.
    tvCliPresup->AddFieldColumns({"Id", "Descrip", "PrcLista", "Cuotas", "ImpCuota", "PrcContado", "FecEmision"});
    // The toolbar takes no focus: Ins, as for every new row, reaches it.
    acNew->SetShortCut(QKeySequence(Qt::Key_Insert));
    acNew->SetOnExecute([](TAction&) { ExecuteInsert<TdlgCliPresup>(false); });
    // Budgets are not deleted one by one: closing the list discards them all.
    acDel->SetEnabled(false);
    acDel->SetOnUpdate([](TAction& Action) { Action.SetEnabled(false); });
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(ClientArea());
    bar->addAction(acNew);
    bar->addAction(acDel);
    layout->addWidget(bar);
    layout->addWidget(tvCliPresup);
}

void TdlgCliPresups::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Presupuesto"));
    // The clerk compares a budget's prices, instalments and cash price: all in sight.
    resize(std::max(width(), 900), std::max(height(), 360));
    // Orders the budgets from the cheapest list price up, not by the order of entry. The column
    // exists by now because the constructor added it.
    tvCliPresup->SortByColumn(tvCliPresup->ColumnByFieldName(QStringLiteral("PrcLista")), Qt::AscendingOrder);
}

void TdlgCliPresups::AfterShow()
{
    // The table belongs to MDC, so its rows would stay in memory after the dialog if it were not
    // closed here.
    MDC().tbCliPresup->Close();
    TBaseDialog::AfterShow();
}

#include "moc_uCliPresups.cpp"
