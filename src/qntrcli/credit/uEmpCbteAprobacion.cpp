/*
 * Builds one voucher that records the approval or rejection of every voucher marked in
 * MDC.tbCbtesAEC. SetParams takes the business object and the decision; BeforeShow opens a blank
 * voucher, totals the marked ones and writes the note. On saving, PostData adds one relation per
 * marked voucher with the state EstadoNuevo gives it, then hands over to the base class, and
 * ApplyData prints the result. The datasets belong to the shared MDC module, so the marks must
 * already be there when the dialog opens.
 */
#include "qntrcli/credit/uEmpCbteAprobacion.h"

#include "common/FormatStrings.h"
#include "common/VoucherProcesses.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/PaymentRelations.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>

namespace EmpCbteAprobacionUnit {

// For this business object the amount is taken from IMPORTE; for the others it is IMP_SOLICITADO.
constexpr int ProviderObject = 2;
constexpr int PendingApproval = 7;
constexpr int InForce = 5;
constexpr int Approved = 8;
// Not "Rejected": the dialog class has one of its own (the rejected modal result).
constexpr int RejectedState = 9;
constexpr int DefaultState = 1;
// Of the provider-agreement aids, those of agreement types 2 and 5 are
// approved in force unless their agreement belongs to group 1.
constexpr int ApprovedAgreementGroup = 1;

// A null reads as 0, so a voucher without an agreement type simply matches none of the types
// tested in EstadoNuevo.
int integer(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FieldByName(QString::fromLatin1(Name));
    return field->IsNull() ? 0 : field->AsInteger();
}

} // namespace EmpCbteAprobacionUnit

TdlgEmpCbteAprobacion::TdlgEmpCbteAprobacion(QWidget* owner)
    : TdlgCustomCbteInt(owner)
{
    using namespace BoundControls;
    TMDC& mdc = MDC();
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcCbtes = CreateComponent<TPageControl>(QStringLiteral("pcCbtes"), ClientArea());
    tsCbtes = new TTabSheet(pcCbtes, QStringLiteral("Comprobantes"));
    tsCbtes->setObjectName(QStringLiteral("tsCbtes"));
    auto* lines = new QVBoxLayout(tsCbtes);
    dsCbtes = SourceOf(*this, QStringLiteral("dsCbtes"), mdc.tbCbtesAEC);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtes);
    tvCbtes->SetDataSource(dsCbtes);
    QList<GridColumn> columns = CaptionedColumns({{"FEC_EMISION", "Fec. Emisión"},
                                                  {"CbteDscr", "Comprobante"},
                                                  {"CBTE_CLASIF", "Clasificación"},
                                                  {"RZ_SOC", "Razón Social"},
                                                  {"IMP_SOLICITADO", "Capital"},
                                                  {"IMPORTE", "Importe"},
                                                  {"SALDO", "Saldo"},
                                                  {"CONV_CLI", "Convenio"},
                                                  {"USR_NAME", "Usuario"},
                                                  {"IMP_DOCUMENTADO", "Imp. Documentado"}});
    // Both amount columns get a footer sum, although BeforeShow leaves just one of them visible.
    for (GridColumn& column : columns)
        if (column.fieldName == u"IMP_SOLICITADO" || column.fieldName == u"IMPORTE")
            column.footerSummary = TcxSummaryKind::skSum;
    // Hides IMP_DOCUMENTADO by its position, so a column added after it in the list would be
    // hidden instead.
    columns.last().visible = false;
    tvCbtes->SetColumns(columns);
    tvCbtes->SetColumnAutoWidth(true);
    lines->addWidget(tvCbtes, 1);
    area->insertWidget(1, pcCbtes, 2);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Importe"}}));
    tvCbtePie->SetColumnAutoWidth(true);
    edTotal = CreateComponent<TCurrencyEdit>(QStringLiteral("edTotal"), pnlCbteHeader);
    edTotal->SetReadOnly(true);
    edTotal->setFocusPolicy(Qt::NoFocus);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Total :"), edTotal), 1, 2);
    lyCbteHeader->addWidget(edTotal, 1, 3);
}

int TdlgEmpCbteAprobacion::ExecuteEmpCbteAprobacion(int PRC_ID, int BZO_ID, bool Approve)
{
    // The first three values are read by the base class and the last two by SetParams below, so
    // their order must match on both sides.
    return Execute<TdlgEmpCbteAprobacion>({int(dmInsert), 0, PRC_ID, BZO_ID, Approve});
}

void TdlgEmpCbteAprobacion::SetParams(const Variant& Params)
{
    TdlgCustomCbteInt::SetParams(Params);
    // The last two values are optional: a list of three gives business object 1 and an approval.
    const int count = Params.array().size();
    m_bzoID = count > 3 ? Params[3].toInt() : 1;
    m_aprobar = count > 4 ? Params[4].toBool() : true;
}

void TdlgEmpCbteAprobacion::FormCreate()
{
    TdlgCustomCbteInt::FormCreate();
    SetDataSet(MDC().tbCbte);
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie, 2);
    SetTabCaptionNumbers(pcCbtes, 0);
    SetFullWorkArea(true);
    WireGridMouse(*tvCbtes);
    connect(tvCbtes, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        TFBClientDataSet& marked = *MDC().tbCbtesAEC;
        if (index.isValid() && marked.Active() && !marked.IsEmpty())
            ShowCbteFromDataSet(marked);
    });
}

