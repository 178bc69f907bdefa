/*
 * Pays the order current in tbVwCbtes, which must be loaded, with its grouped lines in
 * tbCbtesDetGrup, before the dialog shows. The lines are copied into the new voucher and values
 * are then chosen in the frame. Each change in the values passes through AjustarCbteDet, which
 * makes a single line absorb any difference between what is owed and what is paid, and then
 * refreshes the footer. Posting relates the voucher to the orders and their origins, and printing
 * follows the saving. The display formats changed on the shared lines are given back in
 * FormDestroy.
 */
#include "qntrcli/treasury/uEmpCbteCajero.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/PaymentRelations.h"
#include "qntrcli/treasury/SettlementList.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridStyles.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QToolBar>

namespace EmpCbteCajeroUnit {

constexpr int ProviderObject = 2;
constexpr int CashType = 1;
constexpr int TransferType = 7;
constexpr int MutualSavingsType = 16;
// The states given out in addCbteRel: Paid for an order, InForce for an origin whose type is not
// PaidType.
constexpr int Paid = 6;
constexpr int InForce = 5;
constexpr int DefaultState = 1;
constexpr int PaymentRelation = 3;
// A voucher of this type stays paid, not in force, with its order.
constexpr int PaidType = 9;

const QString AmountFormat = QStringLiteral("#,##0.00;-#,##0.00");
// A rate is held already multiplied by 100, so 5 reads as 5.00 %.
const QString PercentFormat = QStringLiteral("0.00 %");

// Lines of these classes are left out of the amount to pay and shown in grey. Both uses go through
// this test, so the grey lines are the very ones not added up.
bool isNotPaid(int ArtClasifID) { return ArtClasifID == 6 || ArtClasifID == 9 || ArtClasifID == 15; }

TField* fieldOf(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QString::fromLatin1(Name));
}

// A null reads as 0.
Currency amount(const TClientDataSet& DataSet, const char* Name) { return fieldOf(DataSet, Name)->AsCurrency(); }
int integer(const TClientDataSet& DataSet, const char* Name) { return fieldOf(DataSet, Name)->AsInteger(); }

// The line must be in edit mode. PR_FINAL takes the price before the adjustment and the other
// three fields the adjusted one: 1000 and 950 leave IMPORTE at 950. PR_NETO is not touched, so a
// caller that changes it writes it itself.
void setPrices(TClientDataSet& Line, Currency Neto, Currency Final)
{
    fieldOf(Line, "PR_FINAL")->SetAsCurrency(Neto);
    fieldOf(Line, "PR_NETO_DR")->SetAsCurrency(Final);
    fieldOf(Line, "PR_FINAL_DR")->SetAsCurrency(Final);
    fieldOf(Line, "IMPORTE")->SetAsCurrency(Final);
}

QLabel* headerValue(TdlgEmpCbteCajero& Dialog, const char* Name)
{
    auto* label = new QLabel(Dialog.pnlCbteHeader);
    label->setObjectName(QString::fromLatin1(Name));
    return label;
}

} // namespace EmpCbteCajeroUnit

