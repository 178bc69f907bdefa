/*
 * Lists the accounting models and, on a second page, the debit and credit accounts that the
 * selected model leads to. The catalog base gets its behaviour from the constructor's settings:
 * the provider, the columns, the shared model dataset and the run and checkDelete callbacks. The
 * accounts live in a separate dataset with its own shared connection, which is filled when the
 * second page becomes active. The callbacks share tbCblModel with the model dialog, so they close
 * it before and after they use it.
 */
#include "qntrcli/accounting/uCblModelos.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblModelo.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>
#include <QVBoxLayout>

#include <tuple>

namespace CblModelosUnit {

// Maps the browser's mode to a way of opening the model dialog and returns the dialog's result.
// The key matters for editing and viewing; a new model ignores it.
int run(int Mode, int Key)
{
    // The dialog opens the model itself; the shared dataset is closed around it.
    TFBClientDataSet& model = *AccountingModules::MDB().tbCblModel;
    model.Close();
    // The guard closes the dataset on each way out of the function, including an exception thrown
    // by the dialog.
    const auto closeAtEnd = qScopeGuard([&model] { model.Close(); });
    if (Mode == dmInsert)
        return TdlgCblModelo::NewModelo();
    if (Mode == dmEdit)
        return TdlgCblModelo::EditModelo(Key);
    // A mode other than insert or edit ends up here as a view. The third parameter is the model id
    // that the dialog loads.
    return Execute<TdlgCblModelo>({int(dmView), 0, Key});
}

// Loads the model of the list's current row and throws if its detail has rows, which stops the
// deletion. The detail can be tested only after the open, because the list itself does not carry
// the lines.
void checkDelete(TFBClientDataSet& List)
{
    TFBClientDataSet& model = *AccountingModules::MDB().tbCblModel;
    const auto closeAtEnd = qScopeGuard([&model] { model.Close(); });
    model.Close();
    model.Params().ParamByName(QStringLiteral("CBL_MODEL_ID")).SetValue(RoleListID(List, "CBL_MODEL_ID"));
    model.Open();
    if (!AccountingModules::MDB().tbCblModelDet->IsEmpty())
        throw ECliError(QStringLiteral("El detalle del modelo posee registros. Acción cancelada"));
}

// Builds the text shown in the debit or credit column: code 1.1.01, description Caja and group
// Activo give "1.1.01 - Caja (Activo)". The three values go into a single arg call, so a percent
// sign inside a description is not taken for a placeholder.
QString accountText(const TClientDataSet& account)
{
    const auto text = [&account](const char* name) { return account.FieldByName(QString::fromLatin1(name))->AsString(); };
    return QStringLiteral("%1 - %2 (%3)").arg(text("CBL_CODCTA"), text("CBL_DSCR"), text("CBL_GRUPO_DSCR"));
}

} // namespace CblModelosUnit

TwndCblModelos::TwndCblModelos(QWidget* owner)
    : TwndCblCatalog(owner, {QStringLiteral("Modelos"),
                             QStringLiteral("rdmMDB"),
                             QStringLiteral("prCblModelos"),
                             QStringLiteral("CBL_MODEL_ID"),
                             {{"CBL_MODEL_ID", "Id."}, {"NRO_MODELO", "Número"}, {"CBL_MODEL_DSCR", "Descripción"}},
                             [] { return AccountingModules::MDB().tbCblModel; },
                             CblModelosUnit::run,
                             CblModelosUnit::checkDelete,
                             true})
    , tbModelCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbModelCtas")))
    , dsModelCtas(CreateComponent<TDataSource>(QStringLiteral("dsModelCtas")))
    , m_shcMDB(MD().SharedConnectionParent(), QStringLiteral("rdmMDB"))
{
    tbModelCtas->SetRemoteServer(&m_shcMDB);
    tbModelCtas->SetProviderName(QStringLiteral("prCblModelCtas"));
    tbModelCtas->SetFetchOnDemand(false);
    tbModelCtas->Params().CreateParam(ftInteger, QStringLiteral("CBL_MODEL_ID"), TParamType::Input);
    for (const auto& [name, type, size] : std::initializer_list<std::tuple<const char*, TFieldType, int>>{
             {"CBL_ID", ftInteger, 0},
             {"CBL_CODCTA", ftString, 40},
             {"CBL_DSCR", ftString, 100},
             {"CBL_COD", ftString, 20},
             {"RECIBE_ASIENTO", ftString, 1},
             {"CBL_GRP_ID", ftInteger, 0},
             {"CBL_MOVOPER_ID", ftInteger, 0},
             {"CBL_GRUPO_DSCR", ftString, 100}})
        tbModelCtas->AddField(QString::fromLatin1(name), type, size);
    // The two calculated columns exist only on the client; the server sends one account per row
    // together with its side.
    tbModelCtas->AddField(QStringLiteral("cDebe"), ftString, 180, fkCalculated);
    tbModelCtas->AddField(QStringLiteral("cHaber"), ftString, 180, fkCalculated);
    // Places the account text in one of two columns by its side: 1 fills cDebe and 2 fills cHaber.
    // A row with side 2 therefore shows an empty Debe cell. A null side counts as 0 and, like any
    // other value, leaves both columns null.
    tbModelCtas->OnCalcFields = [](TClientDataSet& account) {
        const TField* side = account.FieldByName(QStringLiteral("CBL_MOVOPER_ID"));
        const int kind = side->IsNull() ? 0 : side->AsInteger();
        const QString text = CblModelosUnit::accountText(account);
        account.FieldByName(QStringLiteral("cDebe"))->SetValue(kind == 1 ? Variant(text) : Variant::null());
        account.FieldByName(QStringLiteral("cHaber"))->SetValue(kind == 2 ? Variant(text) : Variant::null());
    };
    dsModelCtas->SetDataSet(tbModelCtas);

    pcData()->tabBar()->show();
    tsCuentas = AddBrowserPage(*this, QStringLiteral("tsCuentas"), pcData(), QStringLiteral("Cuentas"));
    grdCuentas = AddPageGrid(*this, QStringLiteral("grdCuentas"), tsCuentas, dsModelCtas);
    AddCaptionedColumns(*grdCuentas, {{"cDebe", "Debe"},
                                      {"cHaber", "Haber"},
                                      {"CBL_COD", "Cód. Interno"},
                                      {"RECIBE_ASIENTO", "Recibe Asi."}});
    // The accounts are fetched on a page change, so browsing the list does not cost a request for
    // each model passed.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] { showAccounts(); });

    DataActionsOnListPageOnly();
}

void TwndCblModelos::FormCreate()
{
    TwndCblCatalog::FormCreate();
    tsData()->SetCaption(QStringLiteral("Datos"));
    SetTabCaptionNumbers(pcData(), 0);
}

void TwndCblModelos::FormClose(TCloseAction& action)
{
    TwndCblCatalog::FormClose(action);
    // The catalog base does not know this dataset, so it is closed here.
    tbModelCtas->Close();
}

// Reloads the accounts for the model selected in the list each time the accounts page becomes
// active. Changes to other pages return at once and leave the loaded rows alone.
void TwndCblModelos::showAccounts()
{
    if (pcData()->ActivePage() != tsCuentas)
        return;
    // The dataset is closed before its parameter changes, since the id takes effect when the
    // dataset opens again.
    tbModelCtas->Close();
    tbModelCtas->ClearConditions();
    tbModelCtas->Params().ParamByName(QStringLiteral("CBL_MODEL_ID")).SetValue(RoleListID(*tbList, "CBL_MODEL_ID"));
    tbModelCtas->Open();
}

#include "moc_uCblModelos.cpp"
