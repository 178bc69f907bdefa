/*
 * Works on the liquidation's shared voucher rows, narrowed in the grid to one member, and checks
 * the marks against one debited amount. SetParams stores the member and the amount, BeforeShow
 * remembers the dataset's save point and starts from a zero balance, and each key that is taken
 * edits a row and recomputes the totals through UpdateSaldo. PostData relies on the balance left
 * by the last recomputation, CancelData and IsDataModified on the save point, so BeforeShow has to
 * run before them. The rows belong to the data module and outlive the dialog.
 */
#include "qntrcli/services/uCliCbteLiqEditDet.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace CliCbteLiqEditDetUnit {

using LiqDialogParts::Column;

TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

// Reads a null amount as zero, so callers can compare and subtract without testing for null first.
Currency amount(const TClientDataSet& DataSet, const char* Name)
{
    const TField* f = field(DataSet, Name);
    return f->IsNull() ? Currency() : f->AsCurrency();
}

TClientDataSet& rows() { return *MDC().tbCbteLiquidacion; }

QString money(Currency Value) { return FormatCurr(QStringLiteral("#,##0.00"), Value); }

} // namespace CliCbteLiqEditDetUnit

TdlgCliCbteLiqEditDet::TdlgCliCbteLiqEditDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , lbRzSocial(CreateComponent<TLabel>(QStringLiteral("lbRzSocial"), QString(), ClientArea()))
    , tvCbteDet(CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), ClientArea()))
    , edImputado(CreateComponent<TTextEdit>(QStringLiteral("edImputado"), ClientArea()))
    , edSaldo(CreateComponent<TTextEdit>(QStringLiteral("edSaldo"), ClientArea()))
    , edDebitado(CreateComponent<TTextEdit>(QStringLiteral("edDebitado"), ClientArea()))
    , pnlNotacion(new QWidget(ClientArea()))
    , acShotNotacion(CreateAction(QStringLiteral("acShotNotacion"), QStringLiteral("Notación")))
{
    using namespace CliCbteLiqEditDetUnit;
    tvCbteDet->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("dsCbteLiquidacion"), &rows()));
    tvCbteDet->SetColumns({
        Column("ID", QStringLiteral("Ent.ID"), false),
        Column("CBTE_CANCEL_ID", QStringLiteral("CID"), true, TcxSummaryKind::skCount),
        Column("FEC_EMISION", QStringLiteral("Fec. Emisión")),
        Column("FEC_VENC", QStringLiteral("Vencimiento")),
        Column("CbteDscr", QStringLiteral("Comprobante")),
        Column("CBTE_ESTADO", QStringLiteral("Estado actual")),
        Column("IMPORTE", QStringLiteral("Enviado"), true, TcxSummaryKind::skSum),
        Column("IMPUT_GUARDADA", QStringLiteral("Imput. Guardada"), true, TcxSummaryKind::skSum),
        Column("MONTO_APLIC", QStringLiteral("Monto Aplicado"), false),
        Column("MONTO_IMPUT", QStringLiteral("Imputación"), true, TcxSummaryKind::skSum),
        Column("SaldoFinal", QStringLiteral("Saldo Final"), true, TcxSummaryKind::skSum),
    });
    // The voucher's number shows whole; the grid scrolls sideways for the rest.
    tvCbteDet->SetFitToRows({QStringLiteral("CbteDscr")});
    tvCbteDet->SetFooterVisible(true);
    // The style tells saved imputations from new ones and whole from partial. With 100 sent: 100
    // imputed and nothing saved is bold; 60 imputed and nothing saved is bold red; 100 saved is
    // bold gray; 40 saved is gray italic, even when more than 40 is imputed now.
    tvCbteDet->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        const Currency importe = amount(Row, "IMPORTE");
        const Currency imput = amount(Row, "MONTO_IMPUT");
        const Currency saved = amount(Row, "IMPUT_GUARDADA");
        // Rows with nothing sent or nothing imputed keep the grid's own style, whatever they have
        // saved.
        if (importe <= Currency() || imput <= Currency())
            return;
        Style.bold = true;
        if (saved > Currency()) {
            Style.textColor = QColor(Qt::gray);
            if (importe > saved) {
                Style.bold = false;
                Style.italic = true;
            }
        } else if (importe > imput) {
            Style.textColor = QColor(Qt::red);
        }
    });
    WireGridMouse(*tvCbteDet, [] {
        // The voucher is opened from the current row's keys, so a closed or empty dataset has to
        // stop here.
        if (rows().Active() && !rows().IsEmpty())
            ShowCbte(field(rows(), "CBTE_CANCEL_ID")->AsInteger(), field(rows(), "BZO_ID")->AsInteger(),
                     field(rows(), "CBTETIPO_ID")->AsInteger(), field(rows(), "CBTEDEF_ID")->AsInteger());
    });
    // Lets eventFilter see the imputation keys before the grid handles them.
    tvCbteDet->installEventFilter(this);
    for (TTextEdit* edit : {edImputado, edSaldo, edDebitado})
        edit->SetReadOnly(true);

    auto* legend = new QHBoxLayout(pnlNotacion);
    legend->addWidget(new TLabel(QStringLiteral("Notación"), pnlNotacion));
    for (const char* sample : {"Imputación nueva", "Imputación guardada", "Imput. guardada parcial", "Imput. nueva parcial"})
        legend->addWidget(new TLabel(QString::fromUtf8(sample), pnlNotacion));
    acShotNotacion->SetShortCut(QKeySequence(Qt::Key_F11));
    acShotNotacion->SetOnExecute([this](TAction&) { pnlNotacion->setVisible(!pnlNotacion->isVisible()); });

    auto* amounts = new QGridLayout;
    amounts->addWidget(BoundControls::BuddyLabel(ClientArea(), QStringLiteral("Imputado :"), edImputado), 0, 0);
    amounts->addWidget(edImputado, 0, 1);
    amounts->addWidget(BoundControls::BuddyLabel(ClientArea(), QStringLiteral("Saldo :"), edSaldo), 0, 2);
    amounts->addWidget(edSaldo, 0, 3);
    amounts->addWidget(BoundControls::BuddyLabel(ClientArea(), QStringLiteral("Debitado :"), edDebitado), 0, 4);
    amounts->addWidget(edDebitado, 0, 5);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(lbRzSocial);
    layout->addWidget(tvCbteDet, 1);
    layout->addLayout(amounts);
    layout->addWidget(pnlNotacion);
    resize(860, 440);
}