TdlgEmpCbteCajero::TdlgEmpCbteCajero(QWidget* owner)
    : TdlgCustomCbteInt(owner)
{
    using namespace EmpCbteCajeroUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());

    lbCbte = headerValue(*this, "lbCbte");
    lbCbte->setTextFormat(Qt::RichText);
    lbFecEmision = headerValue(*this, "lbFecEmision");
    lbEntidad = headerValue(*this, "lbEntidad");
    QFont bold = lbEntidad->font();
    bold.setBold(true);
    lbEntidad->setFont(bold);
    lbResponsable = headerValue(*this, "lbResponsable");
    lbNumero = headerValue(*this, "lbNumero");
    const std::pair<const char*, QLabel*> rows[] = {{"Comprobante :", lbCbte},  {"Fec. Emisión :", lbFecEmision},
                                                    {"Entidad :", lbEntidad},   {"Responsable :", lbResponsable},
                                                    {"&Número :", lbNumero}};
    int row = 1;
    for (const auto& [caption, value] : rows) {
        lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QString::fromUtf8(caption), value), row, 0);
        lyCbteHeader->addWidget(value, row++, 1, 1, 3);
    }
    connect(lbCbte, &QLabel::linkActivated, this, [](const QString&) {
        const TFBClientDataSet& order = *MDC().tbVwCbtes;
        if (order.Active() && !order.IsEmpty())
            ShowCbteFromDataSet(order);
    });

    pcCbtes = CreateComponent<TPageControl>(QStringLiteral("pcCbtes"), ClientArea());
    tsCbtesPorLiquidar = new TTabSheet(pcCbtes, QStringLiteral("Comprobantes Para Liquidar"));
    tsCbtesPorLiquidar->setObjectName(QStringLiteral("tsCbtesPorLiquidar"));
    auto* lines = new QVBoxLayout(tsCbtesPorLiquidar);
    dsCbteDet = SourceOf(*this, QStringLiteral("dsCbteDet"), mdc.tbCbteDet);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtesPorLiquidar);
    tvCbtes->SetDataSource(dsCbteDet);
    tvCbtes->SetColumns(CaptionedColumns({{"COD_ART", nullptr},
                                          {"DESCRIPCION", nullptr},
                                          {"CANT", nullptr},
                                          {"PR_NETO", "Neto"},
                                          {"IMP_DTO_RGO", "Ajuste"},
                                          {"PORC_DTO_RGO", "%Dto. Rgo."},
                                          {"IMPORTE", nullptr}}));
    tvCbtes->SetColumnAutoWidth(true);
    tvCbtes->DataController()->SetCellStyle([](TClientDataSet& Line, const GridColumn&, GridCellStyle& Style) {
        // A line without the field, or with a null in it, keeps its colour; GetImporteAPagar reads
        // such a null as 0 and counts the line too.
        const TField* kind = Line.FindField(QStringLiteral("ART_CLASIF_ID"));
        if (kind && !kind->IsNull() && isNotPaid(kind->AsInteger()))
            Style.textColor = QColor(Qt::gray);
    });
    lines->addWidget(tvCbtes, 1);
    area->insertWidget(1, pcCbtes, 2);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Total :"}, {"IMPORTE", "Importe"}}));
    tvCbtePie->SetColumnAutoWidth(true);
}

int TdlgEmpCbteCajero::NewCbte(int PRC_ID, int BZO_ID)
{
    return Execute<TdlgEmpCbteCajero>({int(dmInsert), 0, PRC_ID, BZO_ID});
}

void TdlgEmpCbteCajero::SetParams(const Variant& Params)
{
    TdlgCustomCbteInt::SetParams(Params);
    // The fourth parameter is the BZO_ID that NewCbte passes; a shorter list falls back to 1.
    m_bzoID = Params.array().size() > 3 ? Params[3].toInt() : 1;
}

