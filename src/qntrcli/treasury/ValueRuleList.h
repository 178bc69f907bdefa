#pragma once

class GridTableView;
class TFBClientDataSet;
class TSharedConnection;

// The value-state rules with the names of their types, states and accounts
// ("prVw_ValEstEvol" on rdmMDG), as the rules browser and the rule viewer
// list them: every row at once, grouped by value type.
void DeclareValueRuleList(TFBClientDataSet& Rules, TSharedConnection& MDG, GridTableView& Grid);

// Reads the rules again, every group expanded and the first rule focused.
void ReadValueRuleList(TFBClientDataSet& Rules, GridTableView& Grid);
