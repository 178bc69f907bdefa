/*
 * Builds the shared part of a cash movement dialog: the concept, the cash and held values to move,
 * and the footer of totals. Each change in Lists calls the descendant's BuildCbtePie, which fills
 * the footer through ClearPie and AddPieRow. The voucher, its lines and the footer live in
 * datasets of the shared MDC module, so BeforeShow reopens the voucher and AfterShow closes it and
 * lets the lines link go. For a save, SetCajas and WriteCptoLine complete the voucher and its
 * line, and ApplyData attaches the lists before the base sends it.
 */
#include "qntrcli/treasury/uCustomCajaMov.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Memos.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>

namespace CustomCajaMovUnit {

// Cash concepts.
constexpr int CashConceptGroup = 4;

// Gives every column the same treatment by name: SELEC alone gets the last flag of
// CaptionedColumn, whichever list it appears in.
GridColumn column(const QString& name, bool editable = false, const char* caption = nullptr)
{
    return CaptionedColumn(name.toLatin1().constData(), caption, editable, name == u"SELEC");
}

// The clerk comes to the cash list to type the amount to move: whichever way
// the focus arrives, the amount's cell is the current one, so the figure typed
// lands there instead of on the currency's name.
class CashAmountFocus : public QObject
{
public:
    // The grid is the parent, so the filter is destroyed with it and the reference it keeps does
    // not outlive the grid.
    explicit CashAmountFocus(GridTableView& grid)
        : QObject(&grid)
        , m_grid(grid)
    {
        grid.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_grid && event->type() == QEvent::FocusIn) {
            const int amount = m_grid.ColumnByFieldName(QStringLiteral("IMP_MOV"));
            const QModelIndex current = m_grid.currentIndex();
            // With no current cell the first row is used. Otherwise the row is kept and only the
            // column changes: from row 2, column 0 the focus goes to row 2, IMP_MOV.
            const int row = current.isValid() ? current.row() : 0;
            // An empty list fails the row test (0 < 0), and a cell already on the amount is left
            // alone.
            if (amount >= 0 && row < m_grid.model()->rowCount() && (!current.isValid() || current.column() != amount))
                m_grid.setCurrentIndex(m_grid.model()->index(row, amount));
        }
        // The event is never consumed, so the grid still does its own focus handling.
        return false;
    }

private:
    GridTableView& m_grid;
};

} // namespace CustomCajaMovUnit

TdlgCustomCajaMov::TdlgCustomCajaMov(QWidget* owner)
    : TdlgCustomCbteInt(owner)
    , Lists(*this)
{
    using namespace BoundControls;
    using namespace CustomCajaMovUnit;
    // Display only: ShowCbteNro writes the number, and without focus the Tab key passes over it.
    edCbteNro = CreateComponent<TTextEdit>(QStringLiteral("edCbteNro"), pnlCbteHeader);
    edCbteNro->SetReadOnly(true);
    edCbteNro->setFocusPolicy(Qt::NoFocus);
    edCbteNro->setAlignment(Qt::AlignCenter);
    m_frmArticulo = CreateArticleFrame(pnlCbteHeader);
    m_frmArticulo->SetCaption(QStringLiteral("Concepto :"));
    m_frmArticulo->SetFilterArtGrpID(CashConceptGroup);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("&Número :"), edCbteNro), 1, 2);
    lyCbteHeader->addWidget(edCbteNro, 1, 3);
    lyCbteHeader->addWidget(m_frmArticulo->Widget(), 1, 0, 1, 2);
    gbCajas = new QGroupBox(QStringLiteral(" Cajas "), pnlCbteHeader);
    gbCajas->setObjectName(QStringLiteral("gbCajas"));
    // The group gets an empty layout here; only its place in the header, a full row of four
    // columns, is settled at this point.
    new QVBoxLayout(gbCajas);
    lyCbteHeader->addWidget(gbCajas, 2, 0, 1, 4);

    pcValores = CreateComponent<TPageControl>(QStringLiteral("pcValores"), ClientArea());
    tsEfectivo = new TTabSheet(pcValores, QStringLiteral("Efectivo"));
    tsEfectivo->setObjectName(QStringLiteral("tsEfectivo"));
    tsOtrosValores = new TTabSheet(pcValores, QStringLiteral("Otros valores"));
    tsOtrosValores->setObjectName(QStringLiteral("tsOtrosValores"));
    dsEfvoDisp = SourceOf(*this, QStringLiteral("dsEfvoDisp"), Lists.tbEfvoDisp);
    dsValCtasMov = SourceOf(*this, QStringLiteral("dsValCtasMov"), Lists.tbValCtasMov);
    tvEfvoDisp = CreateComponent<GridTableView>(QStringLiteral("tvEfvoDisp"), tsEfectivo);
    tvEfvoDisp->SetDataSource(dsEfvoDisp);
    tvEfvoDisp->SetColumns({column(u"MONEDA"_qs), column(u"IMPORTE"_qs), column(u"IMP_MOV"_qs, true)});
    new CashAmountFocus(*tvEfvoDisp);
    // Unlike the cash grid, this one gets its columns in FormCreate: ValoresColumns is virtual,
    // and a call from this constructor would reach the version here and miss a descendant's
    // override.
    tvValCtasMov = CreateComponent<GridTableView>(QStringLiteral("tvValCtasMov"), tsOtrosValores);
    tvValCtasMov->SetDataSource(dsValCtasMov);
    for (auto [page, grid] : {std::pair{tsEfectivo, tvEfvoDisp}, std::pair{tsOtrosValores, tvValCtasMov}}) {
        grid->SetColumnAutoWidth(true);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grid);
    }
    SetTabCaptionNumbers(pcValores, 0);
    // Assumes the client area already has a box layout, made by the base constructor; the tabs go
    // in as its second item.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, pcValores, 3);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbteCajaPie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Importe"}}));
    tvCbtePie->SetHeaderVisible(false);
    tvCbtePie->SetColumnAutoWidth(true);

    acGetVal = ShortcutAction(*this, QStringLiteral("acGetVal"), QStringLiteral("Obtener valores disponibles"),
                              QKeySequence(Qt::Key_F5));
}