void TdlgEmpCbteCajero::FormCreate()
{
    using namespace EmpCbteCajeroUnit;
    using namespace BoundControls;
    TdlgCustomCbteInt::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    // The order's amounts and their adjustment read as the grid's other
    // amounts, the adjustment's rate as a percentage. The lines are every
    // voucher window's: their own formats come back when this one goes.
    for (const auto& [name, format] : {std::pair{"PR_NETO", AmountFormat}, std::pair{"IMP_DTO_RGO", AmountFormat},
                                       std::pair{"PORC_DTO_RGO", PercentFormat}}) {
        TField* line = fieldOf(*mdc.tbCbteDet, name);
        // Saved before the new format is set, as FormDestroy puts back what is stored here.
        m_sharedLineFormats.append({line->FieldName(), line->DisplayFormat()});
        line->SetDisplayFormat(format);
    }
    // The amount is given as a function, so it is worked out from the lines as they stand when
    // asked. The statements below use the frame and the actions, which must exist by then.
    CreatePayoutValues(*this, [this] { return GetImporteAPagar(); });
    ValoresActions.acValEdit->SetOnExecute([this](TAction&) {
        PreparePayoutValue();
        frmValores->EditValor();
    });
    // Cash needs both the type, settled in BeforeShow, and an order whose amounts add up to more
    // than zero.
    acInsEfvo->SetOnUpdate([this](TAction& Sender) {
        TFBClientDataSet& order = *MDC().tbVwCbtes;
        Sender.SetEnabled(m_aceptaEfectivo && order.Active() && order.SumField(QStringLiteral("IMPORTE")) > Currency());
    });
    // The type list's Enter inserts nothing here: the amount must be set first.
    frmValores->OnAfterInsert = [this](TfrmValores&, int) {
        AjustarCbteDet();
        UpdateCbtePie();
    };
    frmValores->OnAfterEdit = frmValores->OnAfterInsert;
    frmValores->OnDelete = [this](TfrmValores&, int) {
        // AjustarCbteDet leaves the line alone when nothing is paid, so the old adjustment is
        // taken off first. Otherwise deleting the one value of 950 on a line of 1000 would leave
        // that line at 950.
        clearAdjustment();
        AjustarCbteDet();
        UpdateCbtePie();
    };
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie, 2);
    WireGridMouse(*tvCbtes);
    connect(tvCbtes, &QAbstractItemView::doubleClicked, this, [](const QModelIndex& index) {
        const TFBClientDataSet& order = *MDC().tbVwCbtes;
        if (index.isValid() && order.Active() && !order.IsEmpty())
            ShowCbteFromDataSet(order);
    });
}

Currency TdlgEmpCbteCajero::valuesTotal() const
{
    return frmValores && !frmValores->IsEmpty() ? frmValores->GetTotalValores() : Currency();
}

// Adds the lines that are to be paid: 1000, 200 and a line of 50 with class 6 give 1200. IMPORTE
// already includes an adjustment, so a line of 1000 settled with 950 counts as 950. The clone
// keeps the grid's current line in place.
Currency TdlgEmpCbteCajero::GetImporteAPagar() const
{
    using namespace EmpCbteCajeroUnit;
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    if (!lines.Active())
        return Currency();
    TClientDataSet rows;
    rows.CloneCursor(&lines, true);
    Currency total;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (!isNotPaid(integer(rows, "ART_CLASIF_ID")))
            total = total + amount(rows, "IMPORTE");
    return total;
}

// Rebuilds the voucher's lines from the grouped ones, one for one. The old lines go even if the
// grouped set is closed, which leaves the voucher with none.
void TdlgEmpCbteCajero::LoadCbteDet()
{
    using namespace EmpCbteCajeroUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    TFBClientDataSet& grouped = *mdc.tbCbtesDetGrup;
    lines.DisableControls();
    const auto enable = qScopeGuard([&lines] { lines.EnableControls(); });
    lines.DeleteAll();
    if (!grouped.Active())
        return;
    for (grouped.First(); !grouped.Eof(); grouped.Next()) {
        const Currency importe = amount(grouped, "IMPORTE");
        lines.Append();
        fieldOf(lines, "CBTE_ID")->SetAsInteger(-1);
        for (const char* name : {"ART_ID", "COD_ART", "DESCRIPCION", "CANT", "ART_CLASIF_ID"})
            fieldOf(lines, name)->SetValue(fieldOf(grouped, name)->Value());
        // The prices start out as the whole amount of the group, whatever the quantity: CANT 3
        // with IMPORTE 300 gives a PR_NETO of 300. AjustarCbteDet relies on this when it compares
        // PR_NETO with the total of the values.
        for (const char* name : {"PR_NETO", "PR_FINAL", "PR_NETO_DR", "PR_FINAL_DR", "IMPORTE", "ING"})
            fieldOf(lines, name)->SetAsCurrency(importe);
        for (const char* name : {"PORC_DTO_RGO", "IMP_DTO_RGO", "EGR", "SALDO"})
            fieldOf(lines, name)->SetAsCurrency(Currency());
        lines.Post();
    }
    lines.First();
}

void TdlgEmpCbteCajero::UpdateCbtePie()
{
    SetSettlementTotal(*DataSet(), valuesTotal());
}

