/*
 * Lists the workstations in a searching browser and adds a second page with an editable grid of
 * voucher book assignments. The list and the assignments come from two server modules over
 * separate shared connections. Editing and viewing do not touch the list's own row: they take its
 * key, load the shared record of the branch services on it and run TdlgPc there. An accepted edit
 * then has to be fetched back into the list.
 */
#include "qntrcli/core/uPcs.h"

#include "qntrcli/core/uAppToolsDataSets.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uBranchServices.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uPc.h"
#include "qntrcli/core/uRecordDialogs.h"

#include <QTabBar>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace PcsUnit {

// RunOnRecord loads the shared record on the key, runs the dialog in the given mode and closes the
// record again. The result is the dialog's modal result, which EditPc tests.
int runPc(int key, int mode)
{
    return RunOnRecord(BranchServices().PcRecord(), QStringLiteral("PC_ID"), key,
                       [mode] { return Execute<TdlgPc>({mode, 0}); });
}

int currentKey(TFBClientDataSet& list)
{
    return list.FieldByName(QStringLiteral("PC_ID"))->AsInteger();
}

} // namespace PcsUnit

TwndPcs::TwndPcs(QWidget* owner)
    : TSearchBrowser(owner)
    , tbPcs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcs")))
    , dsPcs(CreateComponent<TDataSource>(QStringLiteral("dsPcs")))
    , tbPcUsrTal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrTal")))
    , dsPcUsrTal(CreateComponent<TDataSource>(QStringLiteral("dsPcUsrTal")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
{
    tbPcs->SetRemoteServer(&m_shcMDG);
    tbPcs->SetProviderName(QStringLiteral("prPcs"));
    // ImprFiscal is computed on the client, so the field has to be declared here for its grid
    // column and for pcsCalcFields to find it.
    declareFields();
    tbPcs->OnCalcFields = [this](TClientDataSet& dataSet) { pcsCalcFields(dataSet); };
    dsPcs->SetDataSet(tbPcs);
    grdBrowser()->SetDataSource(dsPcs);
    grdBrowser()->AddFieldColumns({"PC_ID", "PC_NOMBRE", "DESCRIPCION", "ImprFiscal"});
    acInsert()->SetOnExecute([](TAction&) { InsertPc(); });
    acEdit()->SetOnExecute([this](TAction&) { EditPc(*tbPcs); });
    acView()->SetOnExecute([this](TAction&) { ViewPc(*tbPcs); });
    addAssignmentsPage();
}

void TwndPcs::addAssignmentsPage()
{
    tbPcUsrTal->SetRemoteServer(&m_shcMDQ);
    tbPcUsrTal->SetProviderName(QStringLiteral("prPcUsrTal"));
    tbPcUsrTal->SetFetchOnDemand(false);
    dsPcUsrTal->SetDataSet(tbPcUsrTal);
    // With a second page the user needs the tabs to reach it.
    pcData()->tabBar()->show();
    m_tsPcUsrTal =
        AddBrowserPage(*this, QStringLiteral("tsPcUsrTal"), pcData(), QStringLiteral("PC - Usuarios - Talonarios"));
    m_grdPcUsrTal =
        AddPageGrid(*this, QStringLiteral("grdPcUsrTal"), m_tsPcUsrTal, dsPcUsrTal, TPageGridEdit::Editable);
    // Captions hold accented letters and are decoded as UTF-8; the field names are plain ASCII,
    // for which Latin-1 is enough.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
        {"PC_USR_TAL_ID", "Sid"},
        {"PC_NOMBRE", "PC"},
        {"USR_NAME", "Usuario"},
        {"CBTE_DSCR", "Comprobante"},
        {"PTO_VTA", "Pto. Vta."},
        {"LETRA_CBTE", "Letra"},
        {"DESCRIPCION", "Talonario"},
        {"CBTE_CLASIF", "Clasificación"},
        {"DEFECTO", "Predet."},
         }) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        column.checkColumn = column.fieldName == u"DEFECTO"_qs;
        m_grdPcUsrTal->AddColumn(column);
    }
    // Connected after the page is built, so adding it cannot trigger a read and m_tsPcUsrTal is
    // already set when the handler compares against it.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (pcData()->currentWidget() != m_tsPcUsrTal)
            return;
        // Opening a dataset that is already open does nothing, so without the Close the page would
        // keep showing the rows of its first visit.
        tbPcUsrTal->Close();
        tbPcUsrTal->Open();
    });
}

void TwndPcs::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    tbPcUsrTal->Close();
}

// The numbers are text lengths, 0 for the integer fields. ImprFiscal is the one field the server
// does not send: fkInternalCalc makes the client dataset compute it and store it with the row.
void TwndPcs::declareFields()
{
    DeclareLabelledFields(*tbPcs, {
        {"PC_ID", ftSmallint, 0, "Id."},
        {"PC_NOMBRE", ftString, 15, "Nombre"},
        {"DESCRIPCION", ftString, 50, "Descripción"},
        {"IMPR_FISCAL_ID", ftSmallint, 0, "IMPR_FISCAL_ID"},
        {"MARCA", ftString, 50, "MARCA"},
        {"MODELO", ftSmallint, 0, "MODELO"},
        {"PUERTO", ftSmallint, 0, "PUERTO"},
        {"VERSION", ftString, 50, "VERSION"},
        {"ImprFiscal", ftString, 100, "Impresora Fiscal", fkInternalCalc},
    });
}

void TwndPcs::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Computadoras"));
    tsData()->SetCaption(QStringLiteral("PC's"));
}

void TwndPcs::pcsCalcFields(TClientDataSet& DataSet)
{
    // The calculation event also runs for ordinary calculated fields, in another state; the stored
    // field is written only in this one.
    if (DataSet.State() != dsInternalCalc)
        return;
    // Stays empty for a printer id below 1 and is still written, so a row that loses its printer
    // loses the old text too. With MARCA "ABC", MODELO 2 and PUERTO 1 it reads "Marca: ABC  |
    // Modelo: 2  |  Puerto: 1". The longest case fits the 100 characters declared: 33 fixed, 50
    // for MARCA and 6 for each smallint make 95.
    QString text;
    if (DataSet.FieldByName(QStringLiteral("IMPR_FISCAL_ID"))->AsInteger() >= 1)
        text = QStringLiteral("Marca: %1  |  Modelo: %2  |  Puerto: %3")
                   .arg(DataSet.FieldByName(QStringLiteral("MARCA"))->AsString())
                   .arg(DataSet.FieldByName(QStringLiteral("MODELO"))->AsInteger())
                   .arg(DataSet.FieldByName(QStringLiteral("PUERTO"))->AsInteger());
    DataSet.FieldByName(QStringLiteral("ImprFiscal"))->SetAsString(text);
}

// Key -1 matches no row, so the dialog starts on an empty set. No list is passed in, so none is
// refreshed here.
void InsertPc()
{
    PcsUnit::runPc(-1, dmInsert);
}

// The dialog changes the shared record, not List, so an accepted edit is invisible there until its
// row is read again. List must still be on the edited row at that point.
void EditPc(TFBClientDataSet& List)
{
    if (PcsUnit::runPc(PcsUnit::currentKey(List), dmEdit) == mrOk)
        List.RefreshRecord();
}

void ViewPc(TFBClientDataSet& List)
{
    PcsUnit::runPc(PcsUnit::currentKey(List), dmView);
}

#include "moc_uPcs.cpp"
