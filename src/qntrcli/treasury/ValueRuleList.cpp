/*
 * Sets up a data set and its grid from one table of column specs, then loads them.
 * DeclareValueRuleList has to come first, as it sets the provider and the fields that
 * ReadValueRuleList opens and groups by; the read can then be repeated at will.
 */
#include "qntrcli/treasury/ValueRuleList.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/SharedConnection.h"
#include "vcl/grid/GridTableView.h"

#include <initializer_list>

namespace ValueRuleListUnit {

struct ColumnSpec
{
    const char* name;
    TFieldType type;
    int size;
    const char* label;
    bool visible;
};

} // namespace ValueRuleListUnit

// Meant to run once for a data set and grid: it adds fields and columns without removing earlier
// ones.
void DeclareValueRuleList(TFBClientDataSet& Rules, TSharedConnection& MDG, GridTableView& Grid)
{
    using ValueRuleListUnit::ColumnSpec;
    Rules.SetRemoteServer(&MDG);
    Rules.SetProviderName(QStringLiteral("prVw_ValEstEvol"));
    Rules.SetFetchOnDemand(false);
    // The order here is the column order in the grid. Each id stays hidden beside the name it
    // belongs to, except VALESTEVOL_ID, the rule's own key. Size counts only for strings; numbers
    // pass 0.
    for (const ColumnSpec& declared : std::initializer_list<ColumnSpec>{
             {"VALESTEVOL_ID", ftInteger, 0, "Id.", true},
             {"VAL_TIPO_ID", ftSmallint, 0, "VAL_TIPO_ID", false},
             {"VAL_TIPO", ftString, 50, "Tipo de valor", true},
             {"VALEST_INI_ID", ftSmallint, 0, "VALEST_INI_ID", false},
             {"VALEST_INI", ftString, 25, "Est. inicial", true},
             {"VALEST_FIN_ID", ftSmallint, 0, "VALEST_FIN_ID", false},
             {"VALEST_FIN", ftString, 25, "Est. final", true},
             {"CTA_TIPO_ID", ftSmallint, 0, "CTA_TIPO_ID", false},
             {"CTA_TIPO", ftString, 50, "Tipo de cuenta", true},
             {"CTAMOV_OPER_ID", ftSmallint, 0, "CTAMOV_OPER_ID", false},
             {"CTAMOV_OPERACION", ftString, 20, "Operación", true},
             {"CTAMOV_ESTADO", ftString, 50, "Estado mov.", true},
             {"CTA_TIPO_VIRTUAL_ID", ftSmallint, 0, "CTA_TIPO_VIRTUAL_ID", false},
             {"CTA_TIPO_VIRTUAL", ftString, 50, "Tipo cuenta virtual", true},
         }) {
        TField* field = Rules.AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        // Labels hold accented letters, so they are read as UTF-8: as Latin-1 the "ó" of
        // "Operación" would show as two characters. Field names are plain ASCII.
        field->SetDisplayLabel(QString::fromUtf8(declared.label));
        GridColumn column;
        column.fieldName = field->FieldName();
        column.visible = declared.visible;
        Grid.AddColumn(column);
    }
}

void ReadValueRuleList(TFBClientDataSet& Rules, GridTableView& Grid)
{
    // Open on a set that is already open would not read again, hence the Close. Grouping comes
    // before ExpandAll, which needs the groups to exist.
    Rules.Close();
    Rules.Open();
    Grid.SetGroupFields({QStringLiteral("VAL_TIPO")});
    Grid.ExpandAll(true);
    Rules.First();
}
