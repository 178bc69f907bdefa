/*
 * Edits one price list: its header fields and the article rows that belong to it. The static
 * entries go through run, which passes mode and list id to the dialog; SetParams keeps the id, and
 * isBaseList and editable turn id and mode into what the actions allow. Header and rows sit in
 * data sets shared through the MDA module, so the article dialog opened from here writes to the
 * very rows the grid shows. A bulk load takes conditions from the filter dialog, opens tbArtSelec
 * with them and appends the articles not yet listed.
 */
#include "qntrcli/stock/uLstPrecio.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uLstPrArtFiltro.h"
#include "qntrcli/stock/uLstPrecioArt.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace LstPrecioUnit {

// Id of the list whose set of articles is fixed. A new list runs with id -1 and so does not match
// it.
constexpr int BaseList = 1;
constexpr int SaleProfile = 1;

TField* field(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QString::fromLatin1(Name));
}

// Shared by the three static entries, which differ only in mode and id. The parameters go by
// position, [mode, 0, id], and SetParams reads the id at index 2, so both places must change
// together.
int run(int LstPrID, TDataDialogMode Mode)
{
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbLstPrecio, "LST_PR_ID", LstPrID,
                                       [&] { return Execute<TdlgLstPrecio>({int(Mode), 0, LstPrID}); });
}


} // namespace LstPrecioUnit

TdlgLstPrecio::TdlgLstPrecio(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsLstPrecio(BoundControls::SourceOf(*this, QStringLiteral("dsLstPrecio"), ArticleModules::MDA().tbLstPrecio))
    , dsLstPrecioArt(
          BoundControls::SourceOf(*this, QStringLiteral("dsLstPrecioArt"), ArticleModules::MDA().tbLstPrecioArt))
    , dsLstPrClasif(BoundControls::SourceOf(*this, QStringLiteral("dsLstPrClasif"),
                                            ArticleModules::MDL().List(QStringLiteral("tbLstPrClasif"))))
    , dsMonedas(BoundControls::SourceOf(*this, QStringLiteral("dsMonedas"),
                                        ArticleModules::MDL().List(QStringLiteral("tbMonedas"))))
    , tbArtSelec(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtSelec")))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Borrar")))
    , acCargaMasiva(CreateAction(QStringLiteral("acCargaMasiva"), QStringLiteral("Carga masiva")))
{
    using namespace BoundControls;
    using namespace LstPrecioUnit;
    // Only set up here; LoadArticles opens it with the chosen conditions and closes it again.
    tbArtSelec->SetRemoteServer(&ArticleModules::MDA().shcMDA());
    tbArtSelec->SetProviderName(QStringLiteral("prSelecArtFilter"));
    tbArtSelec->SetFetchOnDemand(false);

    auto* layout = new QVBoxLayout(ClientArea());
    pcLista = new QTabWidget(ClientArea());
    auto* tsDatos = new QWidget(pcLista);
    auto* form = new QFormLayout(tsDatos);
    edCodigo = Bound<TDBTextEdit>(*this, QStringLiteral("edCodigo"), tsDatos, dsLstPrecio, "COD_LISTA");
    form->addRow(QStringLiteral("Código :"), edCodigo);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), tsDatos, dsLstPrecio, "DSCR_LISTA");
    form->addRow(QStringLiteral("Descripción :"), edDescripcion);
    cbClasif = BoundLookup(*this, QStringLiteral("cbClasif"), tsDatos, dsLstPrecio, "LST_PR_CLASIF_ID", dsLstPrClasif,
                           QStringLiteral("LST_PR_CLASIF_ID"), QStringLiteral("LST_PR_CLASIF"));
    form->addRow(QStringLiteral("Clasificación : "), cbClasif);
    cbMoneda = BoundLookup(*this, QStringLiteral("cbMoneda"), tsDatos, dsLstPrecio, "MDA_ID", dsMonedas,
                           QStringLiteral("MDA_ID"), QStringLiteral("MONEDA"));
    form->addRow(QStringLiteral("Moneda : "), cbMoneda);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), tsDatos, dsLstPrecio, "FEC_INI");
    form->addRow(QStringLiteral(" Vigencia  Inicio : "), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), tsDatos, dsLstPrecio, "FEC_FIN");
    form->addRow(QStringLiteral(" Vigencia  Fin : "), edFecFin);
    pcLista->addTab(tsDatos, QStringLiteral("Datos"));

    tsArticulos = new QWidget(pcLista);
    auto* page = new QVBoxLayout(tsArticulos);
    auto* buttons = new QHBoxLayout;
    // The buttons mirror their action, so the enabling rules set further down reach them without
    // code of their own.
    for (TAction* action : {acInsert, acEdit, acDelete, acCargaMasiva}) {
        auto* button = new QToolButton(tsArticulos);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    page->addLayout(buttons);
    grdArticulos = ArticleGrids::Grid(*this, QStringLiteral("grdArticulos"), tsArticulos, dsLstPrecioArt,
                                      {{"COD_ART", "Código"},
                                       {"DESCRIPCION", "Descripción"},
                                       {"PR_CTO", "Precio Costo"},
                                       {"PORC_MARGEN", "Porc. Margen"},
                                       {"PR_NETO", "Precio Neto"},
                                       {"Impuestos", "Impuestos"},
                                       {"PR_FINAL", "Precio Final"},
                                       {"MONEDA", "Moneda"},
                                       {"FAMILIA", "Familia"},
                                       {"MARCA", "Marca"}});
    page->addWidget(grdArticulos);
    pnlProgreso = new QWidget(tsArticulos);
    auto* progress = new QHBoxLayout(pnlProgreso);
    progress->addWidget(new QLabel(QStringLiteral("Carga masiva de artículos :"), pnlProgreso));
    pbProgreso = new QProgressBar(pnlProgreso);
    progress->addWidget(pbProgreso);
    lbProgreso = new QLabel(pnlProgreso);
    progress->addWidget(lbProgreso);
    page->addWidget(pnlProgreso);
    pcLista->addTab(tsArticulos, QStringLiteral("Artículos"));
    layout->addWidget(pcLista);

    acInsert->SetHint(QStringLiteral("Agregar un artículo"));
    acEdit->SetHint(QStringLiteral("Editar el artículo seleccionado"));
    acDelete->SetHint(QStringLiteral("Borrar el artículo seleccionado"));
    acCargaMasiva->SetHint(QStringLiteral("Personalizar carga masiva de artículos"));
    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    const auto rows = [] { return ArticleModules::MDA().tbLstPrecioArt; };
    // Adding, bulk loading and deleting are off on the base list because its set of articles is
    // fixed. Editing asks only for an editable dialog and a row, so the prices of a base list
    // article can still be changed.
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(editable() && !isBaseList()); });
    acCargaMasiva->SetOnUpdate([this](TAction& action) { action.SetEnabled(editable() && !isBaseList()); });
    acEdit->SetOnUpdate([this, rows](TAction& action) { action.SetEnabled(editable() && !rows()->IsEmpty()); });
    acDelete->SetOnUpdate(
        [this, rows](TAction& action) { action.SetEnabled(editable() && !isBaseList() && !rows()->IsEmpty()); });
    // The handlers repeat the test of their update hook, so the rule holds even when the enabled
    // state is out of date as the action fires.
    acInsert->SetOnExecute([this](TAction&) {
        if (editable() && !isBaseList())
            ExecuteInsert<TdlgLstPrecioArt>(false);
    });
    acEdit->SetOnExecute([this, rows](TAction&) {
        if (editable() && !rows()->IsEmpty())
            ExecuteEdit<TdlgLstPrecioArt>(false);
    });
    acDelete->SetOnExecute([this, rows](TAction&) {
        if (editable() && !isBaseList() && !rows()->IsEmpty())
            DeleteRecordConfirm(*rows(), false, true);
    });
    acCargaMasiva->SetOnExecute([this](TAction&) { bulkLoad(); });
}

