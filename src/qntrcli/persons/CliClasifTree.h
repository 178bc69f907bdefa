#pragma once

class GridTreeListView;
class IAppServer;
class TDataSource;
class TFBClientDataSet;

// The member classifications (prCliClasifs of Server) in Tree through
// Source, each under its PARENT_ID: as the classifications' browser and
// their picker both show them.
void ShowCliClasifTree(TFBClientDataSet& Rows, IAppServer& Server, TDataSource& Source, GridTreeListView& Tree);