// Acts on the current line and goes back to PR_NETO, which an adjustment leaves as it was: a line
// at 950 with a PR_NETO of 1000 returns to 1000.
void TdlgEmpCbteCajero::clearAdjustment()
{
    using namespace EmpCbteCajeroUnit;
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    if (!lines.Active() || lines.IsEmpty())
        return;
    lines.Edit();
    fieldOf(lines, "IMP_DTO_RGO")->SetAsCurrency(Currency());
    fieldOf(lines, "PORC_DTO_RGO")->SetAsCurrency(Currency());
    const Currency neto = amount(lines, "PR_NETO");
    setPrices(lines, neto, neto);
    lines.Post();
}

// Brings a single line to the total of the values. PR_NETO stays the reference, so adjustments do
// not pile up: on 1000, values of 950 give -50, and raising them to 980 gives -20.
void TdlgEmpCbteCajero::AjustarCbteDet()
{
    using namespace EmpCbteCajeroUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    if (!lines.Active() || lines.IsEmpty())
        return;
    // With several lines there is no telling which one the difference belongs to, so it is not
    // spread over them and PostData asks the user about it.
    if (lines.RecordCount() > 1) {
        clearAdjustment();
        return;
    }
    lines.First();
    const Currency paid = valuesTotal();
    const Currency neto = amount(lines, "PR_NETO");
    if (neto == paid) {
        lines.Edit();
        fieldOf(lines, "IMP_DTO_RGO")->SetAsCurrency(Currency());
        fieldOf(lines, "PORC_DTO_RGO")->SetAsCurrency(Currency());
        // One line here means one grouped record, since LoadCbteDet copies them one for one.
        const Currency grouped = amount(*mdc.tbCbtesDetGrup, "IMPORTE");
        fieldOf(lines, "PR_NETO")->SetAsCurrency(grouped);
        setPrices(lines, grouped, grouped);
        lines.Post();
        return;
    }
    // Nothing paid yet means nothing to adjust, and a PR_NETO of zero could not be divided by
    // below.
    if (paid <= Currency() || neto <= Currency())
        return;
    const Currency adjustment = paid - neto;
    // The rate is worked out without its sign and gets it back when stored. For 1000 paid with 950
    // that is 50 * 100 / 1000 = 5, stored as -5; paid with 1100 it is 10.
    const Currency magnitude = adjustment < Currency() ? Currency() - adjustment : adjustment;
    const Currency percent = magnitude * Currency::fromInt(100) / neto;
    lines.Edit();
    fieldOf(lines, "IMP_DTO_RGO")->SetAsCurrency(adjustment);
    fieldOf(lines, "PORC_DTO_RGO")->SetAsCurrency(adjustment < Currency() ? Currency() - percent : percent);
    setPrices(lines, neto, neto + adjustment);
    lines.Post();
}

void TdlgEmpCbteCajero::BeforeShow()
{
    using namespace EmpCbteCajeroUnit;
    TMDC& mdc = MDC();
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteInt::BeforeShow();
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    const TFBClientDataSet& order = *mdc.tbVwCbtes;
    const auto text = [&order](const char* name) {
        const TField* field = order.FindField(QString::fromLatin1(name));
        return field ? field->DisplayText() : QString();
    };
    // The label shows rich text, so the description is escaped; otherwise a less-than sign or an
    // ampersand in it would be read as markup.
    lbCbte->setText(QStringLiteral("<a href=\"cbte\">%1</a>").arg(text("CbteDscr").toHtmlEscaped()));
    lbFecEmision->setText(text("FEC_EMISION"));
    lbEntidad->setText(text("RZ_SOC"));
    lbResponsable->setText(text("USR_NAME"));
    // Must come before GetImporteAPagar below, which adds up these lines.
    LoadCbteDet();
    lbNumero->setText(FormatCbteNro());
    frmValores->CtaDstID = GetCtaCajeroId();
    frmValores->BzoID = m_bzoID;
    frmValores->ID = integer(order, "ID");
    frmValores->FecCbte = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    frmValores->OpenData(PrcID);
    frmValores->ImporteCbte = GetImporteAPagar();
    m_aceptaEfectivo = frmValores->HasValTipo(CashType);
    // Only a payment that can go by this type needs the holder, so the service is not asked
    // otherwise.
    if (frmValores->HasValTipo(TransferType))
        frmValores->PerID = GetCbteService().GetCtaTitularId(m_bzoID, integer(order, "ID"));
    UpdateCbtePie();
}

