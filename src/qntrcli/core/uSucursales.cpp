/*
 * Lists branches in a browser window and in two pickers, and opens the branch dialog on the list's
 * current row. The constructors join a dataset to its server provider through a shared connection
 * and pass it to BindSucursalesGrid, which gives the three grids the same captions and the same
 * strike-out rule. The pickers return the key of the row they stand on. The insert, edit and view
 * routines all go through runSucursal, which works on the single record of the branch services and
 * not on the list.
 */
#include "qntrcli/core/uSucursales.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uBranchServices.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/core/uSucursal.h"

#include <QHash>

namespace SucursalesUnit {

// Runs the dialog in the given mode on the record with this SUC_ID and passes its modal result on.
// An insert has no row to name and gives -1 as the key.
int runSucursal(int key, int mode)
{
    return RunOnRecord(BranchServices().SucursalRecord(), QStringLiteral("SUC_ID"), key,
                       [mode] { return Execute<TdlgSucursal>({mode, 0}); });
}

// Reads the key from the row the list stands on, so the list has to be open and placed on the
// wanted branch.
int currentKey(TFBClientDataSet& list)
{
    return list.FieldByName(QStringLiteral("SUC_ID"))->AsInteger();
}

// A field missing from the table gets an empty caption, so a column added to one of the grids
// needs its entry here too.
QString caption(const QString& field)
{
    static const QHash<QString, QString> captions{
        {u"SUC_ID"_qs, u"Id."_qs},           {u"NRO_SUC"_qs, u"Nº Suc."_qs},    {u"SUCURSAL"_qs, u"Sucursal"_qs},
        {u"DOMICILIO"_qs, u"Domicilio"_qs},  {u"TELEFONO"_qs, u"Teléfono"_qs},  {u"MAIL"_qs, u"E-Mail"_qs},
        {u"LOCALIDAD"_qs, u"Localidad"_qs},  {u"PROVINCIA"_qs, u"Provincia"_qs}, {u"DEFECTO"_qs, u"Predet."_qs},
    };
    return captions.value(field);
}

} // namespace SucursalesUnit

void BindSucursalesGrid(GridTableView& Grid, TFBClientDataSet& List, TDataSource& Source,
                        std::initializer_list<const char*> Columns)
{
    // The dataset is attached without being opened here; the grid only needs the source to find
    // its columns' fields later.
    Source.SetDataSet(&List);
    Grid.SetDataSource(&Source);
    for (const char* name : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        column.caption = SucursalesUnit::caption(column.fieldName);
        // Only the default mark is drawn as a check box; the other columns show their text.
        column.checkColumn = column.fieldName == u"DEFECTO"_qs;
        Grid.AddColumn(column);
    }
    // Every row compares with the day the grid was made.
    Grid.DataController()->SetCellStyle([today = MD().GetServerDate()](TClientDataSet& dataSet, const GridColumn&,
                                                                       GridCellStyle& style) {
        // A list without FEC_BAJA is accepted, and its rows are not struck out. The comparison is
        // strict: if the grid was made on the 10th, a branch closed on the 9th is struck out and
        // one closed on the 10th is not.
        const TField* closed = dataSet.FindField(QStringLiteral("FEC_BAJA"));
        if (closed && !closed->IsNull() && closed->AsDateTime() < today)
            style.strikeOut = true;
    });
}

TwndSucursales::TwndSucursales(QWidget* owner)
    : TSearchBrowser(owner)
    , tbSucursales(CreateComponent<TFBClientDataSet>(QStringLiteral("tbSucursales")))
    , dsSucursales(CreateComponent<TDataSource>(QStringLiteral("dsSucursales")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    tbSucursales->SetRemoteServer(&m_shcMDG);
    tbSucursales->SetProviderName(QStringLiteral("prSucursales"));
    BindSucursalesGrid(*grdBrowser(), *tbSucursales, *dsSucursales,
                       {"SUC_ID", "NRO_SUC", "SUCURSAL", "DOMICILIO", "TELEFONO", "MAIL", "LOCALIDAD", "PROVINCIA"});
    acInsert()->SetOnExecute([](TAction&) { InsertSucursal(); });
    acEdit()->SetOnExecute([this](TAction&) { EditSucursal(*tbSucursales); });
    acView()->SetOnExecute([this](TAction&) { ViewSucursal(*tbSucursales); });
}

void TwndSucursales::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Sucursales"));
}

