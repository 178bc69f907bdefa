/*
 * Loads one chart of accounts into a tree and runs the dialogs that add, edit, view and delete its
 * accounts. openTree fetches the chart in m_cblPlanID and hands over to applyFilter; a change of
 * chart or line style, an accepted insert and a delete all go through it again. The dialogs work
 * on the tbCbl record of the shared data module, reached through CblsUnit::run, not on the tree's
 * own rows. The static operations read just the current CBL_ID from the caller's list, which lets
 * other windows use them.
 */
#include "qntrcli/accounting/uCbls.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCbl.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridCellStyle.h"
#include "vcl/grid/GridTreeListView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

namespace CblsUnit {

QString text(const TClientDataSet& account, const char* name)
{
    return account.FieldByName(QString::fromLatin1(name))->AsString();
}

int run(int Key, const std::function<int()>& Dialog)
{
    // Key is -1 for a new account and a CBL_ID above 0 for an existing one; callers compare the
    // result with mrOk.
    return RunOnRecord(*AccountingModules::MDB().tbCbl, QStringLiteral("CBL_ID"), Key, Dialog);
}

} // namespace CblsUnit

TwndCbls::TwndCbls(QWidget* owner)
    : TTreeBrowser(owner)
    , tbCbls(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbls")))
    , dsCbls(CreateComponent<TDataSource>(QStringLiteral("dsCbls")))
    , acShowGrupo(CreateAction(QStringLiteral("acShowGrupo"), QStringLiteral("Mostrar Grupo")))
    , m_shcMDB(MD().SharedConnectionParent(), QStringLiteral("rdmMDB"))
{
    using namespace CblsUnit;
    tbCbls->SetRemoteServer(&m_shcMDB);
    tbCbls->SetProviderName(QStringLiteral("prCbls"));
    // The tree links rows by PARENT_ID, so it needs the whole chart at once and not packets
    // fetched while scrolling.
    tbCbls->SetFetchOnDemand(false);
    tbCbls->Params().CreateParam(ftInteger, QStringLiteral("CBL_PLAN_ID"), TParamType::Input);
    // The columns of "prCbls", then the tree's one line per account.
    DeclareLabelledFields(*tbCbls, {
        {"CBL_ID", ftInteger, 0, ""},
        {"CBL_DSCR", ftString, 100, ""},
        {"CBL_CODCTA", ftString, 40, ""},
        {"CBL_COD", ftString, 20, ""},
        {"CBL_COD_EXT", ftString, 30, ""},
        {"CBL_GRP_ID", ftInteger, 0, ""},
        {"RECIBE_ASIENTO", ftString, 1, ""},
        {"ACTIVA", ftString, 1, ""},
        {"PARENT_ID", ftInteger, 0, ""},
        {"ROOT_ID", ftInteger, 0, ""},
        {"NRO_NIVEL", ftSmallint, 0, ""},
        {"NOTA", ftMemo, 0, ""},
        {"CBL_PLAN_ID", ftInteger, 0, ""},
        {"CBL_GRUPO_DSCR", ftString, 75, ""},
        {"CBL_PLAN", ftString, 75, ""},
        {"Descripcion", ftString, 200, "Cuenta", fkInternalCalc},
    });
    // Builds the tree's line: code "1.1.01", name "Caja" and group "Activo" give "1.1.01  Caja -
    // Activo" while m_showGrupo is on, and "1.1.01  Caja" when it is off or the group is blank.
    // The texts go into one arg() call, so a "%1" inside an account name is not replaced in turn.
    tbCbls->OnCalcFields = [this](TClientDataSet& account) {
        // Descripcion is an fkInternalCalc field, stored with the record, so it is written in this
        // state alone.
        if (account.State() != dsInternalCalc)
            return;
        const QString code = text(account, "CBL_CODCTA");
        const QString name = text(account, "CBL_DSCR");
        const QString group = text(account, "CBL_GRUPO_DSCR");
        account.FieldByName(QStringLiteral("Descripcion"))
            ->SetAsString(m_showGrupo && !group.isEmpty() ? QStringLiteral("%1  %2 - %3").arg(code, name, group)
                                                          : QStringLiteral("%1  %2").arg(code, name));
    };
    dsCbls->SetDataSet(tbCbls);

    auto* top = new QWidget(pnlData());
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(new QLabel(QStringLiteral("Plan de Cuenta :"), top));
    cbCblPlan = CreateComponent<TComboBox>(QStringLiteral("cbCblPlan"), top);
    cbCblPlan->setEnabled(false);
    topLayout->addWidget(cbCblPlan);
    chkInactivas = new QCheckBox(QStringLiteral("Mostrar Inactivas"), top);
    chkInactivas->setObjectName(QStringLiteral("chkInactivas"));
    topLayout->addWidget(chkInactivas);
    topLayout->addStretch();
    // The cast relies on pnlData having a QVBoxLayout; index 0 puts the strip above what the panel
    // already holds.
    static_cast<QVBoxLayout*>(pnlData()->layout())->insertWidget(0, top);

    GridTreeListView* tree = trlBrowser();
    tree->SetKeyField(QStringLiteral("CBL_ID"));
    tree->SetParentField(QStringLiteral("PARENT_ID"));
    tree->SetDataSource(dsCbls);
    GridColumn column;
    column.fieldName = QStringLiteral("Descripcion");
    tree->SetColumns({column});
    // Matters only with "Mostrar Inactivas" checked, since the filter hides these rows otherwise.
    tree->DataController()->SetCellStyle([](TClientDataSet& account, const GridColumn&, GridCellStyle& style) {
        style.italic = CblsUnit::text(account, "ACTIVA") == u"N";
    });

    acShowGrupo->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acShowGrupo->setToolTip(QStringLiteral("Mostrar Descripción de Grupo"));
    acShowGrupo->setCheckable(true);
    // The lines are stored with the records, so flipping the flag changes nothing on screen until
    // openTree loads and calculates them again.
    acShowGrupo->SetOnExecute([this](TAction&) {
        m_showGrupo = !m_showGrupo;
        acShowGrupo->setChecked(m_showGrupo);
        openTree();
    });
    connect(chkInactivas, &QCheckBox::clicked, this, [this] { applyFilter(); });
    // activated comes from a user's choice alone, so the setCurrentIndex inside SetCblPlanID does
    // not call back here. An item without data becomes 0, which selects the default chart.
    connect(cbCblPlan, &QComboBox::activated, this, [this] {
        const QVariant chart = cbCblPlan->currentData();
        SetCblPlanID(chart.isValid() ? chart.toInt() : 0);
    });
    acInsert()->SetOnExecute([this](TAction&) { insertAccount(); });
    // An accepted edit reloads just the current row, which spares the full reload and the
    // re-expansion that openTree does.
    acEdit()->SetOnExecute([this](TAction&) {
        if (EditCbl(*tbCbls))
            tbCbls->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) { ViewCbl(*tbCbls); });
    acDelete()->SetOnUpdate([this](TAction& action) { action.SetEnabled(RoleListID(*tbCbls, "CBL_ID") > 0); });
    acDelete()->SetOnExecute([this](TAction&) { deleteAccount(); });
}

void TwndCbls::FormCreate()
{
    TTreeBrowser::FormCreate();
    SetCaption(QStringLiteral("Cuentas Contables"));
    TFBClientDataSet& charts = *AccountingModules::MDL().List(QStringLiteral("tbCblPlanes"));
    charts.OpenRef();
    m_cblPlanID = AccountingModules::MDL().GetDefCblPlanID();
    // Each item carries its CBL_PLAN_ID as data, which findData needs to locate a chart and the
    // activated handler to read it back.
    for (charts.First(); !charts.Eof(); charts.Next())
        cbCblPlan->addItem(charts.FieldByName(QStringLiteral("CBL_PLAN"))->AsString(),
                           charts.FieldByName(QStringLiteral("CBL_PLAN_ID"))->AsInteger());
    charts.CloseRef();
    cbCblPlan->setCurrentIndex(cbCblPlan->findData(m_cblPlanID));
    openTree();
}

void TwndCbls::SetCblPlanID(int CblPlanID)
{
    m_cblPlanID = CblPlanID > 0 ? CblPlanID : AccountingModules::MDL().GetDefCblPlanID();
    // A chart missing from the list gives -1 and clears the selection, yet the tree still opens
    // for m_cblPlanID.
    cbCblPlan->setCurrentIndex(cbCblPlan->findData(m_cblPlanID));
    openTree();
}

void TwndCbls::FormClose(TCloseAction& action)
{
    TTreeBrowser::FormClose(action);
    tbCbls->Close();
}

void TwndCbls::openTree()
{
    // The parameter takes effect at Open, so the set is closed first and the chart bound before it
    // is opened again.
    tbCbls->Close();
    tbCbls->ClearConditions();
    tbCbls->Params().ParamByName(QStringLiteral("CBL_PLAN_ID")).SetValue(m_cblPlanID);
    tbCbls->Open();
    // Codes are strings and sort as text: "1.10" comes before "1.2".
    tbCbls->SetIndexFieldNames(QStringLiteral("CBL_CODCTA"));
    applyFilter();
    trlBrowser()->FullExpand();
}

// Filters the rows already loaded, without going back to the server. The expression stays the
// same; the check box only switches filtering off to show inactive accounts too.
void TwndCbls::applyFilter()
{
    tbCbls->SetFilter(QStringLiteral("ACTIVA = %1").arg(QStringLiteral("'S'")));
    tbCbls->SetFiltered(!chkInactivas->isChecked());
}

void TwndCbls::insertAccount()
{
    // The current account becomes the parent. One that takes entries may not have children, so it
    // is refused before any dialog opens; with no current account, qMax turns the id into 0, a
    // first-level account.
    const int parent = RoleListID(*tbCbls, "CBL_ID");
    if (parent > 0 && CblsUnit::text(*tbCbls, "RECIBE_ASIENTO") == u"S")
        throw ECliError(
            QStringLiteral("La Cuenta [%1] recibe asientos. Por lo tanto, no puede tener cuentas descendientes.")
                .arg(CblsUnit::text(*tbCbls, "CBL_DSCR")));
    if (InsertCbl(qMax(parent, 0)) == mrOk)
        openTree();
}

int TwndCbls::InsertCbl(int ParentID)
{
    return CblsUnit::run(-1, [ParentID] {
        TFBClientDataSet& account = *AccountingModules::MDB().tbCbl;
        // The record must be in insert state before the dialog opens; the parent travels as the
        // dialog's third argument.
        account.Insert();
        return Execute<TdlgCbl>({int(dmInsert), 0, ParentID});
    });
}

// False means either no current account or a dialog not accepted, so callers refresh only on true.
bool TwndCbls::EditCbl(TFBClientDataSet& DataSet)
{
    const int id = RoleListID(DataSet, "CBL_ID");
    if (id <= 0)
        return false;
    return CblsUnit::run(id, [] { return Execute<TdlgCbl>({int(dmEdit), 0}); }) == mrOk;
}

void TwndCbls::ViewCbl(TFBClientDataSet& DataSet)
{
    const int id = RoleListID(DataSet, "CBL_ID");
    if (id > 0)
        CblsUnit::run(id, [] { return Execute<TdlgCbl>({int(dmView), 0}); });
}

void TwndCbls::deleteAccount()
{
    const int id = RoleListID(*tbCbls, "CBL_ID");
    if (id <= 0)
        return;
    // Both checks run before the confirmation. An account with entries is refused at once, without
    // asking whether it is a leaf.
    TCblService& service = CblService();
    if (service.HasCblAsientos(id) || !service.IsCblHoja(id))
        throw ECliError(
            QStringLiteral("La Cuenta [%1] tiene asientos asociados o no es hoja. Por lo tanto, no puede eliminarse.")
                .arg(CblsUnit::text(*tbCbls, "CBL_DSCR")));
    DeleteByParamConfirm(*AccountingModules::MDB().tbCbl, QStringLiteral("CBL_ID"), id, nullptr);
    openTree();
}

#include "moc_uCbls.cpp"
