/*
 * Edits one accounting model, its header and its lines, with the accounts of the current line's
 * group listed beside them. Header and lines live in datasets of the shared module, which the
 * controls only point to; the list of accounts belongs to the dialog. BeforeShow hooks the lines'
 * events, opens the model by its id and puts it in insert or edit state. From then on each move,
 * post or deletion in the lines runs showGroupAccounts. AfterShow has to undo all of it, because
 * the module's datasets outlive the dialog.
 */
#include "qntrcli/accounting/uCblModelo.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingDetailGrid.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblModeloDet.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>

// dsGrpCtas is built from tbGrpCtas, so the class must declare tbGrpCtas first: members are
// initialised in the order of declaration, not of this list.
TdlgCblModelo::TdlgCblModelo(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblModel))
    , dsLines(BoundControls::SourceOf(*this, QStringLiteral("dsLines"), AccountingModules::MDB().tbCblModelDet))
    , tbGrpCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGrpCtas")))
    , dsGrpCtas(BoundControls::SourceOf(*this, QStringLiteral("dsGrpCtas"), tbGrpCtas))
    , acInsertDet(CreateAction(QStringLiteral("acInsertDet"), QStringLiteral("Agregar")))
    , acEditDet(CreateAction(QStringLiteral("acEditDet"), QStringLiteral("Editar")))
    , acDeleteDet(CreateAction(QStringLiteral("acDeleteDet"), QStringLiteral("Borrar")))
    , m_shcMDB(MD().SharedConnectionParent(), QStringLiteral("rdmMDB"))
{
    using BoundControls::Bound;
    // The accounts are read through the dialog's own m_shcMDB, while the model and its lines use
    // the module's datasets.
    tbGrpCtas->SetRemoteServer(&m_shcMDB);
    tbGrpCtas->SetProviderName(QStringLiteral("prCblGrp"));
    tbGrpCtas->SetFetchOnDemand(false);
    // The only parameter, given a value by showGroupAccounts before each opening.
    tbGrpCtas->Params().CreateParam(ftInteger, QStringLiteral("CBL_GRP_ID"), TParamType::Input);

    auto* layout = new QHBoxLayout(ClientArea());
    auto* model = new QWidget(ClientArea());
    auto* modelLayout = new QVBoxLayout(model);
    modelLayout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFormLayout();
    edNroModelo = Bound<TDBTextEdit>(*this, QStringLiteral("edNroModelo"), model, dsRecord, "NRO_MODELO");
    header->addRow(QStringLiteral("Número :"), edNroModelo);
    edModelo = Bound<TDBTextEdit>(*this, QStringLiteral("edModelo"), model, dsRecord, "CBL_MODEL_DSCR");
    header->addRow(QStringLiteral("Modelo :"), edModelo);
    modelLayout->addLayout(header);
    pcModelo = CreateComponent<TPageControl>(QStringLiteral("pcModelo"), model);
    modelLayout->addWidget(pcModelo, 1);
    tsDetalle = CreateComponent<TTabSheet>(QStringLiteral("tsDetalle"), pcModelo, QStringLiteral("Detalle"));
    grdLines = DetailGrid(*this, QStringLiteral("grdLines"), tsDetalle, dsLines,
                          {{"CBL_MODEL_DET_ID", "Id."},
                           {"cDebe", "Debe"},
                           {"cHaber", "Haber"},
                           {"CBL_GRUPO_DSCR", "Grupo"},
                           {"CBL_MOVOPERACION", "Operación"}},
                          {acInsertDet, acEditDet, acDeleteDet});
    tsNotas = CreateComponent<TTabSheet>(QStringLiteral("tsNotas"), pcModelo, QStringLiteral("Notas"));
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), tsNotas, dsRecord, "NOTA");
    (new QVBoxLayout(tsNotas))->addWidget(edNota);
    layout->addWidget(model, 3);

    auto* accounts = new QGroupBox(QStringLiteral("Cuentas Contables"), ClientArea());
    auto* accountsLayout = new QVBoxLayout(accounts);
    grdGrpCtas = CreateComponent<GridTableView>(QStringLiteral("grdGrpCtas"), accounts);
    grdGrpCtas->SetDataSource(dsGrpCtas);
    grdGrpCtas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrpCtas->SetMultiSelect(true);
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CBL_CODCTA", "Código"}, {"CBL_DSCR", "Descripción"}, {"CBL_COD", "Cód. Interno"}, {"CBL_ID", "Id."}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        // Captions hold accented letters such as the "ó" of "Código", which are UTF-8 in the
        // source; field names are plain ASCII and need no such care.
        column.caption = QString::fromUtf8(caption);
        grdGrpCtas->AddColumn(column);
    }
    accountsLayout->addWidget(grdGrpCtas);
    layout->addWidget(accounts, 2);
    // Both lists with every column in sight.
    resize(1000, 520);
    grdLines->SetColumnAutoWidth(true);
    grdGrpCtas->SetColumnAutoWidth(true);

    acInsertDet->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEditDet->SetShortCut(QKeySequence(Qt::Key_F2));
    acDeleteDet->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // False in view mode and while the lines are closed. Editing and deleting also need a line,
    // which is why their handlers add hasLines.
    const auto editable = [this] { return Mode() != dmView && AccountingModules::MDB().tbCblModelDet->Active(); };
    acInsertDet->SetOnUpdate([editable](TAction& action) { action.SetEnabled(editable()); });
    acEditDet->SetOnUpdate([this, editable](TAction& action) { action.SetEnabled(editable() && hasLines()); });
    acDeleteDet->SetOnUpdate([this, editable](TAction& action) { action.SetEnabled(editable() && hasLines()); });
    // The result is not used: a posted line reaches the accounts list through the AfterPost hook.
    acInsertDet->SetOnExecute([](TAction&) { ExecuteInsert<TdlgCblModeloDet>(false); });
    acEditDet->SetOnExecute([this](TAction&) {
        if (hasLines())
            ExecuteEdit<TdlgCblModeloDet>(false);
    });
    acDeleteDet->SetOnExecute([this](TAction&) {
        // Deletes with no question of its own; AfterDelete then brings the accounts in line with
        // the line that is now current.
        if (hasLines())
            AccountingModules::MDB().tbCblModelDet->Delete();
    });
}

