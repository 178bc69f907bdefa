/*
 * Turns a stored set of group positions into ticks on a list of groups, and the ticks back into a
 * set. A dialog binds the provider, opens the list, ticks the stored groups and, after the clerk's
 * changes, collects the result. GRP_POS links a row to its bit, counted from 1. Reading and
 * ticking both walk the whole list with its controls disabled and end on the first row, so the
 * caller's place in the list is lost.
 */
#include "qntrcli/persons/GroupTicks.h"

#include "common/qnBitsMngr.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/grid/GridCellStyle.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/grid/DataSetTableModel.h"

namespace GroupTicks {

namespace {

const QString Ticked = QStringLiteral("S");

bool isTicked(const TClientDataSet& Groups)
{
    return Groups.FieldByName(QStringLiteral("SELEC"))->AsString() == Ticked;
}

} // namespace

void UseGroupsProvider(TFBClientDataSet& Groups)
{
    Groups.SetRemoteServer(&PersonsModules::MDU().shcMDU());
    Groups.SetProviderName(QStringLiteral("prGrupos"));
    Groups.SetNegativeKeys(false);
}

void OpenGroups(TFBClientDataSet& Groups)
{
    Groups.Close();
    Groups.Open();
    // The tick is the dialog's own: never sent back.
    Groups.FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
}

void TickStoredGroups(TClientDataSet& Groups, const QByteArray& Stored)
{
    const TGroupSet set = StrToFlags(Stored);
    Groups.DisableControls();
    for (Groups.First(); !Groups.Eof(); Groups.Next()) {
        if (!BitIsActive(set, Groups.FieldByName(QStringLiteral("GRP_POS"))->AsInteger()))
            continue;
        Groups.Edit();
        Groups.FieldByName(QStringLiteral("SELEC"))->SetAsString(Ticked);
        Groups.Post();
    }
    Groups.First();
    Groups.EnableControls();
}

QByteArray TickedGroups(TClientDataSet& Groups)
{
    // A row still being edited is posted before the loop moves the cursor, so that its tick
    // counts.
    if (Groups.State() == dsEdit || Groups.State() == dsInsert)
        Groups.Post();
    TGroupSet set{};
    Groups.DisableControls();
    for (Groups.First(); !Groups.Eof(); Groups.Next()) {
        // The 32 bytes hold positions 1 to 32 * 8 = 256. A ticked group at 0 or 257 has no bit and
        // is left out by the test below.
        const int position = Groups.FieldByName(QStringLiteral("GRP_POS"))->AsInteger();
        // ActivateBit flips: a position is counted once.
        if (isTicked(Groups) && position >= 1 && position <= int(set.size()) * 8 && !BitIsActive(set, position))
            ActivateBit(position, set);
    }
    Groups.First();
    Groups.EnableControls();
    // The size is passed explicitly because the set may contain zero bytes, which would end a C
    // string.
    return QByteArray(reinterpret_cast<const char*>(set.data()), int(set.size()));
}

// Works through TickedGroups, so it also posts a pending edit and moves to the first row. A ticked
// group whose position lies outside the set does not count.
bool AnyTicked(TClientDataSet& Groups)
{
    return StrToFlags(TickedGroups(Groups)) != TGroupSet{};
}

void ShowGroupColumns(GridTableView& Grid, const QString& TickCaption, bool ReadOnly)
{
    QList<GridColumn> columns;
    for (const auto& [field, caption] : {std::pair{"USR_GRP_ID", "Id."}, {"GRP_POS", "Posición"}, {"GRUPO", "Grupo"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        columns.append(column);
    }
    GridColumn tick;
    tick.fieldName = QStringLiteral("SELEC");
    tick.caption = TickCaption;
    tick.checkColumn = true;
    tick.editable = !ReadOnly;
    columns.append(tick);
    Grid.SetColumns(columns);
    // The style ignores the column, so the whole row turns bold and not just its tick.
    Grid.DataController()->SetCellStyle(
        [](TClientDataSet& row, const GridColumn&, GridCellStyle& style) { style.bold = isTicked(row); });
}

} // namespace GroupTicks