int TdlgCliCbteLiqEditDet::EditSocio(int ID, const QString& Titulo, Currency Debitado)
{
    return Execute<TdlgCliCbteLiqEditDet>({int(dmEdit), 0, ID, Titulo, Variant(Debitado)});
}

void TdlgCliCbteLiqEditDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle de Liquidación"));
    // The voucher rows go to the server with the liquidation, not from here.
    SetApplyChanges(false);
    SetDataSet(MDC().tbCbteLiquidacion);
    SetMultipleRecords(true);
    pnlNotacion->setVisible(false);
}

void TdlgCliCbteLiqEditDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    FSocioID = GetParam(Params, 2, -1).toInt();
    FTitulo = GetParam(Params, 3, QString()).toString();
    // A missing or null amount becomes zero, and with zero ImputKey changes nothing.
    const Variant debited = GetParam(Params, 4, Variant(Currency()));
    SetDebitado(debited.isEmptyOrNull() ? Currency() : debited.toCurrency());
}

void TdlgCliCbteLiqEditDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TClientDataSet& rows = CliCbteLiqEditDetUnit::rows();
    // Settles an edit still open before the save point is taken, so that a cancel goes back to a
    // state with no half-edited row.
    rows.CheckBrowseMode();
    FSavePoint = rows.SavePoint();
    lbRzSocial->setText(FTitulo);
    // These criteria act on the grid view; GetImputNueva repeats the same member test on its own
    // clone.
    tvCbteDet->SetFilterCriteria({{QStringLiteral("ID"), TcxFilterOperatorKind::foEqual, Variant(FSocioID)}});
    // The spreading left the debited amount imputed.
    SetImputado(FDebitado);
    SetSaldo(Currency());
}

void TdlgCliCbteLiqEditDet::AfterShow()
{
    tvCbteDet->SetFilterCriteria({});
    TDataBaseDialog::AfterShow();
}

void TdlgCliCbteLiqEditDet::SetDebitado(Currency Value)
{
    FDebitado = Value;
    edDebitado->setText(CliCbteLiqEditDetUnit::money(Value));
}

void TdlgCliCbteLiqEditDet::SetImputado(Currency Value)
{
    FImputado = Value;
    edImputado->setText(CliCbteLiqEditDetUnit::money(Value));
}

