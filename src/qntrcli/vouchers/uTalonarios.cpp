/*
 * Shows the voucher books in a search browser, with a second page that lists which user has which
 * book at which computer. The books come through one shared connection and the assignments through
 * another, and each has its own data set, source and grid. Three columns of the books list are not
 * stored but composed from the row's ids and texts by the calculation handler. Inserting and
 * editing are handed to the book dialog, and the assignments are read only when their page is
 * shown.
 */
#include "qntrcli/vouchers/uTalonarios.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/vouchers/uTalonario.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QTabBar>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace TalonariosUnit {

QString text(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name))->AsString();
}

int number(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name))->AsInteger();
}

} // namespace TalonariosUnit

// Fills ImprFiscal, WebService and Numeracion, which declareFields must declare as internally
// calculated. It reads the other columns of the same row and moves no cursor, so it can run for
// whichever row the data set is calculating.
void TalonariosCalcFields(TClientDataSet& DataSet)
{
    using namespace TalonariosUnit;
    // Internally calculated values are stored with the row and may be written only in this state;
    // the handler's other calls have nothing to do here.
    if (DataSet.State() != dsInternalCalc)
        return;
    // The model may be a text: both figures are shown as they are stored.
    QString printer;
    // An id below 1 means no printer and leaves the text empty. The three values go into one arg
    // call, so a percent sign followed by a digit inside the brand is not taken for a placeholder.
    if (number(DataSet, "IMPR_FISCAL_ID") >= 1)
        printer = QStringLiteral("Marca: %1  |  Modelo: %2  |  Puerto: %3")
                      .arg(text(DataSet, "MARCA"), text(DataSet, "MODELO"), text(DataSet, "PUERTO"));
    DataSet.FieldByName(QStringLiteral("ImprFiscal"))->SetAsString(printer);
    QString service;
    if (number(DataSet, "WEB_SERV_ID") >= 1) {
        service = text(DataSet, "WS_DESCRIPCION");
        // The object name is added in brackets only when there is one, which avoids an empty pair
        // of brackets after the description.
        if (!text(DataSet, "WS_OBJ_NAME").isEmpty())
            service = QStringLiteral("%1 (%2)").arg(service, text(DataSet, "WS_OBJ_NAME"));
    }
    DataSet.FieldByName(QStringLiteral("WebService"))->SetAsString(service);
    // The dash stays for 0, for null and for a value this list does not know.
    QString numbering = QStringLiteral("-");
    switch (number(DataSet, "RESET_NRO_BY")) {
    case 1: numbering = QStringLiteral("Por año"); break;
    case 2: numbering = QStringLiteral("Por año/mes"); break;
    default: break;
    }
    DataSet.FieldByName(QStringLiteral("Numeracion"))->SetAsString(numbering);
}

// Wires the books list completely before the window is shown, but opens nothing. The fields are
// declared before the grid gets its columns, because the columns are named after them.
TwndTalonarios::TwndTalonarios(QWidget* owner)
    : TSearchBrowser(owner)
    , tbTalonarios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTalonarios")))
    , dsTalonarios(CreateComponent<TDataSource>(QStringLiteral("dsTalonarios")))
    , tbPcUsrTal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrTal")))
    , dsPcUsrTal(CreateComponent<TDataSource>(QStringLiteral("dsPcUsrTal")))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
{
    // The books use the rdmMDL connection; the assignments use rdmMDQ, set in addAssignmentsPage.
    tbTalonarios->SetRemoteServer(&m_shcMDL);
    tbTalonarios->SetProviderName(QStringLiteral("prTalonarios"));
    declareFields();
    // From here on the handler depends on the declared names: renaming a field means changing the
    // declaration, the handler and the column list together.
    tbTalonarios->OnCalcFields = TalonariosCalcFields;
    dsTalonarios->SetDataSet(tbTalonarios);
    grdBrowser()->SetDataSource(dsTalonarios);
    grdBrowser()->AddFieldColumns({"TAL_ID", "DESCRIPCION", "PTO_VTA", "NRO_CBTE", "LETRA_CBTE", "FEC_VENC", "NRO_CAI",
                                   "CANT_CBTE", "CANT_DEC", "MET_CALCULO", "ImprFiscal", "WebService",
                                   "CAE_TIPO_SOLICITUD", "Numeracion"});
    // Both actions end in the book dialog, which works on the book by its id and not on this data
    // set.
    acInsert()->SetOnExecute([this](TAction&) { insertBook(); });
    acEdit()->SetOnExecute([this](TAction&) { editBook(); });
    // Books are looked at in their list; the view action opens nothing.
    acView()->SetOnExecute([](TAction&) {});
    addAssignmentsPage();
}

