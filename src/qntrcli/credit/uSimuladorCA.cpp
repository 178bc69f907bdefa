/*
 * Shows a savings interest simulation that is already calculated: its figures in read-only boxes
 * and its rows in a grid. The caller fills the public fields before the dialog is shown.
 * BeforeShow then parses Simulacion through TSimulEstim, formats the figures and loads the
 * attached packet into tbData, and AfterShow closes that dataset again. The only figure worked out
 * here is the final balance; the others are displayed as they came.
 */
#include "qntrcli/credit/uSimuladorCA.h"

#include "qntrcli/credit/SavingsControls.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>

namespace SimuladorCAUnit {

using SavingsControls::Column;

// The two voucher definitions for which BeforeShow changes the caption and colour of the amount:
// green for 22, red for 73. Any other keeps the plain "Importe :".
constexpr int StimulusDefinition = 22;
constexpr int OverdraftDefinition = 73;
// The section before the semicolon formats zero and positive amounts, the one after it negative
// amounts, with the minus sign behind the $.
const QString MoneyFormat = QStringLiteral("$ ,0.00;$-,0.00");

Currency currencyItem(const Variant& Item) { return Item.isEmptyOrNull() ? Currency() : Item.toCurrency(); }
int integerItem(const Variant& Item) { return Item.isEmptyOrNull() ? 0 : Item.toInt(); }

TTextEdit* box(TdlgSimuladorCA& Dialog, const char* Name, QWidget* Parent)
{
    auto* made = Dialog.CreateComponent<TTextEdit>(QString::fromLatin1(Name), Parent);
    made->SetReadOnly(true);
    // A read-only box would still take the focus; this keeps Tab and clicks out of it.
    made->setFocusPolicy(Qt::NoFocus);
    made->setAlignment(Qt::AlignRight);
    return made;
}

} // namespace SimuladorCAUnit

// The nine items are read by position, in the order the fields are declared, so a change in the
// reply's order has to be matched here.
TSimulEstim TSimulEstim::FromReply(const Variant& Reply)
{
    using namespace SimuladorCAUnit;
    TSimulEstim read;
    // Anything but an array of at least nine items gives the default record: the dialog then opens
    // with no date, zero figures and an empty grid instead of failing. Items past the ninth are
    // ignored.
    if (!Reply.isArray() || Reply.count() < 9)
        return read;
    read.FecUltCbte = Reply[0].isEmptyOrNull() ? TDateTime() : Reply[0].toDateTime();
    read.SaldoAnterior = currencyItem(Reply[1]);
    read.TotSaldosPosit = currencyItem(Reply[2]);
    read.TotSaldosNegat = currencyItem(Reply[3]);
    read.TotDiasPosit = integerItem(Reply[4]);
    read.TotDiasNegat = integerItem(Reply[5]);
    read.TotDias = integerItem(Reply[6]);
    read.Importe = currencyItem(Reply[7]);
    read.Data = Reply[8];
    return read;
}

TdlgSimuladorCA::TdlgSimuladorCA(QWidget* owner)
    : TBaseDialog(owner)
    , tbData(CreateComponent<TFBClientDataSet>(QStringLiteral("tbData")))
    , dsData(CreateComponent<TDataSource>(QStringLiteral("dsData")))
{
    using namespace SimuladorCAUnit;
    dsData->SetDataSet(tbData);
    auto* area = new QVBoxLayout(ClientArea());
    lbCuenta = new QLabel(ClientArea());
    lbCuenta->setObjectName(QStringLiteral("lbCuenta"));
    QFont bold = lbCuenta->font();
    bold.setBold(true);
    lbCuenta->setFont(bold);
    area->addWidget(lbCuenta);
    auto* figures = new QHBoxLayout();
    auto* left = new QFormLayout();
    auto* right = new QFormLayout();
    edComprobante = box(*this, "edComprobante", ClientArea());
    // box() aligns to the right for figures; this one holds a text.
    edComprobante->setAlignment(Qt::AlignLeft);
    edFecImput = box(*this, "edFecImput", ClientArea());
    edTasaPorc = box(*this, "edTasaPorc", ClientArea());
    edFecUltCbte = box(*this, "edFecUltCbte", ClientArea());
    edSaldoAnterior = box(*this, "edSaldoAnterior", ClientArea());
    edTotSaldosPosit = box(*this, "edTotSaldosPosit", ClientArea());
    edTotSaldosNegat = box(*this, "edTotSaldosNegat", ClientArea());
    edTotDiasPosit = box(*this, "edTotDiasPosit", ClientArea());
    edTotDiasNegat = box(*this, "edTotDiasNegat", ClientArea());
    edSaldoFinal = box(*this, "edSaldoFinal", ClientArea());
    edImporte = box(*this, "edImporte", ClientArea());
    lbImporte = new QLabel(QStringLiteral("Importe :"), ClientArea());
    left->addRow(QStringLiteral("Comprobante :"), edComprobante);
    left->addRow(QStringLiteral("Fec. Imput. :"), edFecImput);
    left->addRow(QStringLiteral("Tasa Porc. :"), edTasaPorc);
    left->addRow(QStringLiteral("Fec. Últ. Cbte :"), edFecUltCbte);
    left->addRow(QStringLiteral("Saldo anterior :"), edSaldoAnterior);
    right->addRow(QStringLiteral("Tot. Saldos Posit. :"), edTotSaldosPosit);
    right->addRow(QStringLiteral("Tot. Saldos Negat. :"), edTotSaldosNegat);
    right->addRow(QStringLiteral("Tot. Días Posit. :"), edTotDiasPosit);
    right->addRow(QStringLiteral("Tot. Días Negat. :"), edTotDiasNegat);
    right->addRow(QStringLiteral("Saldo final :"), edSaldoFinal);
    right->addRow(lbImporte, edImporte);
    figures->addLayout(left);
    figures->addLayout(right);
    area->addLayout(figures);
    tvData = CreateComponent<GridTableView>(QStringLiteral("tvData"), ClientArea());
    tvData->SetDataSource(dsData);
    // Counting on the date column makes the footer show how many rows the simulation brought.
    GridColumn fecha = Column("FECHA", QStringLiteral("Fecha"));
    fecha.footerSummary = TcxSummaryKind::skCount;
    tvData->SetColumns({fecha, Column("IMPORTE_CRED", QStringLiteral("Créditos")),
                        Column("IMPORTE_DEB", QStringLiteral("Débitos")), Column("IMPORTE", QStringLiteral("Importe"), false),
                        Column("SALDO", QStringLiteral("Saldo")), Column("HAS_MOV_ID", QStringLiteral("Tiene Mov."), false)});
    tvData->SetFooterVisible(true);
    // The dialog keeps its size: the columns share the grid, the balance
    // in sight beside the day's movements.
    tvData->SetColumnAutoWidth(true);
    // The column is ignored, so every cell of a row gets the same style. The two tests are
    // independent: a row with HAS_MOV_ID 1 and a balance of -5.00 is both bold and red, and a
    // balance of exactly 0 keeps the normal colour.
    tvData->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (Row.FieldByName(QStringLiteral("HAS_MOV_ID"))->AsInteger() == 1)
            Style.bold = true;
        if (Row.FieldByName(QStringLiteral("SALDO"))->AsCurrency() < Currency())
            Style.textColor = QColor(Qt::red);
    });
    area->addWidget(tvData, 1);
}

