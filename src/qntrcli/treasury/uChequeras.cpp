/*
 * Browses cheque books on one tab and the cheques of the selected book on another, with the
 * actions that issue, cash, annul, release, edit and print them. The server knows just the cheques
 * already used, so LoadCheques merges those with made-up rows for the remaining numbers of the
 * range into the in-memory tbChequesAux, which the grid shows. The actions read the current row of
 * that table and, once something has changed, call LoadCheques again. A made-up row is told by
 * CBTE_ID -1, VAL_ID 0 and the state NotUsed, and the guards depend on these values.
 */
#include "qntrcli/treasury/uChequeras.h"
#include "common/CliError.h"

#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/uBcoChqPropioCobro.h"
#include "qntrcli/treasury/uBcoChqPropioEmision.h"
#include "qntrcli/treasury/uChequera.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/treasury/uValChqEdit.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHash>
#include <QScopeGuard>
#include <QTabBar>

namespace ChequerasUnit {

// The state LoadCheques gives to numbers without a stored cheque; issuing and cashing require it.
constexpr int NotUsed = 1;
constexpr int OwnCheque = 3;
// The one state in which a cheque can be edited.
constexpr int Issued = 6;
// The definitions of the vouchers that issue an own cheque, which may be annulled with it.
constexpr int IssueDefinitions[] = {7, 43};

const QString Inactive = QStringLiteral("El Nro. de cheque pertenece a una chequera que no está activa.");

// Declares a column of tbChequesAux; size is the text length, and 0 for types that have none.
struct AuxField
{
    const char* name;
    TFieldType type;
    int size;
};

// The names match those of tbCheques so that LoadCheques can copy by name; FEC_ACREDITACION,
// RZ_SOC and NOM_SUC have other names there and are copied one by one. A new column needs a value
// in both branches of LoadCheques, or it stays empty in one kind of row.
const AuxField AuxFields[] = {
    {"VAL_CHQ_ID", ftInteger, 0},   {"NRO_CHQ", ftInteger, 0},     {"BENEF_CHQ", ftString, 170},
    {"CHQ_3ROS", ftString, 1},      {"A_LA_ORDEN", ftString, 1},   {"CHQ_DIF", ftString, 1},
    {"CUIT", ftString, 11},         {"FEC_EMISION", ftDate, 0},    {"BCO_NRO_SUC", ftString, 10},
    {"BCO_NRO_CTA", ftString, 30},  {"CP", ftString, 10},          {"FEC_ACREDITACION", ftDate, 0},
    {"FECHA", ftDate, 0},           {"IMPORTE", ftBCD, 0},         {"VAL_ID", ftInteger, 0},
    {"VAL_TIPO_ID", ftSmallint, 0}, {"VAL_EST_ID", ftSmallint, 0}, {"VAL_TIPO", ftString, 50},
    {"COD_VALTIPO", ftString, 5},   {"MONEDA", ftString, 10},      {"NRO_CHEQUERA", ftInteger, 0},
    {"VAL_ESTADO", ftString, 25},   {"COD_BCO", ftString, 10},     {"RZ_SOC", ftString, 100},
    {"NOM_SUC", ftString, 60},      {"NOTA", ftString, 250},       {"CBTE_ID", ftInteger, 0},
};

TField* field(TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

// Guards reads of the current row, which a closed or empty table doesn't have.
bool listed(const TClientDataSet& rows) { return rows.Active() && !rows.IsEmpty(); }

} // namespace ChequerasUnit

// Sets up three tables: tbChequeras lists the books, tbCheques is opened briefly to fetch a book's
// used cheques, and tbChequesAux holds the merged list on screen. The columns of the last have to
// be declared here, before LoadCheques first creates it.
TwndChequeras::TwndChequeras(QWidget* owner)
    : TSearchBrowser(owner)
    , tbChequeras(CreateComponent<TFBClientDataSet>(QStringLiteral("tbChequeras")))
    , dsChequeras(CreateComponent<TDataSource>(QStringLiteral("dsChequeras")))
    , tbCheques(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCheques")))
    , tbChequesAux(CreateComponent<TFBClientDataSet>(QStringLiteral("tbChequesAux")))
    , dsChequesAux(CreateComponent<TDataSource>(QStringLiteral("dsChequesAux")))
    , acEmision(CreateAction(QStringLiteral("acEmision"), QStringLiteral("Emisión de Cheques")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Imprimir")))
    , acCobroChqProp(CreateAction(QStringLiteral("acCobroChqProp"), QStringLiteral("Cobro de Cheque Propio")))
    , acAnular(CreateAction(QStringLiteral("acAnular"), QStringLiteral("Anular Cheque")))
    , acEditChq(CreateAction(QStringLiteral("acEditChq"), QStringLiteral("Editar Cheque")))
    , acLiberar(CreateAction(QStringLiteral("acLiberar"), QStringLiteral("Liberar Cheque")))
{
    using namespace ChequerasUnit;
    tbChequeras->SetRemoteServer(&TCustomDM::Find<TMDG>()->shcMDG());
    tbChequeras->SetProviderName(QStringLiteral("prChequeras"));
    tbChequeras->SetFetchOnDemand(false);
    // Declared here, since BeforeSearch looks it up by name to set the date.
    tbChequeras->Params().CreateParam(ftDate, QStringLiteral("FECHA"), TParamType::Input);
    dsChequeras->SetDataSet(tbChequeras);
    grdBrowser()->SetDataSource(dsChequeras);
    grdBrowser()->SetColumns(CaptionedColumns({{"NRO_CHEQUERA", "Nº Chequera"}, {"NRO_CHQ_INI", "Desde Nº"},
                                               {"NRO_CHQ_FIN", "Hasta Nº"}, {"CUENTA", "Cuenta"},
                                               {"NRO_CTA", "Nº Cuenta"}, {"RZ_SOC", "Banco"}, {"NOM_SUC", "Sucursal"},
                                               {"FEC_ACTIVA", "Activa hasta"}, {"CHQ_DIF", "Diferidos"}}));
    // A book past its last day is struck out.
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        const TField* until = field(Row, "FEC_ACTIVA");
        // The comparison is strict, so a book whose last day is the work date is not struck out
        // yet, and one without a date is not struck out either. ChequeraInactiva applies the same
        // limits.
        if (!until->IsNull() && until->AsDateTime() < ::UserSession().GetWorkDate())
            Style.strikeOut = true;
    });
    tbCheques->SetRemoteServer(&TCustomDM::Find<TMDO>()->shcMDO());
    tbCheques->SetProviderName(QStringLiteral("prCheques"));
    tbCheques->SetFetchOnDemand(false);
    // The field is added for each entry by the first part of the if; its condition merely picks
    // the amounts for the number format.
    for (const AuxField& declared : AuxFields)
        if (TField* added = tbChequesAux->AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
            declared.type == ftBCD)
            added->SetDisplayFormat(QStringLiteral("#,##0.00"));
    // Numbered by the book, not by temporary keys.
    tbChequesAux->SetNegativeKeys(false);
    dsChequesAux->SetDataSet(tbChequesAux);
    createChequesTab();
    createActions();
}

void TwndChequeras::createChequesTab()
{
    // Letters the main menu bar leaves free, so Alt keeps opening its menus.
    tsData()->SetCaption(QStringLiteral("Ch&equeras"));
    pcData()->tabBar()->show();
    tsCheques = new TTabSheet(pcData(), QStringLiteral("Che&ques"));
    tsCheques->setObjectName(QStringLiteral("tsCheques"));
    auto* layout = new QVBoxLayout(tsCheques);
    layout->setContentsMargins(0, 0, 0, 0);
    lbChequera = new TLabel(QString(), tsCheques);
    lbChequera->setObjectName(QStringLiteral("lbChequera"));
    layout->addWidget(lbChequera);
    grdCheques = CreateComponent<GridTableView>(QStringLiteral("grdCheques"), tsCheques);
    grdCheques->SetDataSource(dsChequesAux);
    grdCheques->SetColumns(CaptionedColumns({{"NRO_CHQ", "Nº Cheque"}, {"VAL_ESTADO", "Estado"}, {"IMPORTE", "Importe"},
                                             {"FEC_EMISION", "Fec. Emisión"}, {"FECHA", "Fec. Cobro"},
                                             {"BENEF_CHQ", "Beneficiario"}, {"MONEDA", "Moneda"}, {"NOTA", "Nota"}}));
    grdCheques->SetMultiSelect(true);
    // Takes the columns from the grid at painting time, so the style follows the columns in use
    // then.
    grdCheques->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawValEstCell(grdCheques->Columns(), Row, Style);
    });
    layout->addWidget(grdCheques, 1);
    WireGridMouse(*grdCheques, [this] { ViewCheque(); });
    // The list is built on entering the tab, not while moving through the books, so browsing books
    // doesn't fetch their cheques. Returning to the books changes nothing.
    QObject::connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (ChequesShown())
            LoadCheques();
    });
}

