#pragma once

#include <QString>

#include <initializer_list>

class TCustomSearchBrowser;
class TDataSource;
class TFBClientDataSet;
class TSharedConnection;

// A role list column: its field and, when the list names it otherwise than
// the provider does, its caption.
struct RoleListColumn
{
    const char* field;
    const char* caption = nullptr;
};

// Adds list columns to a search browser's grid. A caption given here shows
// before the first search, when the provider has not named the fields yet.
void AddListColumns(TCustomSearchBrowser& Form, std::initializer_list<RoleListColumn> Columns);

// Points a search browser at a list provider of a server module and adds its
// columns.
void BindList(TCustomSearchBrowser& Form, TFBClientDataSet& List, TDataSource& Source, TSharedConnection& Module,
              const QString& Provider, std::initializer_list<RoleListColumn> Columns);

// Points a role browser or selector at its list provider on rdmMDP and adds
// its columns.
void BindRoleList(TCustomSearchBrowser& Form, TFBClientDataSet& List, TDataSource& Source, const QString& Provider,
                  std::initializer_list<RoleListColumn> Columns);

// The current row's integer field, -1 when the list is closed, empty or null.
int RoleListID(const TFBClientDataSet& List, const char* Field);