void TdlgLstPrecio::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Lista de Precio"));
    // The articles' prices in sight without scrolling sideways.
    resize(1060, 560);
    SetDataSet(ArticleModules::MDA().tbLstPrecio);
    // Every price of the list's articles reads alike, as the list browser shows them.
    ArticleGrids::ShowAsPrices(*ArticleModules::MDA().tbLstPrecioArt, {"PR_CTO", "PR_NETO", "Impuestos", "PR_FINAL"});
    // The article dialog sets this to false: its rows wait in the shared data set for the save
    // made by this dialog.
    SetApplyChanges(true);
}

void TdlgLstPrecio::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The id is optional. With fewer than three parameters it becomes -1, which counts as a list
    // other than the base one.
    m_lstPrID = Params.count() > 2 ? Params[2].toInt() : -1;
}

void TdlgLstPrecio::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    pcLista->setCurrentIndex(0);
    // The panel serves the bulk load alone, which the base list refuses. The test reads m_lstPrID,
    // so SetParams has to run first.
    pnlProgreso->setVisible(!isBaseList());
    pbProgreso->setValue(0);
    lbProgreso->clear();
}

bool TdlgLstPrecio::isBaseList() const { return m_lstPrID == LstPrecioUnit::BaseList; }

// True when the article rows are open and the dialog is not in view mode. The base list is not
// excluded here; whatever adds or removes rows has to test isBaseList as well.
bool TdlgLstPrecio::editable() const
{
    const TFBClientDataSet* rows = ArticleModules::MDA().tbLstPrecioArt;
    return rows->Active() && Mode() != dmView;
}

// Article rows are posted by another dialog or by the bulk load, so the header alone cannot tell
// whether something is unsaved. ChangeCount adds header changes that are already posted.
bool TdlgLstPrecio::IsDataModified()
{
    return TDataBaseDialog::IsDataModified() || ArticleModules::MDA().tbLstPrecio->ChangeCount() > 0
           || ArticleModules::MDA().tbLstPrecioArt->Modified();
}