// Connects the cheque actions to their methods and replaces the inherited insert, edit and view
// with ones that open the book's dialog.
void TwndChequeras::createActions()
{
    acEmision->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEmision->SetOnExecute([this](TAction&) { Emitir(); });
    acCobroChqProp->SetOnExecute([this](TAction&) { Cobrar(); });
    acAnular->SetOnExecute([this](TAction&) { Anular(); });
    acLiberar->SetOnExecute([this](TAction&) { Liberar(); });
    acEditChq->SetOnExecute([this](TAction&) { EditCheque(); });
    acPrint->SetOnExecute([this](TAction&) { Imprimir(); });
    TNavBarGroup* group = nbNavBar()->AddGroup(QStringLiteral("Cheques"));
    for (TAction* action : {acEmision, acCobroChqProp, acAnular, acLiberar, acEditChq, acPrint}) {
        group->AddLink(action);
        // The six actions share one update method, which sets them together from the current tab
        // and row.
        action->SetOnUpdate([this](TAction&) { updateActions(); });
    }
    // The dialog works on the shared tbChequera, so it is opened with -1 in place of a listed
    // book's id. The guard closes it even when the dialog raises an error.
    acInsert()->SetOnExecute([this](TAction&) {
        TFBClientDataSet& book = *TCustomDM::Find<TMDG>()->tbChequera;
        const auto close = qScopeGuard([&book] { book.Close(); });
        book.Close();
        book.Params().ParamByName(QStringLiteral("CHEQUERA_ID")).SetValue(-1);
        book.Open();
        // A new book has no row in the list yet, so the whole list is fetched again; an edit
        // refreshes just its own row.
        if (Execute<TdlgChequera>({int(dmInsert), 0}) == mrOk)
            tbChequeras->Reopen(true);
    });
    acEdit()->SetOnExecute([this](TAction&) {
        if (currentBook() > 0 && withChequera([] { return TdlgChequera::EditChequera(true); }) == mrOk)
            tbChequeras->RefreshRecord();
    });
    // Follows the tab on screen: the current cheque on one, the selected book on the other.
    acView()->SetOnExecute([this](TAction&) {
        if (ChequesShown())
            ViewCheque();
        else if (currentBook() > 0)
            withChequera([] { return Execute<TdlgChequera>({int(dmView), 0}); });
    });
}