// Relates the payment to each order and to the vouchers behind it. An order 500 with origins 501
// of type 9 and 502 of another type gives 500 Paid, 501 Paid and 502 InForce.
void TdlgEmpCbteCajero::addCbteRel()
{
    using namespace EmpCbteCajeroUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& relations = *mdc.tbCbteCbte;
    TClientDataSet orders;
    // A clone, because PostData and ApplyData read the current order from tbVwCbtes afterwards.
    orders.CloneCursor(mdc.tbVwCbtes, true);
    TMDO& mdo = RequireModule<TMDO>();
    for (orders.First(); !orders.Eof(); orders.Next()) {
        const int order = integer(orders, "CBTE_ID");
        AddPaymentRelation(relations, order, Paid, integer(orders, "CBTE_EST_ID"), DefaultState);
        // Set up before the opening, so the origins are closed at the end of each pass and also
        // when opening or reading them fails.
        const auto close = qScopeGuard([&mdo] { mdo.CloseCbteOrg(); });
        mdo.OpenCbteOrg(order, PaymentRelation);
        TFBClientDataSet& origins = *mdo.tbCbteOrg;
        for (origins.First(); !origins.Eof(); origins.Next())
            AddPaymentRelation(relations, integer(origins, "CBTE_ID"),
                               integer(origins, "CBTETIPO_ID") == PaidType ? Paid : InForce, Variant(), DefaultState);
    }
}

void TdlgEmpCbteCajero::PostData()
{
    using namespace EmpCbteCajeroUnit;
    // An order whose lines owe nothing would be marked paid for no payment.
    if (GetImporteAPagar() <= Currency())
        RaiseCliError(QStringLiteral("La orden de pago no tiene importe a pagar."));
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    // A single adjusted line already equals the values, so the question comes up, for instance,
    // with several lines or when no value was entered.
    if (valuesTotal() != GetImporteAPagar()
        && AskWarning(QStringLiteral("Está por emitir un comprobante con diferencias entre el importe a pagar y los "
                                     "valores elegidos. Confirma?"))
               != mrYes)
        Abort();
    // Added after the question, so a refusal there leaves no relations behind.
    addCbteRel();
    if (frmValores->HasValTipo(MutualSavingsType))
        frmValores->CheckAhorroMutual(integer(*MDC().tbVwCbtes, "ID"), cbte.FieldByName(QStringLiteral("FEC_EMISION"))
                                                                         ->AsDateTime());
    StoreNota();
    TdlgCustomCbteInt::PostData();
}

void TdlgEmpCbteCajero::ApplyData(bool& Handled)
{
    using namespace EmpCbteCajeroUnit;
    TdlgCustomCbteInt::ApplyData(Handled);
    const int cbteID = CbteID();
    IReportServices* reports = ReportServices();
    if (cbteID <= 0 || !reports)
        return;
    // The payment stays saved whatever the printer says.
    try {
        // The withholdings follow only if the first call returns true, and they go by the order's
        // id, not the payment's.
        if (reports->PrintCbteReports(cbteID, true) && m_bzoID == ProviderObject)
            reports->PrintOrdenPagoRetenciones(integer(*MDC().tbVwCbtes, "CBTE_ID"), true);
    } catch (...) {
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

void TdlgEmpCbteCajero::FormDestroy()
{
    // The module or a field may be gone by now, and either is passed over.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        for (const auto& [name, format] : std::as_const(m_sharedLineFormats))
            if (TField* line = mdc->tbCbteDet->FindField(name))
                line->SetDisplayFormat(format);
    m_sharedLineFormats.clear();
    TdlgCustomCbteInt::FormDestroy();
}

// Closes the values and the header that BeforeShow opened; the borrowed formats wait for
// FormDestroy.
void TdlgEmpCbteCajero::AfterShow()
{
    frmValores->CloseData();
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbte->Close();
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uEmpCbteCajero.cpp"
