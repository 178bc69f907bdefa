/*
 * Shows one journal entry read only, with its account lines on top and pages for vouchers, related
 * entries and audit trail below. The dialog owns five client datasets, which openByEntry opens
 * with the same CBL_ASI_ID parameter. SetParams stores the entry id and period, InitForm reads
 * header and lines, and BeforeShow fills the captions from the header and lets showPage read the
 * pages as they come up. AfterShow closes the datasets again. Double clicks lead on to the
 * account's ledger, the voucher or another view of this class.
 */
#include "qntrcli/accounting/uCblAsiView.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/accounting/uCblMayorView.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDB.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QVBoxLayout>

namespace CblAsiViewUnit {

using DataModuleFields::FieldSpec;

const FieldSpec HeaderFields[] = {
    {"CBL_ASI_ID", ftInteger},        {"NRO_ASIENTO", ftInteger},        {"NRO_MINUTA", ftInteger},
    {"FECHA", ftDate},                {"CBL_ASIENTO_DSCR", ftString, 200}, {"CBL_EJER_ID", ftInteger},
    {"CBL_ASI_TIPO_ID", ftSmallint},  {"CBL_ASI_EST_ID", ftSmallint},    {"CBL_ASI_CLASIF_ID", ftInteger},
    {"NRO_EJERCICIO", ftInteger},     {"CBL_EJER_DSCR", ftString, 100},  {"CBL_ASI_CLASIF", ftString, 50},
    {"CBL_ASI_ESTADO", ftString, 30}, {"CBL_ASI_TIPO", ftString, 30},
};
// CblDscrFull is not sent by the server: the constructor's OnCalcFields handler computes it from
// CBL_DSCR and IMP_DEBE.
const FieldSpec LineFields[] = {
    {"CBL_ASI_DET_ID", ftInteger}, {"CBL_ID", ftInteger},          {"IMP_DEBE", ftBCD},
    {"IMP_HABER", ftBCD},          {"CBL_CODCTA", ftString, 40},   {"CBL_COD", ftString, 20},
    {"CBL_COD_EXT", ftString, 30}, {"CBL_DSCR", ftString, 100},    {"CBL_GRUPO_DSCR", ftString, 75},
    {"CblDscrFull", ftString, 100, fkInternalCalc},
};
const FieldSpec VoucherFields[] = {
    {"CBL_ASI_CBTE_ID", ftInteger},  {"CBTE_ID", ftInteger},           {"CBTE_PTOVTA", ftSmallint},
    {"CBTE_NRO", ftInteger},         {"CBTE_LETRA", ftString, 1},      {"FEC_EMISION", ftDate},
    {"FEC_IMPUT", ftDate},           {"FEC_VENC", ftDate},             {"IMPORTE", ftBCD},
    {"SALDO", ftBCD},                {"CBTE_DSCR", ftString, 50},      {"CBTE_CLASIF", ftString, 50},
    {"CBTE_ESTADO", ftString, 30},   {"OBJ_NAME", ftString, 50},       {"CBTEDEF_ID", ftSmallint},
    {"CBTETIPO_ID", ftSmallint},     {"CBTECLASIF_ID", ftSmallint},    {"BZO_ID", ftSmallint},
    {"CbteDscr", ftString, 150, fkInternalCalc}, {"TalDscr", ftString, 80, fkInternalCalc},
};
const FieldSpec RelatedFields[] = {
    {"CBL_ASI_REL_ID", ftInteger},  {"CBL_ASI_ID", ftInteger},        {"NRO_ASIENTO", ftInteger},
    {"NRO_MINUTA", ftInteger},      {"FECHA", ftDate},                {"CBL_ASI_TIPO", ftString, 30},
    {"CBL_ASI_CLASIF", ftString, 50}, {"CBL_ASI_ESTADO", ftString, 30}, {"IMP_DEBE", ftBCD},
    {"IMP_HABER", ftBCD},           {"CBL_ASI_RELACION", ftString, 50},
};
const FieldSpec AuditFields[] = {
    {"AUDIT_ID", ftInteger}, {"TIPO_MOV", ftSmallint}, {"FECHA_HORA", ftDateTime}, {"USR_ID", ftSmallint},
    {"USR_NAME", ftString, 50}, {"TipoMovimiento", ftString, 30, fkInternalCalc},
};

QString text(const TClientDataSet& data, const char* name) { return DataModuleFields::text(data, name); }

// A null field reads as 0.
int integer(const TClientDataSet& data, const char* name)
{
    const TField* field = DataModuleFields::field(data, name);
    return field->IsNull() ? 0 : field->AsInteger();
}

} // namespace CblAsiViewUnit