void TwndChequeras::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Chequeras"));
    chkSoloActivas = new TCheckBox(nullptr);
    chkSoloActivas->setObjectName(QStringLiteral("chkSoloActivas"));
    chkSoloActivas->setText(QStringLiteral(" Sólo Chequeras activas"));
    // Ticked before any search, so the first one asks for the books active on the work date unless
    // the clerk unticks it.
    chkSoloActivas->setChecked(true);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    AddNavGroupFields(query)->addRow(chkSoloActivas);
    FitNavBarTo(*chkSoloActivas);
}

void TwndChequeras::BeforeSearch()
{
    // Unticked, every book still active after the earliest date.
    tbChequeras->Params().ParamByName(QStringLiteral("FECHA"))
        .SetValue(chkSoloActivas->isChecked() ? ::UserSession().GetWorkDate() : TDateTime::encodeDate(1990, 1, 1));
}

// A search may replace the books, and the cheques on screen would belong to an earlier selection.
// Going back to the books makes the clerk enter the cheques tab again, which rebuilds the list.
void TwndChequeras::AfterSearch() { pcData()->setCurrentWidget(tsData()); }

bool TwndChequeras::ChequesShown() const { return pcData()->currentWidget() == tsCheques; }

// Gives 0 when no book is listed, which callers test with > 0 before they open one.
int TwndChequeras::currentBook() const
{
    return ChequerasUnit::listed(*tbChequeras) ? tbChequeras->FieldByName(QStringLiteral("CHEQUERA_ID"))->AsInteger()
                                                : 0;
}