// Tests the state itself because its action calls it without a check. Cancelling the filter
// returns before anything is touched, so the list stays as it was.
void TdlgLstPrecio::bulkLoad()
{
    if (!editable() || isBaseList())
        return;
    Variant conditions;
    if (!TdlgLstPrArtFiltro::Execute(true, conditions))
        return;
    const int appended = LoadArticles(conditions);
    MsgInfo(QStringLiteral("Se cargaron %1 artículos a la Lista de Precios.").arg(appended));
    pbProgreso->setValue(0);
    lbProgreso->clear();
}

// Works in two passes: it collects the article ids already in the list, then walks the source and
// appends the rest. With article 7 listed and a source of 7, 9, 9, the total is 3, one row is
// appended and the result is 1. The rows are posted but not applied here.
int TdlgLstPrecio::LoadArticles(const Variant& Conditions)
{
    using namespace LstPrecioUnit;
    TFBClientDataSet& rows = *ArticleModules::MDA().tbLstPrecioArt;
    // Set before the first use, so the source is closed on the normal return and also when opening
    // it or writing a row throws.
    const auto close = qScopeGuard([this] { tbArtSelec->Close(); });
    tbArtSelec->Close();
    // Conditions from an earlier load would otherwise narrow this one too.
    tbArtSelec->ClearConditions();
    // Anything but an array means no conditions, and the source opens without a filter. Entries
    // are read by position: field, value, operator.
    if (Conditions.isArray())
        for (const Variant& condition : Conditions.array())
            tbArtSelec->AddCondition(condition[0].toString(), condition[1], quint8(condition[2].toInt()),
                                     false);
    tbArtSelec->Open();

    QSet<int> listed;
    {
        // The clone moves its own cursor over the same rows, so this walk does not shift the
        // clerk's current row.
        TClientDataSet present;
        present.CloneCursor(&rows, true);
        for (present.First(); !present.Eof(); present.Next())
            listed.insert(field(present, "ART_ID")->AsInteger());
    }
    // The grid follows once at the end, not at every appended row.
    rows.DisableControls();
    // Turns the controls back on however the method ends; an exception in the loop would otherwise
    // leave the grid frozen.
    const auto showRows = qScopeGuard([&rows] { rows.EnableControls(); });
    // Each new row gets the currency of the list, not one from the source article. The name comes
    // from the combo and the id from the header record, both read once before the loop.
    const QString currency = cbMoneda->currentText();
    const Variant listCurrency = field(*DataSet(), "MDA_ID")->Value();
    const int total = tbArtSelec->RecordCount();
    pbProgreso->setRange(0, total);
    int position = 0;
    int appended = 0;
    for (tbArtSelec->First(); !tbArtSelec->Eof(); tbArtSelec->Next()) {
        // Counts skipped articles too, so that the bar reaches the total even when few rows are
        // appended.
        ++position;
        pbProgreso->setValue(position);
        lbProgreso->setText(QStringLiteral("Procesando... %1 de %2").arg(position).arg(total));
        // Lets the bar and the label repaint while the loop keeps the interface busy.
        QApplication::processEvents();
        const int artId = field(*tbArtSelec, "ART_ID")->AsInteger();
        if (listed.contains(artId))
            continue;
        // Remembered at once, so an article that the source returns twice is appended only the
        // first time.
        listed.insert(artId);
        const Currency net = field(*tbArtSelec, "PR_CTO")->AsCurrency();
        rows.Append();
        field(rows, "ART_ID")->SetAsInteger(artId);
        field(rows, "COD_ART")->SetValue(field(*tbArtSelec, "COD_ART")->Value());
        field(rows, "DESCRIPCION")->SetValue(field(*tbArtSelec, "DESCRIPCION")->Value());
        field(rows, "MDA_ID")->SetValue(listCurrency);
        field(rows, "MONEDA")->SetAsString(currency);
        // A zero margin makes the net price equal to the cost: a cost of 100 gives margin 0 and
        // net 100. The final price is then worked out from that net with the sale profile.
        field(rows, "PORC_MARGEN")->SetAsCurrency(Currency());
        field(rows, "PR_CTO")->SetAsCurrency(net);
        field(rows, "PR_NETO")->SetAsCurrency(net);
        field(rows, "PR_FINAL")->SetAsCurrency(PrecioConImpuestos(ArticleModules::MDO(), artId, SaleProfile, net));
        field(rows, "FAMILIA")->SetValue(field(*tbArtSelec, "FAMILIA")->Value());
        field(rows, "MARCA")->SetValue(field(*tbArtSelec, "MARCA")->Value());
        rows.Post();
        ++appended;
    }
    return appended;
}

int TdlgLstPrecio::NewLstPrecio() { return LstPrecioUnit::run(-1, dmInsert); }

int TdlgLstPrecio::EditLstPrecio(int LstPrID) { return LstPrecioUnit::run(LstPrID, dmEdit); }

void TdlgLstPrecio::ViewLstPrecio(int LstPrID) { LstPrecioUnit::run(LstPrID, dmView); }

#include "moc_uLstPrecio.cpp"