// "Caja" stays "Caja" on a debit line and becomes "    a Caja" on a credit line.
QString CblDscrFull(const QString& CblDscr, bool Debit) { return Debit ? CblDscr : QStringLiteral("    a ") + CblDscr; }

TdlgCustomCblAsiView::TdlgCustomCblAsiView(QWidget* owner)
    : TBaseDialog(owner)
    , tbHeader(CreateComponent<TFBClientDataSet>(QStringLiteral("tbHeader")))
    , tbLines(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLines")))
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtes")))
    , tbRel(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRel")))
    , tbAudit(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAudit")))
{
    using namespace CblAsiViewUnit;
    const std::pair<TFBClientDataSet*, const char*> providers[] = {
        {tbHeader, "prCblAsiento"}, {tbLines, "prAsientosDet"}, {tbCbtes, "prCblCbte"},
        {tbRel, "prCblAsiRel"},     {tbAudit, "prCblAudit"}};
    for (const auto& [data, provider] : providers) {
        data->SetRemoteServer(&AccountingModules::MDB().shcMDB());
        data->SetProviderName(QString::fromLatin1(provider));
        data->SetFetchOnDemand(false);
        // openByEntry looks this parameter up by name, so a dataset added to the list needs it
        // too.
        data->Params().CreateParam(ftInteger, QStringLiteral("CBL_ASI_ID"), TParamType::Input);
    }
    // The fields come first, because the money formats, the calculations and the grid columns
    // below refer to them by name.
    DataModuleFields::addFields(*tbHeader, HeaderFields);
    DataModuleFields::addFields(*tbLines, LineFields);
    DataModuleFields::addFields(*tbCbtes, VoucherFields);
    DataModuleFields::addFields(*tbRel, RelatedFields);
    DataModuleFields::addFields(*tbAudit, AuditFields);
    SetCblMoneyFormat(*tbLines, {"IMP_DEBE", "IMP_HABER"});
    SetCblMoneyFormat(*tbCbtes, {"IMPORTE", "SALDO"});
    SetCblMoneyFormat(*tbRel, {"IMP_DEBE", "IMP_HABER"});
    // The fkInternalCalc fields are filled in the dsInternalCalc state; calls in other states are
    // left alone.
    tbLines->OnCalcFields = [](TClientDataSet& line) {
        if (line.State() != dsInternalCalc)
            return;
        // The side is read from the debit amount alone: 150 in IMP_DEBE makes a debit line, while
        // null or 0 there makes a credit line, whatever IMP_HABER holds.
        const TField* debit = line.FieldByName(QStringLiteral("IMP_DEBE"));
        line.FieldByName(QStringLiteral("CblDscrFull"))
            ->SetAsString(CblDscrFull(text(line, "CBL_DSCR"), !debit->IsNull() && debit->AsCurrency() > Currency()));
    };
    // Point of sale 3, number 1520 and letter B give "[3 - 1520 - B]". The three texts go into one
    // arg call, which replaces the markers in a single pass, so a "%1" inside a description is not
    // expanded again.
    tbCbtes->OnCalcFields = [](TClientDataSet& voucher) {
        if (voucher.State() != dsInternalCalc)
            return;
        voucher.FieldByName(QStringLiteral("CbteDscr"))
            ->SetAsString(QStringLiteral("[%1] %2 - %3")
                              .arg(text(voucher, "OBJ_NAME"), text(voucher, "CBTE_DSCR"), text(voucher, "CBTE_CLASIF")));
        voucher.FieldByName(QStringLiteral("TalDscr"))
            ->SetAsString(QStringLiteral("[%1 - %2 - %3]")
                              .arg(text(voucher, "CBTE_PTOVTA"), text(voucher, "CBTE_NRO"), text(voucher, "CBTE_LETRA")));
    };
    tbAudit->OnCalcFields = [](TClientDataSet& row) {
        if (row.State() != dsInternalCalc)
            return;
        const TField* kind = row.FieldByName(QStringLiteral("TIPO_MOV"));
        static const QStringList names{QStringLiteral("Modificación"), QStringLiteral("Alta"), QStringLiteral("Eliminado")};
        // The value is the index into names: 1 gives "Alta". Null becomes -1 and, like 3 or more,
        // falls outside the list and reads "No definido".
        const int index = kind->IsNull() ? -1 : kind->AsInteger();
        row.FieldByName(QStringLiteral("TipoMovimiento"))
            ->SetAsString(index >= 0 && index < names.size() ? names[index] : QStringLiteral("No definido"));
    };

    auto* layout = new QVBoxLayout(ClientArea());
    lbAsiento = CreateComponent<TLabel>(QStringLiteral("lbAsiento"), QString(), ClientArea());
    layout->addWidget(lbAsiento);
    grdLines = AddCblGrid(*this, QStringLiteral("grdLines"), ClientArea(), *tbLines,
                    {{"CBL_CODCTA", "Código"}, {"CBL_COD", "Cód. Int."}, {"CBL_COD_EXT", "Cód. Ext."},
                     {"CblDscrFull", "Cuenta"}, {"CBL_GRUPO_DSCR", "Grupo"}, {"IMP_DEBE", "Debe"}, {"IMP_HABER", "Haber"}},
                    {"IMP_DEBE", "IMP_HABER"});
    layout->addWidget(grdLines, 2);
    pcAsiento = CreateComponent<TPageControl>(QStringLiteral("pcAsiento"), ClientArea());
    layout->addWidget(pcAsiento, 1);
    tsTotales = CreateComponent<TTabSheet>(QStringLiteral("tsTotales"), pcAsiento, QStringLiteral("Totales"));
    tsCbtes = CreateComponent<TTabSheet>(QStringLiteral("tsCbtes"), pcAsiento, QStringLiteral("Comprobante"));
    tsRel = CreateComponent<TTabSheet>(QStringLiteral("tsRel"), pcAsiento, QStringLiteral("Asientos Relacionados"));
    tsAudit = CreateComponent<TTabSheet>(QStringLiteral("tsAudit"), pcAsiento, QStringLiteral("Auditoría"));
    grdCbtes = AddCblGrid(*this, QStringLiteral("grdCbtes"), tsCbtes, *tbCbtes,
                    {{"CBTE_ID", "CID"}, {"CbteDscr", "Descripción"}, {"TalDscr", "Número"}, {"FEC_EMISION", "Fec. Emisión"},
                     {"FEC_IMPUT", "Fec. Imputación"}, {"FEC_VENC", "Fec. Vencimiento"}, {"IMPORTE", "Importe"},
                     {"SALDO", "Saldo"}, {"CBTE_ESTADO", "Estado Actual"}});
    (new QVBoxLayout(tsCbtes))->addWidget(grdCbtes);
    grdRel = AddCblGrid(*this, QStringLiteral("grdRel"), tsRel, *tbRel,
                  {{"NRO_ASIENTO", "Nro. Asiento"}, {"NRO_MINUTA", "Nro. Minuta"}, {"FECHA", "Fecha"},
                   {"CBL_ASI_TIPO", "Tipo"}, {"CBL_ASI_CLASIF", "Clasificación"}, {"CBL_ASI_ESTADO", "Estado"},
                   {"IMP_DEBE", "Debe"}, {"IMP_HABER", "Haber"}, {"CBL_ASI_RELACION", "Relación"}});
    (new QVBoxLayout(tsRel))->addWidget(grdRel);
    grdAudit = AddCblGrid(*this, QStringLiteral("grdAudit"), tsAudit, *tbAudit,
                    {{"TipoMovimiento", "Operación"}, {"FECHA_HORA", "Fecha"}, {"USR_NAME", "Usuario"}});
    (new QVBoxLayout(tsAudit))->addWidget(grdAudit);
    // Wide enough for an entry's accounts and amounts side by side.
    resize(1100, 600);
    for (GridTableView* grid : {grdLines, grdCbtes, grdRel, grdAudit})
        grid->SetColumnAutoWidth(true);

    // The page can change before the parameters have arrived, as when FormCreate selects the first
    // one; showPage ignores such calls.
    connect(pcAsiento, &QTabWidget::currentChanged, this, [this] { showPage(); });
    // The ledger needs a fiscal year as well as an account; the year comes from the header, since
    // the lines carry none.
    connect(grdLines, &QAbstractItemView::doubleClicked, this, [this] {
        if (tbLines->Active() && !tbLines->IsEmpty())
            TdlgCblMayorView::ViewMayor(CblAsiViewUnit::integer(*tbLines, "CBL_ID"),
                                        CblAsiViewUnit::integer(*tbHeader, "CBL_EJER_ID"), m_fecIni, m_fecFin);
    });
    connect(grdCbtes, &QAbstractItemView::doubleClicked, this, [this] {
        if (tbCbtes->Active() && !tbCbtes->IsEmpty())
            CblCbteLinks().View(*tbCbtes);
    });
    // The nested view creates its own datasets, so reading the related entry leaves the rows shown
    // here untouched. The period is passed on, which keeps ledgers opened from there on the same
    // dates.
    connect(grdRel, &QAbstractItemView::doubleClicked, this, [this] {
        if (tbRel->Active() && !tbRel->IsEmpty())
            ViewAsiento(CblAsiViewUnit::integer(*tbRel, "CBL_ASI_ID"), m_fecIni, m_fecFin);
    });
}

// SetParams reads these three values by position, so both must change together.
void TdlgCustomCblAsiView::ViewAsiento(int CblAsiID, TDateTime FecIni, TDateTime FecFin)
{
    Execute<TdlgCustomCblAsiView>({CblAsiID, Variant(FecIni), Variant(FecFin)});
}

void TdlgCustomCblAsiView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
    // Hidden before the numbering below, which leaves this page out and so gives the visible ones
    // 1 to 3.
    tsTotales->SetTabVisible(false);
    int number = 0;
    // "Comprobante" becomes "&1. Comprobante", where the ampersand makes the digit the tab's
    // shortcut key. The prefix is added to the current caption, so running this twice would number
    // a page twice.
    for (TTabSheet* page : {tsCbtes, tsRel, tsAudit})
        page->SetCaption(QStringLiteral("&%1. %2").arg(++number).arg(page->Caption()));
    pcAsiento->SetActivePage(tsCbtes);
}

// A missing or null entry id becomes -1, and a missing date becomes a default TDateTime, so later
// code can use the members without testing for null.
void TdlgCustomCblAsiView::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    const Variant entry = GetParam(Params, 0, -1);
    m_cblAsiID = entry.isEmptyOrNull() ? -1 : entry.toInt();
    const Variant from = GetParam(Params, 1, Variant());
    const Variant to = GetParam(Params, 2, Variant());
    m_fecIni = from.isEmptyOrNull() ? TDateTime() : from.toDateTime();
    m_fecFin = to.isEmptyOrNull() ? TDateTime() : to.toDateTime();
}

// The dataset is closed first, so that Open asks the server again with the new id instead of
// keeping the rows of the previous one.
void TdlgCustomCblAsiView::openByEntry(TFBClientDataSet& DataSet)
{
    DataSet.Close();
    DataSet.Params().ParamByName(QStringLiteral("CBL_ASI_ID")).SetValue(m_cblAsiID);
    DataSet.Open();
}

// Header and lines are needed as soon as the form appears; the three page datasets wait for
// showPage.
void TdlgCustomCblAsiView::InitForm()
{
    TBaseDialog::InitForm();
    openByEntry(*tbHeader);
    openByEntry(*tbLines);
}

// Relies on InitForm having opened the header. The window caption combines state and id, as in
// "Definitivo [812]".
void TdlgCustomCblAsiView::BeforeShow()
{
    using CblAsiViewUnit::text;
    TBaseDialog::BeforeShow();
    SetCaption(QStringLiteral("%1 [%2]").arg(text(*tbHeader, "CBL_ASI_ESTADO"), text(*tbHeader, "CBL_ASI_ID")));
    lbAsiento->setText(QStringLiteral("Asiento %1 - Minuta %2 - %3 - %4")
                           .arg(text(*tbHeader, "NRO_ASIENTO"), text(*tbHeader, "NRO_MINUTA"), text(*tbHeader, "FECHA"),
                                text(*tbHeader, "CBL_ASIENTO_DSCR")));
    // Set before the call below, which would otherwise return at once and leave the first page
    // empty.
    m_pagesReady = true;
    showPage();
}

// Each page reads its rows the first time it shows.
void TdlgCustomCblAsiView::showPage()
{
    if (!m_pagesReady)
        return;
    TTabSheet* page = pcAsiento->ActivePage();
    // A page without a dataset, such as tsTotales, gives nullptr and reads nothing.
    TFBClientDataSet* data = page == tsCbtes ? tbCbtes : page == tsRel ? tbRel : page == tsAudit ? tbAudit : nullptr;
    // Coming back to a page finds its dataset active and does not ask the server again.
    if (data && !data->Active())
        openByEntry(*data);
}

void TdlgCustomCblAsiView::AfterShow()
{
    TBaseDialog::AfterShow();
    // Closing makes the datasets inactive, so the double-click handlers, which test Active, do
    // nothing from here on.
    for (TFBClientDataSet* data : {tbHeader, tbLines, tbCbtes, tbRel, tbAudit})
        data->Close();
}

#include "moc_uCblAsiView.cpp"