// Gives 0 when the list is empty. That equals none of the states NotUsed, OwnCheque and Issued,
// and differs from the -1 that CBTE_ID has in an unused row, so the callers' guards also cover an
// empty list.
int TwndChequeras::chequeInt(const char* Name) const
{
    return ChequerasUnit::listed(*tbChequesAux) ? ChequerasUnit::field(*tbChequesAux, Name)->AsInteger() : 0;
}

// A list not opened yet counts as inactive. A book without a last day doesn't expire, and one is
// still active on its last day.
bool TwndChequeras::ChequeraInactiva() const
{
    if (!tbChequeras->Active())
        return true;
    const TField* until = tbChequeras->FieldByName(QStringLiteral("FEC_ACTIVA"));
    return !until->IsNull() && ::UserSession().GetWorkDate() > until->AsDateTime();
}

// Writes one row for each number from NRO_CHQ_INI to NRO_CHQ_FIN: copied from the stored cheque if
// there is one, otherwise made up from the book as not issued.
void TwndChequeras::LoadCheques()
{
    using namespace ChequerasUnit;
    const int book = currentBook();
    // The list is rebuilt after every action: the clerk stays on the cheque
    // he worked on.
    const int remembered =
        listed(*tbChequesAux) ? field(*tbChequesAux, "NRO_CHQ")->AsInteger() : 0;
    // Emptied before the check for a book, so that with no book selected the grid shows an open,
    // empty list and not the previous book's cheques.
    tbChequesAux->Close();
    tbChequesAux->CreateDataSet();
    if (book <= 0)
        return;
    TClientDataSet& books = *tbChequeras;
    lbChequera->setText(QStringLiteral(" Chequera Nº %1 [Cheques desde Nº %2 Hasta Nº %3]  %4")
                            .arg(field(books, "NRO_CHEQUERA")->AsInteger())
                            .arg(field(books, "NRO_CHQ_INI")->AsInteger())
                            .arg(field(books, "NRO_CHQ_FIN")->AsInteger())
                            .arg(field(books, "CUENTA")->AsString()));
    tbCheques->Close();
    // Removes the condition left by the previous load, so the fetch is limited to this book.
    tbCheques->ClearConditions();
    tbCheques->AddCondition(QStringLiteral("CHEQUERA_ID"), book, coEqual, true);
    tbCheques->Open();
    // Closed on leaving the method and no sooner: the bookmarks collected below are used until the
    // last row is written.
    const auto close = qScopeGuard([this] { tbCheques->Close(); });
    // One pass over the issued cheques: a long book costs no more per number.
    QHash<qint64, TBookmark> issued;
    for (tbCheques->First(); !tbCheques->Eof(); tbCheques->Next()) {
        bool number = false;
        // The stored number is text, so it is compared by value: "00000123" is found as 123. Text
        // that isn't a number is left out of the index.
        const qint64 value = field(*tbCheques, "NRO_CHQ")->AsString().trimmed().toLongLong(&number);
        // If two stored cheques have the same number, the first one read is kept.
        if (number && !issued.contains(value))
            issued.insert(value, tbCheques->GetBookmark());
    }
    const int first = field(books, "NRO_CHQ_INI")->AsInteger();
    const int last = field(books, "NRO_CHQ_FIN")->AsInteger();
    const QString currency = field(books, "MONEDA")->AsString();
    TClientDataSet& rows = *tbChequesAux;
    // Keeps the grid from following each appended row; the guard turns it on again even if a row
    // fails.
    rows.DisableControls();
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    int position = 1;
    // The 64-bit counter can step past the largest int, so a range ending there still finishes.
    // The position advances for used numbers too.
    for (qint64 n = first; n <= last; ++n, ++position) {
        rows.Append();
        const auto found = issued.constFind(n);
        if (found != issued.constEnd()) {
            TClientDataSet& cheque = *tbCheques;
            cheque.GotoBookmark(*found);
            for (const char* name : {"VAL_CHQ_ID", "BENEF_CHQ", "CHQ_3ROS", "A_LA_ORDEN", "CHQ_DIF", "CUIT",
                                     "FEC_EMISION", "BCO_NRO_SUC", "BCO_NRO_CTA", "CP", "FECHA", "IMPORTE", "VAL_ID",
                                     "VAL_TIPO_ID", "VAL_EST_ID", "VAL_TIPO", "COD_VALTIPO", "MONEDA", "NRO_CHEQUERA",
                                     "VAL_ESTADO", "COD_BCO", "NOTA", "CBTE_ID"})
                field(rows, name)->SetValue(field(cheque, name)->Value());
            // Written from the counter, not copied, because the column is an integer here and text
            // in the source.
            field(rows, "NRO_CHQ")->SetAsInteger(int(n));
            field(rows, "FEC_ACREDITACION")->SetValue(field(cheque, "FEC_CD")->Value());
            field(rows, "RZ_SOC")->SetValue(field(cheque, "BCO_RZ_SOC")->Value());
            field(rows, "NOM_SUC")->SetValue(field(cheque, "BCO_NOM_SUC")->Value());
        } else {
            // Place in the book, counted from 1: in a book that starts at 501, cheque 503 gets 3.
            // It is no stored cheque's id.
            field(rows, "VAL_CHQ_ID")->SetAsInteger(position);
            field(rows, "NRO_CHQ")->SetAsInteger(int(n));
            field(rows, "CHQ_3ROS")->SetAsString(QStringLiteral("N"));
            field(rows, "A_LA_ORDEN")->SetAsString(QStringLiteral("N"));
            field(rows, "CHQ_DIF")->SetValue(field(books, "CHQ_DIF")->Value());
            field(rows, "BCO_NRO_SUC")->SetValue(field(books, "NRO_SUC")->Value());
            field(rows, "BCO_NRO_CTA")->SetValue(field(books, "NRO_CTA")->Value());
            field(rows, "IMPORTE")->SetAsCurrency(Currency());
            // No stored value stands behind the row; Imprimir skips rows with 0.
            field(rows, "VAL_ID")->SetAsInteger(0);
            field(rows, "VAL_TIPO_ID")->SetAsInteger(OwnCheque);
            field(rows, "VAL_EST_ID")->SetAsInteger(NotUsed);
            field(rows, "VAL_TIPO")->SetAsString(QStringLiteral("Cheque Propio"));
            field(rows, "COD_VALTIPO")->SetAsString(QStringLiteral("CP"));
            // The account's currency, where the original always wrote "PESO".
            field(rows, "MONEDA")->SetAsString(currency);
            field(rows, "NRO_CHEQUERA")->SetValue(field(books, "NRO_CHEQUERA")->Value());
            field(rows, "VAL_ESTADO")->SetAsString(QStringLiteral("No Emitido"));
            field(rows, "COD_BCO")->SetValue(field(books, "COD_BCO")->Value());
            field(rows, "RZ_SOC")->SetValue(field(books, "RZ_SOC")->Value());
            field(rows, "NOM_SUC")->SetValue(field(books, "NOM_SUC")->Value());
            // Marks a number without a voucher: updateActions enables issuing and cashing on a
            // negative id, Anular takes its path for unissued cheques and Liberar does nothing.
            field(rows, "CBTE_ID")->SetAsInteger(-1);
        }
        rows.Post();
    }
    // The remembered number may lie outside the range when another book has been selected; the
    // list then starts at its first cheque.
    if (remembered <= 0 || !rows.Locate(QStringLiteral("NRO_CHQ"), remembered))
        rows.First();
}