TdlgCustomCajaMov::~TdlgCustomCajaMov() = default;

// The default set. An override may add or drop names, but the one called SELEC is what FormCreate
// makes editable.
QList<QString> TdlgCustomCajaMov::ValoresColumns() const
{
    return {u"FEC_MOV"_qs, u"Valor"_qs, u"IMPORTE"_qs, u"SELEC"_qs};
}

void TdlgCustomCajaMov::FormCreate()
{
    using namespace CustomCajaMovUnit;
    TdlgCustomCbteInt::FormCreate();
    SetDataSet(MDC().tbCbteCaja);
    DetDataSet = MDC().tbCbteCajaDet;
    QList<GridColumn> columns;
    for (const QString& name : ValoresColumns())
        columns.append(column(name, name == u"SELEC"));
    tvValCtasMov->SetColumns(columns);
    WireGridMouse(*tvValCtasMov, [this] {
        if (!Lists.tbValCtasMov->IsEmpty())
            ShowValorFromDataSet(*Lists.tbValCtasMov);
    });
    // The footer's rows beside the note.
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie);
    // Wired here and called later, when the lists change, so the call reaches the descendant's
    // BuildCbtePie.
    Lists.OnChanged = [this] { BuildCbtePie(); };
}

// Starts a blank voucher each time the dialog is shown. The base's BeforeShow needs the dataset
// open, and the definition and the concept's date are handled after it, on the record it leaves.
void TdlgCustomCajaMov::BeforeShow()
{
    TMDC& mdc = MDC();
    // The link gets a function rather than the dataset itself, so it asks for the header when it
    // needs it. AfterShow releases it.
    m_linesLink.Attach(*mdc.tbCbteCajaDet, [this] { return DataSet(); });
    mdc.tbCbteCaja->Close();
    // Asks for voucher -1 instead of a real one, and the dataset must be closed for the new value
    // to count on Open.
    mdc.tbCbteCaja->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteCaja->Open();
    TdlgCustomCbteInt::BeforeShow();
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    memNota()->clear();
    m_frmArticulo->Clear();
    m_frmArticulo->SetFecha(DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
    // Drops the cash and values left from an earlier showing, which belong to another box or
    // moment.
    Lists.Close();
}

// Without a talonario there is no number to format, so the box is blanked instead of keeping the
// last one.
void TdlgCustomCajaMov::ShowCbteNro() { edCbteNro->setText(HasTalonario() ? FormatCbteNro() : QString()); }

void TdlgCustomCajaMov::ClearPie() { ClearCbtePie(*MDC().tbCbteCajaPie); }

void TdlgCustomCajaMov::AddPieRow(int NroOrden, const QString& Texto, Currency Importe)
{
    TFBClientDataSet& pie = *MDC().tbCbteCajaPie;
    // A row that arrives while the footer's dataset is closed is dropped silently.
    if (pie.Active())
        AppendCbtePieRow(pie, NroOrden, Texto, Importe);
}

void TdlgCustomCajaMov::SetCajas(int CtaOrgID, int CtaDstID)
{
    TFBClientDataSet& cbte = *DataSet();
    // The voucher may have been posted by an earlier attempt, and its fields take values only in
    // edit or insert state.
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("CTA_ORG_ID"))->SetAsInteger(CtaOrgID);
    cbte.FieldByName(QStringLiteral("CTA_DST_ID"))->SetAsInteger(CtaDstID);
    StoreNota();
}

void TdlgCustomCajaMov::WriteCptoLine()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteCajaDet;
    // A second attempt to save would otherwise leave two lines for the concept. With IMPORTE at
    // 500 the result is one line of 500, so the header's amount must be settled before this call.
    if (!lines.IsEmpty())
        lines.DeleteAll();
    mdc.AddCbteDetArt(lines, m_frmArticulo->ArtID(), DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
}

void TdlgCustomCajaMov::ApplyData(bool& Handled)
{
    // Must come before the base's call, which is what sends the dataset: lists attached later
    // would miss the save.
    DataSet()->SetExtraData(Lists.ExtraData());
    TdlgCustomCbteInt::ApplyData(Handled);
}

void TdlgCustomCajaMov::AfterShow()
{
    // Looks the module up instead of requiring it, so closing the dialog still works when the
    // module is already gone.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbteCaja->Close();
    Lists.Close();
    m_linesLink.Release();
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uCustomCajaMov.cpp"