void TdlgEmpCbteAprobacion::BuildPie()
{
    using namespace EmpCbteAprobacionUnit;
    TMDC& mdc = MDC();
    // The total goes to three places that must agree: the voucher's IMPORTE, its footer row and
    // the box in the header. Two marked vouchers of 1000 and 250.50 put 1250.50 in each.
    const Currency total = mdc.SumSelected(*mdc.tbCbtesAEC,
                                           m_bzoID == ProviderObject ? QStringLiteral("IMPORTE")
                                                                     : QStringLiteral("IMP_SOLICITADO"),
                                           false);
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    mdc.SetCbtePieTotal(total);
    edTotal->setText(FormatCurr(QStringLiteral(",0.00"), total));
}

void TdlgEmpCbteAprobacion::BeforeShow()
{
    using namespace EmpCbteAprobacionUnit;
    TMDC& mdc = MDC();
    // Closing first lets the new parameter take effect on opening. The id -1 stands for no stored
    // voucher, and all this comes before the base class prepares the dialog.
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteInt::BeforeShow();
    // Comes after the base BeforeShow and before the total and the note are stored in the same
    // record.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    BuildPie();
    const QString user = ::UserSession().UsrName;
    SetCaption(m_aprobar ? QStringLiteral("APROBACIÓN de Comprobantes") : QStringLiteral("RECHAZO de Comprobantes"));
    const QString note = m_aprobar ? QStringLiteral("Comprobantes APROBADOS por: ") + user
                                   : QStringLiteral("Comprobantes RECHAZADOS por: ") + user;
    memNota()->setPlainText(note);
    // StoreNota writes to the record, so the record has to be in an editing state first.
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    StoreNota();
    const bool providers = m_bzoID == ProviderObject;
    // Shows the amount column that BuildPie adds up and hides the other. The agreement column is
    // kept for trays that are not of providers.
    tvCbtes->SetColumnVisible(tvCbtes->ColumnByFieldName(QStringLiteral("IMPORTE")), providers);
    tvCbtes->SetColumnVisible(tvCbtes->ColumnByFieldName(QStringLiteral("IMP_SOLICITADO")), !providers);
    tvCbtes->SetColumnVisible(tvCbtes->ColumnByFieldName(QStringLiteral("CONV_CLI")), !providers);
}

// A rejection gives 9 at once. An approval gives 8, except for a provider-agreement aid of type 2
// or 5 whose agreement is outside group 1, which gives 5. So type 2 with group 3 yields 5, type 2
// with group 1 yields 8, and type 3 yields 8 without opening the agreement.
int TdlgEmpCbteAprobacion::EstadoNuevo(const TClientDataSet& Row) const
{
    using namespace EmpCbteAprobacionUnit;
    if (!m_aprobar)
        return RejectedState;
    const int agreementType = integer(Row, "CONV_PROV_TIPO_ID");
    // The type is tested first, so the service is asked for the process only for types 2 and 5.
    if ((agreementType != 2 && agreementType != 5)
        || GetCbteService().GetCbteDefPrcId(integer(Row, "CBTEDEF_ID")) != VoucherProcesses::ProviderAgreementAid)
        return Approved;
    TMDO& mdo = RequireModule<TMDO>();
    // Set before the opening so the agreement is closed even if that throws. The return value is
    // worked out before the guard runs, while the row is still open.
    const auto close = qScopeGuard([&mdo] { mdo.CloseConvenio(); });
    mdo.OpenConvenio(integer(Row, "CONV_PROV_ID"));
    return integer(*mdo.tbConvenio, "CONVGRUPO_ID") == ApprovedAgreementGroup ? Approved : InForce;
}

void TdlgEmpCbteAprobacion::PostData()
{
    using namespace EmpCbteAprobacionUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // A default Currency is zero: the decision voucher itself leaves no balance.
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    StoreNota();
    TFBClientDataSet& marked = *mdc.tbCbtesAEC;
    TClientDataSet rows;
    // A cloned cursor shares the rows but has its own position, so the loop does not move the
    // grid's current row. Passing true resets the clone's settings, so a filter or index set on
    // the original does not carry over and cannot hide marked rows.
    rows.CloneCursor(&marked, true);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (rows.FieldByName(QStringLiteral("SELEC"))->AsString() != u"S")
            continue;
        // The relations have to be in tbCbteCbte before the base PostData below runs. Each row
        // gets its own state, as agreements may differ within one batch.
        AddPaymentRelation(*mdc.tbCbteCbte, integer(rows, "CBTE_ID"), EstadoNuevo(rows), PendingApproval,
                           DefaultState);
    }
    TdlgCustomCbteInt::PostData();
}

void TdlgEmpCbteAprobacion::ApplyData(bool& Handled)
{
    // Printing waits for the base class, so that CbteID() is read after the voucher has been
    // applied.
    TdlgCustomCbteInt::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgEmpCbteAprobacion::CheckPagoTotal(bool Skip)
{
    Q_UNUSED(Skip);
    // Passes true whatever the caller asked, so the check is skipped for each call.
    TdlgCustomCbteInt::CheckPagoTotal(true);
}

void TdlgEmpCbteAprobacion::AfterShow()
{
    // Looks the module up and tests it, so closing the dialog also works when the module no longer
    // exists.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbte->Close();
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uEmpCbteAprobacion.cpp"
