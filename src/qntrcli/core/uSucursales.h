#pragma once

#include "common/DateTime.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "qntrcli/core/uSearchSelect.h"

#include <initializer_list>

class TDataSource;
class TFBClientDataSet;
class GridTableView;

// The branches of the organisation ("Sucursales"); a branch closed before
// today is struck out.
class TwndSucursales : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndSucursales(QWidget* owner = nullptr);

    TFBClientDataSet* const tbSucursales;
    TDataSource* const dsSucursales;

protected:
    void FormCreate() override;

private:
    TSharedConnection m_shcMDG;
};

// The branch picker ("Selección de sucursales"): its result is [SUC_ID].
class TdlgSelectSucursal : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectSucursal(QWidget* owner = nullptr);

    TFBClientDataSet* const tbSucursales;
    TDataSource* const dsSucursales;

protected:
    void FormCreate() override;
    void GetResult(Variant& Result) override;

private:
    TSharedConnection m_shcMDG;
};

// The picker among one user's branches ("Selección de sucursales"); its
// first parameter is the user (all users' rows when not positive), its
// result [SUC_ID].
class TdlgSelectUsrSuc : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectUsrSuc(QWidget* owner = nullptr);

    TFBClientDataSet* const tbUsrSuc;
    TDataSource* const dsUsrSuc;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void GetResult(Variant& Result) override;

private:
    TSharedConnection m_shcMDO;
    int m_usrID = -1;
};

// The branch's insert, edit and view routines on the general catalogs
// module's record; an edit confirmed with OK re-reads the list's row.
void InsertSucursal();
void EditSucursal(TFBClientDataSet& List);
void ViewSucursal(TFBClientDataSet& List);

// Binds a grid to a branch list over "prSucursales" with the given columns,
// striking out the branches closed before the server date.
void BindSucursalesGrid(GridTableView& Grid, TFBClientDataSet& List, TDataSource& Source,
                        std::initializer_list<const char*> Columns);