// Opens the shared tbChequera on the selected book, runs Then and hands back its result. It is
// closed first so that the new id takes effect on opening, and the guard closes it after Then has
// finished or raised an error.
template <class Run>
int TwndChequeras::withChequera(Run&& Then)
{
    TFBClientDataSet& book = *TCustomDM::Find<TMDG>()->tbChequera;
    const auto close = qScopeGuard([&book] { book.Close(); });
    book.Close();
    book.Params().ParamByName(QStringLiteral("CHEQUERA_ID")).SetValue(currentBook());
    book.Open();
    return Then();
}

void TwndChequeras::Emitir() { useCheque(true); }

void TwndChequeras::Cobrar() { useCheque(false); }

// Issuing and cashing differ just in the dialog they open. Both need an unused number, and a book
// past its last day is refused with a message; the list is rebuilt if the dialog ends with OK.
void TwndChequeras::useCheque(bool Issue)
{
    using namespace ChequerasUnit;
    if (chequeInt("VAL_EST_ID") != NotUsed)
        return;
    if (ChequeraInactiva())
        RaiseCliError(Inactive);
    const QString number = QString::number(chequeInt("NRO_CHQ"));
    const int account = field(*tbChequeras, "CTA_ID")->AsInteger();
    // The voucher is numbered by the book and the cheque.
    const int pointOfSale = field(*tbChequeras, "NRO_CHEQUERA")->AsInteger();
    const int book = currentBook();
    const int result = withChequera([&] {
        return Issue ? TdlgBcoChqPropioEmision::EmitirCheque(number, account, pointOfSale, book)
                     : TdlgBcoChqPropioCobro::CobrarCheque(number, account, pointOfSale, book);
    });
    if (result == mrOk)
        LoadCheques();
}