// Only the third value is read by this class. The -1 there makes BeforeShow insert a new model,
// while EditModelo(12) passes 12 and opens that one.
int TdlgCblModelo::NewModelo() { return Execute<TdlgCblModelo>({0, 0, -1}); }

int TdlgCblModelo::EditModelo(int CblModelID) { return Execute<TdlgCblModelo>({0, 0, CblModelID}); }

void TdlgCblModelo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Modelo"));
    SetDataSet(AccountingModules::MDB().tbCblModel);
}

void TdlgCblModelo::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The count is tested before the third place is read. A null in that place is accepted and
    // means a new model, the same as -1.
    if (Params.array().size() < 3)
        throw Exception(QStringLiteral("Faltan parámetros: el modelo necesita su identificador."));
    m_cblModelID = Params[2].isEmptyOrNull() ? -1 : Params[2].toInt();
}

// The hooks are set before the model is opened, so that line changes during the opening are
// followed too.
void TdlgCblModelo::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The accounts beside follow the line the clerk is on.
    TFBClientDataSet& lines = *AccountingModules::MDB().tbCblModelDet;
    const auto follow = [this](TClientDataSet&) { showGroupAccounts(); };
    lines.AfterScroll = follow;
    // A post can change the line's group without moving to another line, so AfterScroll alone
    // would leave the old group's accounts on show.
    lines.AfterPost = follow;
    lines.AfterDelete = follow;
    TFBClientDataSet& model = *DataSet();
    // Closed first so that the new id takes effect: Open on a dataset already open would read
    // nothing.
    model.Close();
    model.Params().ParamByName(QStringLiteral("CBL_MODEL_ID")).SetValue(m_cblModelID);
    model.Open();
    // An id of 0 or less starts a new record with the cursor on its name. An existing model goes
    // into edit state unless the dialog was opened for viewing, where it is left in browse state.
    if (m_cblModelID <= 0) {
        model.Insert();
        edModelo->setFocus();
    }
    else if (Mode() != dmView)
        model.Edit();
    pcModelo->SetActivePage(tsDetalle);
    // Called once directly, so the accounts match the first line even if no event fired while
    // opening.
    showGroupAccounts();
}

void TdlgCblModelo::AfterShow()
{
    TDataBaseDialog::AfterShow();
    TFBClientDataSet& lines = *AccountingModules::MDB().tbCblModelDet;
    // The handlers hold a pointer to this dialog, so they are cleared before the datasets close
    // and before the dialog can go away; otherwise a later change to the lines would call into it.
    lines.AfterScroll = nullptr;
    lines.AfterPost = nullptr;
    lines.AfterDelete = nullptr;
    DataSet()->Close();
    tbGrpCtas->Close();
}

// Tests Active first, so it can be called at any time, as the action updates do.
bool TdlgCblModelo::hasLines() const
{
    const TFBClientDataSet& lines = *AccountingModules::MDB().tbCblModelDet;
    return lines.Active() && !lines.IsEmpty();
}

void TdlgCblModelo::showGroupAccounts()
{
    // Closing first is what empties the list when there is no line or the line has no group yet;
    // otherwise the previous group's accounts would stay beside it.
    tbGrpCtas->Close();
    if (!hasLines())
        return;
    const TField* group = AccountingModules::MDB().tbCblModelDet->FieldByName(QStringLiteral("CBL_GRP_ID"));
    if (group->IsNull())
        return;
    tbGrpCtas->Params().ParamByName(QStringLiteral("CBL_GRP_ID")).SetValue(group->AsInteger());
    tbGrpCtas->Open();
}

#include "moc_uCblModelo.cpp"