TdlgSimuladorCA::~TdlgSimuladorCA() = default;

void TdlgSimuladorCA::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Simulador de intereses"));
    // A look only: "Aceptar" (Esc) closes it.
    SetViewOnly(true);
    acCancel()->SetCaption(QStringLiteral("Aceptar"));
    WireGridMouse(*tvData);
}

void TdlgSimuladorCA::BeforeShow()
{
    using namespace SimuladorCAUnit;
    TBaseDialog::BeforeShow();
    lbCuenta->setText(CtaText);
    edComprobante->setText(CbteDscr);
    // The definition's name reads whole, from its first letter.
    edComprobante->setMinimumWidth(edComprobante->fontMetrics().horizontalAdvance(CbteDscr) + 16);
    edComprobante->setCursorPosition(0);
    edFecImput->setText(DateToStr(FecImput));
    edTasaPorc->setText(FormatCurr(QStringLiteral("0.00 %"), TasaPorc));
    const bool overdraft = CbteDefID == OverdraftDefinition;
    if (CbteDefID == StimulusDefinition || overdraft) {
        lbImporte->setText(overdraft ? QStringLiteral("Imp. Débito :") : QStringLiteral("Imp. Estímulo :"));
        edImporte->setStyleSheet(overdraft ? QStringLiteral("color: red;") : QStringLiteral("color: green;"));
    }
    const TSimulEstim simulation = TSimulEstim::FromReply(Simulacion);
    // An absent date is not above 0, so the box stays empty instead of showing the calendar's base
    // date.
    edFecUltCbte->setText(simulation.FecUltCbte.value() > 0 ? DateToStr(simulation.FecUltCbte) : QString());
    edSaldoAnterior->setText(FormatCurr(MoneyFormat, simulation.SaldoAnterior));
    edTotSaldosPosit->setText(FormatCurr(MoneyFormat, simulation.TotSaldosPosit));
    edTotSaldosNegat->setText(FormatCurr(MoneyFormat, simulation.TotSaldosNegat));
    edTotDiasPosit->setText(QString::number(simulation.TotDiasPosit));
    edTotDiasNegat->setText(QString::number(simulation.TotDiasNegat));
    // The totals are added, not subtracted, so the negative one is expected to carry its sign:
    // 500.00 and -120.00 give 380.00.
    edSaldoFinal->setText(FormatCurr(MoneyFormat, simulation.TotSaldosPosit + simulation.TotSaldosNegat));
    edImporte->setText(FormatCurr(MoneyFormat, simulation.Importe));
    // Closed first, so that rows of an earlier showing do not stay in the grid when this reply has
    // no Data.
    tbData->Close();
    if (!simulation.Data.isEmptyOrNull()) {
        tbData->SetData(simulation.Data);
        // Has to follow SetData: no fields are declared for tbData, so they exist only once the
        // packet is loaded.
        SavingsControls::ShowAmounts(*tbData, {"IMPORTE_CRED", "IMPORTE_DEB", "IMPORTE", "SALDO"});
    }
}

// Only the dataset is emptied; Simulacion is kept, and BeforeShow can load the rows from it again.
void TdlgSimuladorCA::AfterShow()
{
    tbData->Close();
    TBaseDialog::AfterShow();
}

#include "moc_uSimuladorCA.cpp"