// Takes one of two paths. A number without a voucher is annulled through MDC from its number,
// account and book; a used cheque is annulled through its voucher, which must be of a kind in
// IssueDefinitions.
void TwndChequeras::Anular()
{
    using namespace ChequerasUnit;
    if (!listed(*tbChequesAux))
        return;
    const QString number = QString::number(chequeInt("NRO_CHQ"));
    const int cbte = chequeInt("CBTE_ID");
    if (cbte < 1) {
        // Without a voucher there is nothing to undo unless the number is still unused, so other
        // states end here silently.
        if (chequeInt("VAL_EST_ID") != NotUsed)
            return;
        // The book's last day matters on this path alone: a cheque already issued can be annulled
        // after it.
        if (ChequeraInactiva())
            RaiseCliError(Inactive);
        if (AskConfirm(QStringLiteral("¿ Anula el cheque no emitido Nro.: %1 ?").arg(number)) != mrYes)
            return;
        if (MDC().AnularChqNoEmitido(number, field(*tbChequeras, "CTA_ID")->AsInteger(),
                                     field(*tbChequeras, "NRO_CHEQUERA")->AsInteger(), currentBook(), 0))
            LoadCheques();
        return;
    }
    // The kind of voucher is asked of the service, as the rows hold just its id. With a kind other
    // than the two listed, the operation stops before any question is put to the clerk.
    const int definition = GetCbteService().GetCbteDefId(cbte);
    if (std::find(std::begin(IssueDefinitions), std::end(IssueDefinitions), definition) == std::end(IssueDefinitions))
        RaiseCliError(QStringLiteral("Operación no permitida.\r\nEl comprobante que intenta anular tiene comprobantes "
                                     "asociados."));
    const TBookmark keep = tbChequesAux->GetBookmark();
    bool annulled = false;
    {
        // This block has to end before LoadCheques runs: the guard goes back to a bookmark of the
        // present rows, which the rebuild discards.
        tbChequesAux->DisableControls();
        const auto enable = qScopeGuard([this, &keep] {
            tbChequesAux->GotoBookmark(keep);
            tbChequesAux->EnableControls();
        });
        annulled = AnularCbte(cbte, QStringLiteral("¿ Anula el cheque Nro.: %1 ?").arg(number), *tbCheques, false);
    }
    if (annulled)
        LoadCheques();
}