void TdlgCliCbteLiqEditDet::SetSaldo(Currency Value)
{
    FSaldo = Value;
    edSaldo->setText(CliCbteLiqEditDetUnit::money(Value));
    QPalette palette = edSaldo->palette();
    // A zero balance takes its colour from edImputado, whose palette the dialog leaves alone,
    // because edSaldo's own may still be red from an earlier value.
    palette.setColor(QPalette::Text, Value != Currency() ? QColor(Qt::red) : edImputado->palette().color(QPalette::Text));
    edSaldo->setPalette(palette);
}

// Counts only what goes beyond the saved part of each row: 100 imputed with nothing saved adds
// 100, with 30 saved adds 70, and with 100 saved adds nothing.
Currency TdlgCliCbteLiqEditDet::GetImputNueva()
{
    using namespace CliCbteLiqEditDetUnit;
    Currency total;
    TClientDataSet clone;
    // The clone shares the rows but has its own cursor and filter, so the walk does not move the
    // row the clerk stands on.
    clone.CloneCursor(&rows(), true);
    clone.SetFilter(QStringLiteral("ID = %1").arg(FSocioID));
    clone.SetFiltered(true);
    for (clone.First(); !clone.Eof(); clone.Next()) {
        const Currency imput = amount(clone, "MONTO_IMPUT");
        if (imput <= Currency())
            continue;
        const Currency saved = amount(clone, "IMPUT_GUARDADA");
        if (saved == Currency())
            total = total + imput;
        else if (saved < imput)
            total = total + (imput - saved);
    }
    return total;
}

void TdlgCliCbteLiqEditDet::UpdateSaldo()
{
    SetImputado(GetImputNueva());
    // Positive while part of the debit is uncovered, negative when the marks exceed it: with 100
    // debited, 80 imputed leaves 20 and 130 leaves -30. PostData refuses both. FImputado must
    // already hold the new total, hence the order of the two calls.
    SetSaldo(FDebitado - FImputado);
}

void TdlgCliCbteLiqEditDet::ImputKey(int Key)
{
    using namespace CliCbteLiqEditDetUnit;
    TClientDataSet& rows = CliCbteLiqEditDetUnit::rows();
    // A row with a saved imputation is neither replaced nor cleared from here. When the key is
    // refused the cursor stays where it is.
    if (Key == 0 || FDebitado <= Currency() || rows.IsEmpty() || amount(rows, "IMPUT_GUARDADA") != Currency())
        return;
    rows.Edit();
    // Plus takes the whole amount sent, so a key does not make a partial imputation; minus writes
    // zero, not null.
    field(rows, "MONTO_IMPUT")->SetAsCurrency(Key > 0 ? amount(rows, "IMPORTE") : Currency());
    rows.Post();
    // Moving on lets repeated keys mark successive rows. The totals come after the post, since
    // they are read from the rows and would otherwise miss the new amount.
    rows.Next();
    UpdateSaldo();
}

bool TdlgCliCbteLiqEditDet::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == tvCbteDet && Event->type() == QEvent::KeyPress) {
        const int key = LiqDialogParts::ImputKeyOf(*static_cast<QKeyEvent*>(Event));
        if (key != 0) {
            ImputKey(key);
            // An imputation key ends here even when ImputKey refuses the row, so the grid does not
            // act on it as well.
            return true;
        }
    }
    return TDataBaseDialog::eventFilter(Watched, Event);
}

void TdlgCliCbteLiqEditDet::PostData()
{
    // Closes a pending edit before the check. The check itself reads the stored balance and does
    // not count the rows again: if no key was taken, it is still the zero set by BeforeShow, and
    // the dialog accepts.
    CliCbteLiqEditDetUnit::rows().CheckBrowseMode();
    if (FSaldo != Currency())
        RaiseCliError(QStringLiteral("El importe imputado debe ser igual al importe debitado."));
    TDataBaseDialog::PostData();
}

void TdlgCliCbteLiqEditDet::CancelData()
{
    TDataBaseDialog::CancelData();
    TClientDataSet& rows = CliCbteLiqEditDetUnit::rows();
    // Marks made by ImputKey are already posted, so dropping the current edit would not undo them;
    // returning to the save point does.
    if (rows.Active())
        rows.SetSavePoint(FSavePoint);
}

bool TdlgCliCbteLiqEditDet::IsDataModified()
{
    const TClientDataSet& rows = CliCbteLiqEditDetUnit::rows();
    // Modified covers an edit not yet posted, the save point the rows posted since the dialog
    // opened. Either one alone would miss changes.
    return rows.Active() && (rows.Modified() || rows.SavePoint() != FSavePoint);
}

#include "moc_uCliCbteLiqEditDet.cpp"