// Declares the columns the provider delivers and the three calculated here. The ids, MARCA,
// MODELO, PUERTO and the WS columns get no grid column of their own, but most of them feed the
// calculated texts, so they cannot be dropped for being invisible. The sizes must hold the
// composed texts: WebService can need 75 + 30 characters plus 3 for the space and brackets, 108 of
// its 110.
void TwndTalonarios::declareFields()
{
    DeclareLabelledFields(*tbTalonarios, {
             {"TAL_ID", ftSmallint, 0, "Id."},
             {"DESCRIPCION", ftString, 50, "Descripción"},
             {"PTO_VTA", ftInteger, 0, "Pto. Vta."},
             {"LETRA_CBTE", ftString, 1, "Letra"},
             {"NRO_CBTE", ftInteger, 0, "Próximo Nro."},
             {"RESET_NRO_BY", ftSmallint, 0, "RESET_NRO_BY"},
             {"CANT_DEC", ftSmallint, 0, "Cant. Decimales"},
             {"MET_CALC_ID", ftSmallint, 0, "MET_CALC_ID"},
             {"IMPR_FISCAL_ID", ftSmallint, 0, "IMPR_FISCAL_ID"},
             {"WEB_SERV_ID", ftSmallint, 0, "WEB_SERV_ID"},
             {"CAE_TIPO_SOLIC_ID", ftSmallint, 0, "CAE_TIPO_SOLIC_ID"},
             {"NRO_CAI", ftString, 20, "Nro. CAI"},
             {"FEC_VENC", ftDate, 0, "Fecha Venc."},
             {"CANT_CBTE", ftInteger, 0, "Cant. Cbtes."},
             {"MARCA", ftString, 50, "MARCA"},
             {"MODELO", ftSmallint, 0, "MODELO"},
             {"PUERTO", ftSmallint, 0, "PUERTO"},
             {"WS_DESCRIPCION", ftString, 75, "WS_DESCRIPCION"},
             {"WS_OBJ_NAME", ftString, 30, "WS_OBJ_NAME"},
             {"CAE_TIPO_SOLICITUD", ftString, 50, "Solicitud C.A.E."},
             {"MET_CALCULO", ftString, 50, "Método de Cálculo"},
             {"ImprFiscal", ftString, 150, "Impresora Fiscal", fkInternalCalc},
             {"WebService", ftString, 110, "Servicio Web", fkInternalCalc},
             {"Numeracion", ftString, 20, "Numeración", fkInternalCalc},
         });
}

// Builds the second page and its grid. The data set is only configured here; its first opening
// happens when the page is selected.
void TwndTalonarios::addAssignmentsPage()
{
    tbPcUsrTal->SetRemoteServer(&m_shcMDQ);
    tbPcUsrTal->SetProviderName(QStringLiteral("prPcUsrTal"));
    tbPcUsrTal->SetFetchOnDemand(false);
    dsPcUsrTal->SetDataSet(tbPcUsrTal);
    // With a second page the clerk needs the tabs to switch between them.
    pcData()->tabBar()->show();
    // The page is kept in a member because the handler below recognises it by its pointer.
    m_tsPcUsrTal =
        AddBrowserPage(*this, QStringLiteral("tsPcUsrTal"), pcData(), QStringLiteral("Pc - Usuario - Talonario"));
    // The assignments are kept with the users and computers; here they are only listed.
    m_grdPcUsrTal = AddPageGrid(*this, QStringLiteral("grdPcUsrTal"), m_tsPcUsrTal, dsPcUsrTal);
    AddCaptionedColumns(*m_grdPcUsrTal, {
                                            {"PC_USR_TAL_ID", "Id."},
                                            {"PC_NOMBRE", "PC"},
                                            {"USR_NAME", "Usuario"},
                                            {"CBTE_DSCR", "Comprobante"},
                                            {"PTO_VTA", "Pto. Vta."},
                                            {"LETRA_CBTE", "Letra"},
                                            {"DESCRIPCION", "Descripción"},
                                            {"IMPRESORA", "Impresora"},
                                            {"OPCION", "Opción Impresión"},
                                            {"OPCION_MAIL", "Opción Mail"},
                                            {"MAILTPL_DSCR", "Plantilla Mail"},
                                        });
    // The signal comes for a change to either page, so the handler first checks which one is now
    // current. The window is the connection's context, which ends the connection when the window
    // is destroyed.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (pcData()->currentWidget() != m_tsPcUsrTal)
            return;
        // Opening a data set that is already open would not read it again; closing it first brings
        // in assignments changed since the last visit.
        tbPcUsrTal->Close();
        tbPcUsrTal->Open();
    });
}

void TwndTalonarios::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Talonarios"));
    tsData()->SetCaption(QStringLiteral("Talonarios"));
    // Runs after the captions are set and the assignments page exists, since it works on the
    // captions of the page control.
    SetTabCaptionNumbers(pcData(), 0);
}

void TwndTalonarios::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    // The base class knows nothing of this additional data set, so it is closed here.
    tbPcUsrTal->Close();
}

// The new book shows when the list is queried again.
void TwndTalonarios::insertBook()
{
    ExecuteInsertTalonario();
}

// Edits the book of the current row and then brings that row up to date.
void TwndTalonarios::editBook()
{
    // The action can be run before any search or after one that found nothing; there is no current
    // TAL_ID then.
    if (!tbTalonarios->Active() || tbTalonarios->IsEmpty())
        return;
    // Only the edited record is read again, which keeps the list and the clerk's place in it. A
    // cancelled dialog saved nothing to show.
    if (ExecuteEditTalonario(tbTalonarios->FieldByName(QStringLiteral("TAL_ID"))->AsInteger()) == mrOk)
        tbTalonarios->RefreshRecord();
}

#include "moc_uTalonarios.cpp"