TdlgSelectSucursal::TdlgSelectSucursal(QWidget* owner)
    : TSearchSelect(owner)
    , tbSucursales(CreateComponent<TFBClientDataSet>(QStringLiteral("tbSucursales")))
    , dsSucursales(CreateComponent<TDataSource>(QStringLiteral("dsSucursales")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    tbSucursales->SetRemoteServer(&m_shcMDG);
    tbSucursales->SetProviderName(QStringLiteral("prSucursales"));
    BindSucursalesGrid(*grdBrowser(), *tbSucursales, *dsSucursales,
                       {"NRO_SUC", "SUCURSAL", "DOMICILIO", "LOCALIDAD", "PROVINCIA"});
}

void TdlgSelectSucursal::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Selección de sucursales"));
}

// The key travels as an array of one element, so a caller reads it at index 0.
void TdlgSelectSucursal::GetResult(Variant& Result)
{
    Result = Variant::arrayOf({tbSucursales->FieldByName(QStringLiteral("SUC_ID"))->AsInteger()});
}

TdlgSelectUsrSuc::TdlgSelectUsrSuc(QWidget* owner)
    : TSearchSelect(owner)
    , tbUsrSuc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsrSuc")))
    , dsUsrSuc(CreateComponent<TDataSource>(QStringLiteral("dsUsrSuc")))
    , m_shcMDO(MD().SharedConnectionParent(), QStringLiteral("rdmMDO"))
{
    tbUsrSuc->SetRemoteServer(&m_shcMDO);
    tbUsrSuc->SetProviderName(QStringLiteral("prUsrSuc"));
    // The server's user-branch rows carry the branch's number and name.
    BindSucursalesGrid(*grdBrowser(), *tbUsrSuc, *dsUsrSuc, {"DEFECTO", "NRO_SUC", "SUCURSAL"});
}

void TdlgSelectUsrSuc::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Selección de sucursales"));
}

// Conditions are cleared before one is added, so that a second call replaces the user filter and
// does not pile another on top. A missing parameter becomes -1, which adds no condition: user 7
// gives USR_SUC.USR_ID = 7, while 0 or -1 leaves the list unfiltered.
void TdlgSelectUsrSuc::SetParams(const Variant& Params)
{
    TSearchSelect::SetParams(Params);
    m_usrID = GetParam(Params, 0, -1).toInt();
    tbUsrSuc->ClearConditions();
    if (m_usrID > 0)
        tbUsrSuc->AddCondition(QStringLiteral("USR_SUC.USR_ID"), m_usrID, coEqual, true);
}

void TdlgSelectUsrSuc::GetResult(Variant& Result)
{
    Result = Variant::arrayOf({tbUsrSuc->FieldByName(QStringLiteral("SUC_ID"))->AsInteger()});
}

void InsertSucursal()
{
    SucursalesUnit::runSucursal(-1, dmInsert);
}

// The dialog changes the services' own record, so the list's row stays as it was read until
// RefreshRecord fetches it again. Any result other than OK skips that.
void EditSucursal(TFBClientDataSet& List)
{
    if (SucursalesUnit::runSucursal(SucursalesUnit::currentKey(List), dmEdit) == mrOk)
        List.RefreshRecord();
}

void ViewSucursal(TFBClientDataSet& List)
{
    SucursalesUnit::runSucursal(SucursalesUnit::currentKey(List), dmView);
}

#include "moc_uSucursales.cpp"