void TwndChequeras::Liberar()
{
    // Stops on unused numbers, whose id is -1, and on an empty list, which gives 0.
    if (chequeInt("CBTE_ID") <= 0)
        return;
    // The server releases by the cheque's value; its voucher's id would name another cheque.
    if (LiberarCheque(chequeInt("VAL_ID"),
                      QStringLiteral("¿ Libera el cheque Nro.: %1 ?").arg(chequeInt("NRO_CHQ"))))
        LoadCheques();
}

void TwndChequeras::EditCheque()
{
    using namespace ChequerasUnit;
    // Tests the type as well as the state, while updateActions enables the action by voucher and
    // state.
    if (chequeInt("VAL_TIPO_ID") != OwnCheque || chequeInt("VAL_EST_ID") != Issued)
        return;
    if (TdlgValChqEdit::EditCheque(chequeInt("VAL_ID"), chequeInt("VAL_TIPO_ID")) == mrOk)
        LoadCheques();
}

// Collects the value ids of the selected rows and passes them to the report as one list. Unused
// numbers have VAL_ID 0 and are left out: of three selected cheques with one not issued, two ids
// are sent.
void TwndChequeras::Imprimir()
{
    using namespace ChequerasUnit;
    if (!listed(*tbChequesAux))
        return;
    VariantArray values;
    // chequeInt reads the current row, so the cursor has to visit the selected ones; the bookmark
    // brings it back to the clerk's cheque.
    const TBookmark keep = tbChequesAux->GetBookmark();
    for (const TBookmark& row : grdCheques->SelectedBookmarks()) {
        tbChequesAux->GotoBookmark(row);
        if (const int value = chequeInt("VAL_ID"); value > 0)
            values.append(value);
    }
    tbChequesAux->GotoBookmark(keep);
    TVariables variables;
    variables.SetValue(QStringLiteral("VAL_ID"), Variant(values));
    MDR().RunSysReport(51, variables);
}

// Serves both the grid's mouse handler and the view action. An unused number has no stored value
// to show, so nothing opens.
void TwndChequeras::ViewCheque()
{
    if (ChequerasUnit::listed(*tbChequesAux) && chequeInt("VAL_EST_ID") != ChequerasUnit::NotUsed)
        ShowValorFromDataSet(*tbChequesAux);
}

// Away from the cheques tab, or with an empty list, the six cheque actions are disabled. Otherwise
// the voucher id decides: negative allows issuing and cashing, positive allows releasing and, in
// the state Issued, editing. Annulling and releasing also need the user's right to annul.
void TwndChequeras::updateActions()
{
    using namespace ChequerasUnit;
    const bool cheques = ChequesShown();
    const bool rows = cheques && listed(*tbChequesAux);
    const int cbte = rows ? chequeInt("CBTE_ID") : 0;
    const bool annuls = ::UserSession().CanAnnul();
    acAnular->SetEnabled(rows && annuls);
    acLiberar->SetEnabled(rows && cbte > 0 && annuls);
    // The book's last day isn't tested here; useCheque does that and tells the clerk why it
    // refuses.
    acEmision->SetEnabled(rows && cbte < 0);
    acCobroChqProp->SetEnabled(rows && cbte < 0);
    acPrint->SetEnabled(rows);
    acEditChq->SetEnabled(rows && cbte > 0 && chequeInt("VAL_EST_ID") == Issued);
    // These inherited actions work on books, which are out of sight on this tab. The view action
    // is left out because it opens the current cheque here.
    if (cheques)
        for (TAction* inherited : {acInsert(), acEdit(), acDelete(), acRefresh()})
            inherited->SetEnabled(false);
}

#include "moc_uChequeras.cpp"
