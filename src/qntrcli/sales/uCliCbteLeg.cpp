/*
 * Issues the legalization of a notary's document on a numbered sheet that must already be invoiced
 * to that notary. Opening the form prepares an empty voucher and one legalization row in the
 * shared client module; choosing the notary refills that row, adds the single article line and
 * unlocks the sheet selector. Handlers keep the row in step with the boxes not bound to it, and
 * PostData checks the whole row again before the base saves. Once saved, the voucher is notified
 * to the registry and then printed, and a failure in either leaves it saved.
 */
#include "qntrcli/sales/uCliCbteLeg.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/LegalizationSheet.h"
#include "common/Variables.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uLegalVoucherParams.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/uCliCbteLegSelect.h"
#include "qntrcli/vouchers/uCbteDepositsBox.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uCustomCbteView.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace CliCbteLegUnit {

using namespace BoundControls;

constexpr int MemberClients = 2;
constexpr int ClientsBzo = 1;
// The deposits the sheets leave from.
constexpr int ExitDeposits = 2;
// The report that ClienteChange selects when the process offers it.
constexpr int LegalizationForm = 98;
// The adscript notaries' category, and the relations that set a category.
constexpr int AdscriptPlan = 29;
constexpr int HolderRelation = 17;
constexpr int AdscriptRelation = 14;
// The document series box accepts two characters, so this three-character mark cannot be typed
// there; it comes from the check box.
const QString NoSeries = QStringLiteral("S/S");
const QString Dashes = QString(42, u'-');
const QString LineBreak = QStringLiteral("\r\r\n");

// The holder box: whatever the clerk does to it, choosing or clearing with Del.
class TitularBox : public TLookupComboBox
{
public:
    using TLookupComboBox::TLookupComboBox;
    std::function<void()> OnUserChose;

protected:
    void UserChoseValue() override
    {
        // Calling an empty std::function throws, so a box without a handler is let through.
        if (OnUserChose)
            OnUserChose();
    }
};

TMDL& mdl() { return RequireModule<TMDL>(); }
TFBClientDataSet& list(const char* name) { return *mdl().List(QLatin1String(name)); }

// A missing column and a null both give an empty text, so callers need just one test.
QString text(const TClientDataSet& rows, const char* name)
{
    const TField* field = rows.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsString() : QString();
}

// A missing column or a null gives -1 by default, which callers tell apart from a real id by its
// sign.
int integer(const TClientDataSet& rows, const char* name, int none = -1)
{
    const TField* field = rows.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsInteger() : none;
}

} // namespace CliCbteLegUnit

TdlgCliCbteLeg::TdlgCliCbteLeg(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    m_deposits = std::make_unique<TCbteDepositsBox>(*this, pnlCbteHeader);
    auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    // Taken before the box is added: with four rows in use, numbered 0 to 3, the deposit goes into
    // row 4.
    const int row = grid->rowCount();
    grid->addWidget(BoundControls::BuddyLabel(pnlCbteHeader, QStringLiteral("Depósito :"), m_deposits->Box()), row, 2);
    grid->addWidget(m_deposits->Box(), row, 3);
    // Both datasets must exist before the page is built, because the format box takes its list
    // from the first one.
    m_reportes = CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes"));
    m_fact = CreateComponent<TFBClientDataSet>(QStringLiteral("tbFact"));
    createLegalizationPage();
    createStatusBar();
}

// Defined here, where TCbteDepositsBox is a complete type, as deleting the box through its smart
// pointer requires.
TdlgCliCbteLeg::~TdlgCliCbteLeg() = default;

int TdlgCliCbteLeg::NewCbte(int PRC_ID)
{
    // The extras follow the three fixed entries, so they start at index 3, where SetParams looks
    // for the article and the holder's category.
    VariantArray params{int(dmInsert), 1, PRC_ID};
    params << LegalVoucherExtras(PRC_ID);
    return Execute<TdlgCliCbteLeg>(params);
}

void TdlgCliCbteLeg::createLegalizationPage()
{
    using namespace CliCbteLegUnit;
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcCbteDet = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    tsLegalizacion = new TTabSheet(pcCbteDet, QStringLiteral("Legalización"));
    tsLegalizacion->setObjectName(QStringLiteral("tsLegalizacion"));
    area->insertWidget(1, pcCbteDet, 1);

    // Made without a dataset, since the boxes below need a source to bind to; FormCreate attaches
    // the legalization row later.
    dsCbteLeg = SourceOf(*this, QStringLiteral("dsCbteLeg"), nullptr);
    auto* page = new QVBoxLayout(tsLegalizacion);
    auto* top = new QFormLayout;
    cbTipoActo = BoundLookup(*this, QStringLiteral("cbTipoActo"), tsLegalizacion, dsCbteLeg, "TIPO_ACTO_ID",
                             SourceOf(*this, QStringLiteral("dsTipoActos"), &list("tbTipoActos")),
                             QStringLiteral("TIPO_ACTO_ID"), QStringLiteral("NOMBRE"));
    auto* dsReportes = SourceOf(*this, QStringLiteral("dsReportes"), m_reportes);
    cbFormato = BoundLookup(*this, QStringLiteral("cbFormato"), tsLegalizacion, dsCbteLeg, "REP_SYS_ID", dsReportes,
                            QStringLiteral("REP_SYS_ID"), QStringLiteral("REP_SYS"));
    top->addRow(BuddyLabel(tsLegalizacion, QStringLiteral("Tipo de Acto : "), cbTipoActo), cbTipoActo);
    top->addRow(BuddyLabel(tsLegalizacion, QStringLiteral("Formato : "), cbFormato), cbFormato);
    page->addLayout(top);

    auto* notary = new QGroupBox(QStringLiteral(" Escribano "), tsLegalizacion);
    auto* notaryForm = new QFormLayout(notary);
    edNroMatricula = Bound<TDBTextEdit>(*this, QStringLiteral("edNroMatricula"), notary, dsCbteLeg, "NRO_MATRICULA");
    edNroMatricula->SetReadOnly(true);
    edNroMatricula->setFocusPolicy(Qt::NoFocus);
    // Not bound to the row: the handlers write both the box and NRO_REGISTRO, and PostData copies
    // what the clerk typed.
    edNroRegistro = CreateComponent<TTextEdit>(QStringLiteral("edNroRegistro"), notary);
    cbCargo = BoundLookup(*this, QStringLiteral("cbCargo"), notary, dsCbteLeg, "PLAN_ID",
                          SourceOf(*this, QStringLiteral("dsPlanes"), &list("tbPlanes")), QStringLiteral("PLAN_ID"),
                          QStringLiteral("NOMBRE"));
    auto* titular = CreateComponent<TitularBox>(QStringLiteral("cbTitular"), notary);
    titular->OnUserChose = [this] { cbTitularChange(); };
    cbTitular = titular;
    cbTitular->SetListSource(SourceOf(*this, QStringLiteral("dsPerPerLeg"), &list("tbPerPerLeg")));
    cbTitular->SetKeyFieldNames(QStringLiteral("PER_REL_ID"));
    cbTitular->SetListFieldNames(QStringLiteral("RZ_SOC"));
    // Clearing leaves an empty value, which cbTitularChange answers by restoring the notary's own
    // registry and category.
    cbTitular->SetClearKey(Qt::Key_Delete);
    notaryForm->addRow(BuddyLabel(notary, QStringLiteral("Nº Matrícula :"), edNroMatricula), edNroMatricula);
    notaryForm->addRow(BuddyLabel(notary, QStringLiteral("Nº &Registro :"), edNroRegistro), edNroRegistro);
    notaryForm->addRow(BuddyLabel(notary, QStringLiteral("&Cargo :"), cbCargo), cbCargo);
    notaryForm->addRow(BuddyLabel(notary, QStringLiteral("&Titular :"), cbTitular), cbTitular);

    auto* document = new QGroupBox(QStringLiteral(" Foja del Documento "), tsLegalizacion);
    auto* documentForm = new QFormLayout(document);
    edDocSerie = Bound<TDBTextEdit>(*this, QStringLiteral("edDocSerie"), document, dsCbteLeg, "DOC_SERIE");
    edDocSerie->setMaxLength(2);
    edDocNro = Bound<TDBTextEdit>(*this, QStringLiteral("edDocNro"), document, dsCbteLeg, "DOC_NRO");
    chkSinSerie = new QCheckBox(QStringLiteral("Sin Serie/No Gravado"), document);
    chkSinSerie->setObjectName(QStringLiteral("chkSinSerie"));
    documentForm->addRow(BuddyLabel(document, QStringLiteral("S&erie :"), edDocSerie), edDocSerie);
    documentForm->addRow(BuddyLabel(document, QStringLiteral("&Número :"), edDocNro), edDocNro);
    documentForm->addRow(chkSinSerie);

    auto* sheet = new QGroupBox(QStringLiteral(" Foja de Legalización "), tsLegalizacion);
    auto* sheetForm = new QFormLayout(sheet);
    edLegSerie = Bound<TDBTextEdit>(*this, QStringLiteral("edLegSerie"), sheet, dsCbteLeg, "LEG_SERIE");
    edLegSerie->setMaxLength(2);
    edLegNro = Bound<TDBTextEdit>(*this, QStringLiteral("edLegNro"), sheet, dsCbteLeg, "LEG_NRO");
    btnSelectLeg = new QPushButton(QStringLiteral("..."), sheet);
    btnSelectLeg->setObjectName(QStringLiteral("btnSelectLeg"));
    btnSelectLeg->setToolTip(QStringLiteral("Ir a Selector de Nro."));
    btnSelectLeg->setFixedWidth(30);
    auto* number = new QHBoxLayout;
    number->addWidget(edLegNro, 1);
    number->addWidget(btnSelectLeg);
    edCliFactID = Bound<TDBTextEdit>(*this, QStringLiteral("edCliFactID"), sheet, dsCbteLeg, "CLI_FACT_ID");
    edCliFactID->SetReadOnly(true);
    edCliFactID->setFocusPolicy(Qt::NoFocus);
    lbFactID = new QLabel(QStringLiteral("<a href=\"#\">Fact ID :</a>"), sheet);
    lbFactID->setObjectName(QStringLiteral("lbFactID"));
    lbFactID->setToolTip(QStringLiteral("Ver Comprobante"));
    sheetForm->addRow(BuddyLabel(sheet, QStringLiteral("Ser&ie :"), edLegSerie), edLegSerie);
    sheetForm->addRow(BuddyLabel(sheet, QStringLiteral("Nú&mero :"), edLegNro), number);
    sheetForm->addRow(lbFactID, edCliFactID);

    auto* groups = new QHBoxLayout;
    groups->addWidget(notary, 2);
    groups->addWidget(document, 1);
    groups->addWidget(sheet, 1);
    page->addLayout(groups);
    page->addStretch(1);

    acSelectCbteLeg = ShortcutAction(*this, QStringLiteral("acSelectCbteLeg"), QStringLiteral("Ir a Selector de Nro."),
                                     QKeySequence(Qt::Key_F8));
    acSelectCbteLeg->SetOnExecute([this](TAction&) { acSelectCbteLegExecute(); });
    // The button's enabled state governs F8 too, so neither opens the selector before a notary is
    // chosen.
    acSelectCbteLeg->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(btnSelectLeg->isEnabled()); });
    QObject::connect(btnSelectLeg, &QPushButton::clicked, this, [this] { acSelectCbteLeg->Execute(); });
    // Qt emits this on Enter or when the box loses focus, so the sheet is looked up after the
    // number is typed and not at each key.
    QObject::connect(edLegNro, &QLineEdit::editingFinished, this, [this] { edLegNroExit(); });
    QObject::connect(edLegSerie, &QLineEdit::editingFinished, this, [this] { edLegSerieExit(); });
    QObject::connect(lbFactID, &QLabel::linkActivated, this, [this] { lbFactIDClick(); });
    // Qt emits clicked for the clerk's action and not for setChecked, so resetting the box in
    // BeforeShow or ClienteChange does not run the handler.
    QObject::connect(chkSinSerie, &QCheckBox::clicked, this, [this] { chkSinSerieClick(); });
    // Qt emits activated when the user picks an entry, so a category written by the code does not
    // come back through cbCargoChange.
    QObject::connect(cbCargo, &QComboBox::activated, this, [this] { cbCargoChange(); });
}

void TdlgCliCbteLeg::createStatusBar()
{
    auto* bar = new QWidget(ClientArea());
    bar->setObjectName(QStringLiteral("stStatus"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 2, 0);
    lbStatusImage = new QLabel(bar);
    lbStatusImage->setObjectName(QStringLiteral("lbStatusImage"));
    lbStatusImage->setFixedWidth(20);
    lbStatusText = new QLabel(bar);
    lbStatusText->setObjectName(QStringLiteral("lbStatusText"));
    layout->addWidget(lbStatusImage);
    layout->addWidget(lbStatusText, 1);
    ClientArea()->layout()->addWidget(bar);
}

void TdlgCliCbteLeg::FormCreate()
{
    using namespace CliCbteLegUnit;
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    frmCliente->lbCliente()->setText(QStringLiteral("Escribano :"));
    frmCliente->SetCliTipoID(MemberClients);
    frmCliente->SetShowCtaCte(false);
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    dsCbteLeg->SetDataSet(mdc.tbCbteLeg);
    edFecVencimiento->setEnabled(false);
    // value(0) gives null when the footer has no pages, hence the test.
    if (TTabSheet* totales = pcCbteFooter()->Pages().value(0))
        totales->SetTabVisible(false);
    m_reportes->SetRemoteServer(&MDR().shcMDR());
    m_reportes->SetProviderName(QStringLiteral("prReportes"));
    // The parameter is created by hand here, and BeforeShow gives it the process before opening
    // the list.
    m_reportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    BindCbteList(*m_fact, "prCbte", {"CBTE_ID"});
    // The base announces a new notary through this hook, and the whole refill of the voucher hangs
    // from it.
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
}

void TdlgCliCbteLeg::SetParams(const Variant& Params)
{
    TdlgCustomCbteCli::SetParams(Params);
    const VariantArray& given = Params.array();
    // A caller that passes just the first three entries gets -1 for both, meaning none was given.
    ArtLegID = given.size() > 3 ? given[3].toInt() : -1;
    TitPlanID = given.size() > 4 ? given[4].toInt() : -1;
}

// ---- the legalization row ---------------------------------------------------------------

TFBClientDataSet& TdlgCliCbteLeg::leg() const { return *MDC().tbCbteLeg; }

// The exit and choice handlers ask this first: a signal may arrive when the row is closed or
// already posted, and setLeg would then try to put it back in edit mode.
bool TdlgCliCbteLeg::legEditing() const { return leg().Active() && leg().IsEditing(); }

void TdlgCliCbteLeg::setLeg(const char* Name, const Variant& Value)
{
    TFBClientDataSet& row = leg();
    // Callers need not care whether the row is in edit mode, but it must be open and stand on the
    // legalization.
    if (!row.IsEditing())
        row.Edit();
    TField* field = row.FieldByName(QLatin1String(Name));
    // An empty value becomes a real null, so that text and integer report it as absent.
    if (Value.isEmptyOrNull())
        field->Clear();
    else
        field->SetValue(Value);
}

QString TdlgCliCbteLeg::legText(const char* Name) const { return CliCbteLegUnit::text(leg(), Name); }

int TdlgCliCbteLeg::depID() const
{
    // No chosen deposit is passed on as -1 to the invoice lookup and to the selector.
    const Variant chosen = m_deposits->Box()->EditValue();
    return chosen.isEmptyOrNull() ? -1 : chosen.toInt();
}

QString TdlgCliCbteLeg::GetLegNroText() const
{
    // The key used to look for the invoice; messages and the summary join series and number with a
    // dash on their own.
    return LegalizationSheetKey(legText("LEG_SERIE"), legText("LEG_NRO"));
}

// ---- opening -------------------------------------------------------------------------------

void TdlgCliCbteLeg::BeforeShow()
{
    using namespace CliCbteLegUnit;
    TMDC& mdc = MDC();
    // The same form can be shown again, so what the last notary left in these members is dropped
    // here.
    m_cliNroRegistro.clear();
    m_cliPlanID = -1;
    m_lstPrID = -1;
    // Stays off until ClienteChange has finished, because the selector needs the notary's id.
    btnSelectLeg->setEnabled(false);
    chkSinSerie->setChecked(false);
    // While the voucher is open its line names it.
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    m_deposits->Open(ExitDeposits);

    TFBClientDataSet& plans = list("tbPlanes");
    plans.Close();
    // Conditions from an earlier showing are dropped, or they would pile up on the list.
    plans.ClearConditions();
    // Only categories with a code are asked for. ClienteChange searches this same list, so a
    // notary whose category has no code counts as having none.
    plans.AddCondition(QStringLiteral("COD_PLAN"), Variant::null(), coIsNotNull, false);
    plans.Open();
    list("tbTipoActos").Close();
    list("tbTipoActos").Open();
    m_reportes->Close();
    m_reportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(PrcID);
    m_reportes->Open();
    // With one format on offer the list is placed on it, and its id goes into the new row further
    // down.
    if (m_reportes->RecordCount() == 1)
        m_reportes->First();
    if (frmCta)
        frmCta->SetReadOnly(true);

    TdlgCustomCbteCli::BeforeShow();
    memNota()->clear();
    // The header row is completed once the base has done its own preparation.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);

    TFBClientDataSet& row = leg();
    row.Close();
    // An id of -1 names no stored legalization; the row that the form works on is the one appended
    // below.
    row.Params().ParamByName(QStringLiteral("CBTE_LEGAL_ID")).SetValue(-1);
    row.Open();
    row.Append();
    if (m_reportes->RecordCount() == 1)
        setLeg("REP_SYS_ID", m_reportes->FieldByName(QStringLiteral("REP_SYS_ID"))->Value());
    edDocSerie->setEnabled(true);
    setLeg("TIPO_ACTO_ID", Variant());
    TMDO& mdo = RequireModule<TMDO>();
    mdo.OpenMercaderia(ArtLegID);
    const TFBClientDataSet& goods = *mdo.tbMercaderia;
    // The sheet's series starts as the article's serial prefix followed by its suffix: "A" and "B"
    // give "AB". The clerk may still change it.
    setLeg("LEG_SERIE", text(goods, "SERIAL_PREFIX") + text(goods, "SERIAL_SUFFIX"));
    mdo.CloseMercaderia();
    // Neither of these boxes is bound to the row, so appending a new one does not empty them.
    cbTitular->SetEditValue(Variant());
    edNroRegistro->clear();
}

// ---- the notary ------------------------------------------------------------------------------

void TdlgCliCbteLeg::ClienteChange()
{
    using namespace CliCbteLegUnit;
    // All of this belonged to the former notary, the invoice found for the sheet included.
    // LEG_SERIE is left out on purpose of the list, so the series taken from the article survives
    // the change.
    for (const char* name : {"DOC_SERIE", "DOC_NRO", "LEG_NRO", "PLAN_ID", "TIPO_ACTO_ID", "RZ_SOC_TIT", "SEXO_TIT_ID",
                             "PER_TIT_ID", "PER_RELTIPO_ID", "CLI_FACT_ID", "REP_SYS_ID"})
        setLeg(name, Variant());
    // The format was emptied just above and is set again when the process offers this one.
    if (m_reportes->Active() && m_reportes->Locate(QStringLiteral("REP_SYS_ID"), LegalizationForm))
        setLeg("REP_SYS_ID", LegalizationForm);
    for (QWidget* control : std::initializer_list<QWidget*>{cbTitular, cbCargo, edNroRegistro})
        control->setEnabled(true);
    cbTitular->SetEditValue(Variant());
    chkSinSerie->setChecked(false);
    edDocSerie->setEnabled(true);

    setLeg("NRO_MATRICULA", frmCliente->NroMatricula());
    // Remembered apart from the row, since choosing a holder overwrites the registry and removing
    // him must bring this one back.
    m_cliNroRegistro = frmCliente->NroRegistro();
    edNroRegistro->setText(m_cliNroRegistro);
    setLeg("NRO_REGISTRO", m_cliNroRegistro);

    TFBClientDataSet& related = list("tbPerPerLeg");
    related.Close();
    related.Params().ParamByName(QStringLiteral("PER_ID")).SetValue(frmCliente->PerID());
    related.Open();
    // Overrides the enabling above: without related persons there is nobody to choose as holder.
    cbTitular->setEnabled(!related.IsEmpty());

    TFBClientDataSet& plans = list("tbPlanes");
    // The category counts if it is in the list opened by BeforeShow; otherwise it is -1 and the
    // clerk has to choose one before saving.
    m_cliPlanID = frmCliente->PlanID() > 0 && plans.Locate(QStringLiteral("PLAN_ID"), frmCliente->PlanID())
                      ? frmCliente->PlanID()
                      : -1;
    if (m_cliPlanID != -1) {
        setLeg("PLAN_ID", m_cliPlanID);
        showCargo();
        // A sole related person is proposed as the holder, unless the notary's own category is
        // already the holder's. With two or more nothing is proposed.
        if (m_cliPlanID != TitPlanID && related.RecordCount() == 1) {
            related.First();
            setLeg("RZ_SOC_TIT", related.FieldByName(QStringLiteral("RZ_SOC"))->Value());
            cbTitular->SetEditValue(related.FieldByName(QStringLiteral("PER_REL_ID"))->Value());
        }
    }

    // Emptied before the line is added, so changing the notary twice still leaves one line. The
    // footer follows because it sums the lines.
    MDC().tbCbteDet->DeleteAll();
    AddArticuloLinea();
    RecalcPie();
    // Last, when the notary, the line and the totals are in place.
    btnSelectLeg->setEnabled(true);
}

// ---- the article line ---------------------------------------------------------------------

void TdlgCliCbteLeg::AddArticuloLinea()
{
    using namespace CliCbteLegUnit;
    TMDC& mdc = MDC();
    // The price depends on the notary, which is why the line is rebuilt when he changes; the list
    // it came from is kept for the calculation below.
    const TMDA::TCliArtPrecio price = RequireModule<TMDA>().GetCliArtPrecio(frmCliente->CliID(), ArtLegID);
    m_lstPrID = price.LstPrID;
    TMDO& mdo = RequireModule<TMDO>();
    const TDateTime issued = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    // The article is opened as of the voucher's issue date.
    mdo.OpenArticulo(ArtLegID, issued);
    // Closes the article on the early return and on an exception as well.
    const auto close = qScopeGuard([&mdo] { mdo.tbArticulo->Close(); });
    const TFBClientDataSet& article = *mdo.tbArticulo;
    // Without the article no line is added, and the totals are then taken from an empty voucher.
    if (article.IsEmpty())
        return;
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    lines.Append();
    const auto set = [&lines](const char* name, const Variant& value) {
        lines.FieldByName(QLatin1String(name))->SetValue(value);
    };
    set("ART_ID", ArtLegID);
    set("ART_CLASIF_ID", article.FieldByName(QStringLiteral("ART_CLASIF_ID"))->Value());
    set("COD_ART", article.FieldByName(QStringLiteral("COD_ART"))->Value());
    set("DESCRIPCION", article.FieldByName(QStringLiteral("DESCRIPCION"))->Value());
    set("CANT", 1.0);
    // The line carries no discount or surcharge, so the list price and the prices after
    // adjustments are the same, here for the net and below for the final ones.
    for (const char* net : {"PR_LST_NETO", "PR_NETO", "PR_NETO_DET_DR", "PR_NETO_DR"})
        set(net, price.PrNeto);
    for (const char* final_ : {"PR_LST_FINAL", "PR_FINAL", "PR_FINAL_DET_DR", "PR_FINAL_DR"})
        set(final_, price.PrFinal);
    set("IMPORTE", price.PrFinal.roundedHalfAwayFromZero(2));
    set("PORC_DTO_RGO", Currency());
    set("IMP_DTO_RGO", Currency());
    // Posted with its starting values, then put back in edit mode for the calculation to complete.
    lines.Post();

    const int method = GetMetCalcId();
    // The calculation method tells which price is the starting point. With a net price of 100 and
    // a final one of 121, method 1 starts from 100, method 2 from 121 and any other from 0.
    const Currency basis = method == 1 ? price.PrNeto : method == 2 ? price.PrFinal : Currency();
    lines.Edit();
    CalcCbteDetLinea(mdc, lines, *mdc.tbCbteDetImpto, ClientsBzo, ArtLegID, 0, m_lstPrID, -1, 1.0, GetCantDec(),
                     method, basis, Currency(), Currency(), mdc.CalcDtoRgoFactor(GetCantDec()), false);
    // The calculation receives the dataset itself, so the line is posted just if it is still being
    // edited.
    if (lines.IsEditing())
        lines.Post();
    // A legalization moves no stock.
    if (mdc.tbStockMov->Active())
        mdc.tbStockMov->DeleteAll();
}

void TdlgCliCbteLeg::RecalcPie()
{
    TMDC& mdc = MDC();
    // Must come before the amount: the perception added below is read from the footer that this
    // call works out.
    CalcCbtePie(mdc, *mdc.tbCbteDet, *mdc.tbCbteDetImpto, *mdc.tbCbteDtoRgo, GetCantDec(), FPercepIIBB, false, false);
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    const Currency lines = mdc.tbCbteDet->Active() ? mdc.tbCbteDet->SumField(QStringLiteral("IMPORTE")) : Currency();
    const Currency perception = FPercepIIBB ? GetImptoMontoOrden1(*mdc.tbCbtePie) : Currency();
    // A line of 121.00 with a perception of 3.00 gives 124.00; when the voucher has no perception
    // the amount is the 121.00 of the line.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(lines + perception);
}

// ---- the sheet -------------------------------------------------------------------------------

void TdlgCliCbteLeg::CheckLegalizacion(bool Silent, bool Force)
{
    // Silent shows a refusal as a message and goes on, otherwise it is raised and stops the
    // caller. Force drops both refusals and leaves just the search for the invoice. Leaving the
    // number box warns, leaving the series box searches quietly, and saving raises.
    TMDC& mdc = MDC();
    // Cleared first, so that a refused or unknown sheet never keeps the invoice of the one before;
    // PostData relies on this.
    setLeg("CLI_FACT_ID", Variant());
    const QString series = legText("LEG_SERIE").trimmed();
    const QString number = legText("LEG_NRO").trimmed();
    // Just a wholly empty sheet is skipped; with one half filled in, the lookup still runs.
    if (series.isEmpty() && number.isEmpty())
        return;
    const QString sheet = series + u'-' + number;
    const auto refuse = [Silent](const QString& message) {
        if (Silent)
            MsgError(message);
        else
            RaiseCliError(message);
    };
    if (mdc.ExistsLegalizacion(series, number) && !Force) {
        refuse(QStringLiteral("La legalización Nº: %1 ya se encontraba anteriormente legalizada.").arg(sheet));
        // Needed for the silent case, where the refusal returns here and the search would
        // otherwise go on.
        return;
    }
    // The invoice must match the notary, the sheet, the deposit and the article together.
    const int invoice = mdc.FindLegalizacionFact(frmCliente->CliID(), GetLegNroText(), depID(), ArtLegID);
    if (invoice > 0)
        setLeg("CLI_FACT_ID", invoice);
    else if (!Force)
        refuse(QStringLiteral("La legalización Nº: %1 no se encontró o no está facturada").arg(sheet));
}

void TdlgCliCbteLeg::edLegNroExit()
{
    if (!legEditing())
        return;
    // Leaving the box with a number warns the clerk at once but does not hold him there; without a
    // number the invoice found earlier no longer applies.
    if (!legText("LEG_NRO").trimmed().isEmpty())
        CheckLegalizacion(true);
    else
        setLeg("CLI_FACT_ID", Variant());
}

void TdlgCliCbteLeg::edLegSerieExit()
{
    if (!legEditing())
        return;
    // Compared first, so that leaving the box does not rewrite a series that is already in
    // capitals. "ab" becomes "AB".
    if (legText("LEG_SERIE") != legText("LEG_SERIE").toUpper())
        setLeg("LEG_SERIE", legText("LEG_SERIE").toUpper());
    // Forced: a new series can point to another invoice, but the clerk may still be about to
    // correct the number, so no message is shown.
    if (!legText("LEG_NRO").trimmed().isEmpty())
        CheckLegalizacion(true, true);
}

void TdlgCliCbteLeg::acSelectCbteLegExecute()
{
    // The action can be executed from code too, so the button's state is tested again.
    if (!btnSelectLeg->isEnabled())
        return;
    Variant chosen;
    if (ExecuteWithResult<TdlgCliCbteLegSelect>({frmCliente->CliID(), depID(), ::UserSession().UsrID, ArtLegID},
                                                chosen)
        != mrOk)
        return;
    // The selector gives the invoice first and the sheet's text second. The invoice is taken as it
    // comes, and PostData looks it up again when saving.
    setLeg("CLI_FACT_ID", chosen[0].toInt());
    // The sheet comes as one text and is stored as a series and a number, the two fields that the
    // boxes edit.
    const SheetNumber sheet = SplitSheetNumber(chosen[1].toString());
    setLeg("LEG_SERIE", sheet.Serie);
    setLeg("LEG_NRO", sheet.Nro);
    (edDocSerie->isEnabled() ? static_cast<QWidget*>(edDocSerie) : edDocNro)->setFocus();
}

void TdlgCliCbteLeg::lbFactIDClick()
{
    using namespace CliCbteLegUnit;
    const int invoice = integer(leg(), "CLI_FACT_ID");
    // No invoice has been found for the sheet yet, so the link does nothing.
    if (invoice < 0)
        return;
    m_fact->Close();
    m_fact->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(invoice);
    m_fact->Open();
    // Closes the invoice when the method ends, also if showing it raises an error.
    const auto close = qScopeGuard([this] { m_fact->Close(); });
    if (!m_fact->IsEmpty())
        ShowCbteFromDataSet(*m_fact);
}

void TdlgCliCbteLeg::chkSinSerieClick()
{
    if (!legEditing())
        return;
    const bool none = chkSinSerie->isChecked();
    // Ticking writes the mark and locks the series; unticking empties it so that the clerk can
    // type a real one. The number stays as it is.
    setLeg("DOC_SERIE", none ? Variant(CliCbteLegUnit::NoSeries) : Variant());
    edDocSerie->setEnabled(!none);
}

void TdlgCliCbteLeg::showCargo()
{
    using namespace CliCbteLegUnit;
    // The row keeps the category's name and code next to its id, so this must follow a change of
    // PLAN_ID. An id that is not in the list clears both.
    const int plan = integer(leg(), "PLAN_ID");
    TFBClientDataSet& plans = list("tbPlanes");
    const bool found = plan > 0 && plans.Locate(QStringLiteral("PLAN_ID"), plan);
    setLeg("PLAN_NOMBRE", found ? plans.FieldByName(QStringLiteral("NOMBRE"))->Value() : Variant());
    setLeg("COD_PLAN", found ? plans.FieldByName(QStringLiteral("COD_PLAN"))->Value() : Variant());
}

void TdlgCliCbteLeg::cbCargoChange()
{
    if (!legEditing())
        return;
    showCargo();
    // The clerk made the notary the holder: no holder above him.
    if (CliCbteLegUnit::integer(leg(), "PLAN_ID") == TitPlanID) {
        setLeg("RZ_SOC_TIT", Variant());
        setLeg("SEXO_TIT_ID", Variant());
        cbTitular->SetEditValue(Variant());
    }
}

void TdlgCliCbteLeg::cbTitularChange()
{
    using namespace CliCbteLegUnit;
    // The related persons hang from the notary, so without one there is nothing to choose from.
    if (!legEditing() || frmCliente->PerID() <= 0)
        return;
    const Variant holder = cbTitular->EditValue();
    TFBClientDataSet& related = list("tbPerPerLeg");
    // Taken when the holder is removed and also when the chosen one is no longer in the list; both
    // go back to the notary's own data.
    if (holder.isEmptyOrNull() || !related.Locate(QStringLiteral("PER_REL_ID"), holder)) {
        for (const char* name : {"RZ_SOC_TIT", "SEXO_TIT_ID", "PER_TIT_ID", "PER_RELTIPO_ID"})
            setLeg(name, Variant());
        // An empty registry is not restored, so the one on screen stays.
        if (!m_cliNroRegistro.isEmpty()) {
            edNroRegistro->setText(m_cliNroRegistro);
            setLeg("NRO_REGISTRO", m_cliNroRegistro);
        }
        if (m_cliPlanID != -1)
            setLeg("PLAN_ID", m_cliPlanID);
        showCargo();
        return;
    }
    setLeg("RZ_SOC_TIT", related.FieldByName(QStringLiteral("RZ_SOC"))->Value());
    setLeg("SEXO_TIT_ID", related.FieldByName(QStringLiteral("SEXO_ID"))->Value());
    setLeg("PER_TIT_ID", holder);
    const QString registry = text(related, "NRO_REGISTRO");
    // The notary now works under the holder's registry. If the holder has none the box is left
    // empty, and saving is refused until it is filled.
    edNroRegistro->setText(registry);
    setLeg("NRO_REGISTRO", registry);
    const int relation = integer(related, "PER_RELTIPO_ID");
    setLeg("PER_RELTIPO_ID", relation);
    // The relation decides the category: 17 sets the holder's category given by the caller, 14
    // sets 29, and any other leaves the present one.
    if (relation == HolderRelation)
        setLeg("PLAN_ID", TitPlanID);
    else if (relation == AdscriptRelation)
        setLeg("PLAN_ID", AdscriptPlan);
    // After the branches above, so that the name and code match the final category.
    showCargo();
}

// ---- OK and save ---------------------------------------------------------------------------

void TdlgCliCbteLeg::CheckPagoTotal(bool)
{
    // The caller's argument is dropped and the base receives true whatever was passed.
    TdlgCustomCbteCli::CheckPagoTotal(true);
}

void TdlgCliCbteLeg::ResumenText(QString& Text)
{
    using namespace CliCbteLegUnit;
    Text = QStringLiteral("Confirma la emisión de: %1").arg(CbteDef ? CbteDef->CbteDscr : QString());
    Text += LineBreak + Dashes;
    Text += LineBreak + frmCliente->GetRzSoc();
    Text += LineBreak + QStringLiteral("Foja de Legalización: ") + legText("LEG_SERIE") + u'-' + legText("LEG_NRO");
    Text += LineBreak + QStringLiteral("Foja del Documento: ") + legText("DOC_SERIE") + u'-' + legText("DOC_NRO");
    // The book of forms is named when the voucher has one and it carries a description; otherwise
    // the line is left out.
    if (HasTalonario() && !Talonario->Descripcion.isEmpty())
        Text += LineBreak + QStringLiteral("Talonario: ") + Talonario->Descripcion;
    Text += LineBreak + Dashes;
}

void TdlgCliCbteLeg::PostData()
{
    using namespace CliCbteLegUnit;
    // The checks run in the order the clerk fills the form, and the first one that fails ends the
    // save with its message.
    if (frmCliente->CliID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un cliente."));
    if (legText("NRO_MATRICULA").trimmed().isEmpty())
        RaiseCliError(QStringLiteral("El cliente debe tener un nº de matrícula."));
    // The box is not bound, so its text is copied before it is checked; without this a registry
    // typed by hand would be lost.
    setLeg("NRO_REGISTRO", edNroRegistro->text());
    if (edNroRegistro->text().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("El cliente debe tener un nº de registro."));
    const int plan = integer(leg(), "PLAN_ID");
    if (plan < 0)
        RaiseCliError(QStringLiteral("El cliente debe tener un cargo."));
    // An adscript notary acts under a holder, so category 29 needs the holder's name in the row.
    if (plan == AdscriptPlan && legText("RZ_SOC_TIT").trimmed().isEmpty())
        RaiseCliError(QStringLiteral("El cliente si es adscripto debe tener un titular."));
    if (legText("LEG_SERIE").trimmed().isEmpty() || legText("LEG_NRO").trimmed().isEmpty())
        RaiseCliError(QStringLiteral("La serie y número de la foja de legalización son requeridos."));
    // Looks for the invoice again and raises on refusal, since the sheet, the deposit or the
    // invoice may have changed since the last check.
    CheckLegalizacion(false);
    // The row must end up with a real invoice, however the search above finished.
    if (integer(leg(), "CLI_FACT_ID") <= 0)
        RaiseCliError(QStringLiteral("El número y serie de la foja de legalización debe estar facturada."));

    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->SetValue(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value());
    // Brings the category's name and code up to date once more before the row is posted.
    showCargo();
    const int act = integer(leg(), "TIPO_ACTO_ID");
    TFBClientDataSet& acts = list("tbTipoActos");
    // The kind of act is optional: without one, its name and code are not written.
    if (act > 0 && acts.Locate(QStringLiteral("TIPO_ACTO_ID"), act)) {
        setLeg("TIPO_ACTO", acts.FieldByName(QStringLiteral("NOMBRE"))->Value());
        setLeg("COD_ACTO", acts.FieldByName(QStringLiteral("CODIGO"))->Value());
    }
    setLeg("DEPARTAMENTO", frmCliente->Departamento());
    // Stored without outer spaces and in capitals: " ab " becomes "AB". The sheet's series gets
    // the same treatment below.
    setLeg("DOC_SERIE", legText("DOC_SERIE").trimmed().toUpper());
    setLeg("LEG_SERIE", legText("LEG_SERIE").trimmed().toUpper());
    // After the last setLeg, which would put the row back in edit mode, and before the base goes
    // on with the save.
    leg().Post();
    if (TField* nota = cbte.FindField(QStringLiteral("NOTA"))) {
        const QString typed = memNota()->toPlainText();
        // The memo is not bound to the voucher; an empty one is stored as null and not as an empty
        // text.
        if (typed.isEmpty())
            nota->Clear();
        else
            nota->SetAsString(typed);
    }
    TdlgCustomCbteCli::PostData();
}

void TdlgCliCbteLeg::ApplyData(bool& Handled)
{
    try {
        // The base sends the data first; what follows needs the id of the saved voucher.
        TdlgCustomCbteCli::ApplyData(Handled);
    } catch (...) {
        // The clerk corrects what the server refused and saves again.
        if (DataSet()->Active() && !DataSet()->IsEditing())
            DataSet()->Edit();
        // PostData had posted this row, and the handlers ignore the clerk unless it is in edit
        // mode.
        if (leg().Active() && !leg().IsEditing() && !leg().IsEmpty())
            leg().Edit();
        // Passed on so that the caller still learns that the save failed.
        throw;
    }
    const int cbteID = CbteID();
    // Without a saved voucher there is nothing to notify or print.
    if (cbteID <= 0)
        return;
    // Each of these two handles its own errors, so a failed notification does not stop the
    // printing.
    notifyRegistry(cbteID);
    printForm(cbteID);
}

void TdlgCliCbteLeg::notifyRegistry(int CbteID)
{
    const QString sheet = legText("LEG_SERIE") + u'-' + legText("LEG_NRO");
    try {
        // Restores the cursor when the block ends, on an error too.
        const auto hourglass = NewCursorSnapshot();
        showStatus(4, QStringLiteral("Legalización [%1]: enviando datos al CFNA y esperando respuesta...").arg(sheet),
                   Qt::black);
        // Lets the waiting text be painted before the call below, which holds the thread until the
        // reply arrives.
        QApplication::processEvents();
        const Variant reply = MDC().NotifyCbteLegCFNA(CbteID);
        // Success is an array whose first element is true; any other reply is shown as a failed
        // notification.
        if (reply.isArray() && reply[0].toBool())
            showStatus(2, QStringLiteral("Legalización [%1]: se notificó correctamente al CFNA").arg(sheet),
                       Qt::darkGreen);
        else
            showStatus(3, QStringLiteral("Legalización [%1]: no se pudo notificar al CFNA").arg(sheet), Qt::red);
    } catch (...) {
        // The voucher stays saved and pending: the browser notifies it again.
        showStatus(0, QString(), Qt::black);
        // The waiting text is taken away first, so it does not stay on screen behind the message.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

void TdlgCliCbteLeg::printForm(int CbteID)
{
    // Without a chosen format the legalization is saved and notified but not printed.
    const int report = CliCbteLegUnit::integer(leg(), "REP_SYS_ID");
    if (report <= 0)
        return;
    try {
        TVariables variables;
        variables.SetValue(QStringLiteral("CBTE_ID"), CbteID);
        // With a book of forms the report is printed through that book, otherwise it is run
        // directly.
        if (HasTalonario())
            MDR().PrintRepSysByTalonario(report, Talonario->TalID, variables);
        else
            MDR().RunSysReport(report, variables);
    } catch (...) {
        // The legalization is saved: the clerk reprints it from the browser.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

void TdlgCliCbteLeg::showStatus(int Image, const QString& Text, const QColor& Color)
{
    // Indexed by the Image argument. The first two entries just fill positions 0 and 1, which the
    // range test below keeps out: 2 shows the tick, 3 the error, 4 the reload sign, and 0 clears
    // the picture.
    static const QStyle::StandardPixmap images[] = {QStyle::SP_CustomBase, QStyle::SP_CustomBase,
                                                    QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxCritical,
                                                    QStyle::SP_BrowserReload};
    if (Image >= 2 && Image <= 4)
        lbStatusImage->setPixmap(style()->standardIcon(images[Image]).pixmap(16, 16));
    else
        lbStatusImage->clear();
    lbStatusText->setText(Text);
    // A copy is changed and set back, so the label keeps its other colours.
    QPalette palette = lbStatusText->palette();
    palette.setColor(QPalette::WindowText, Color);
    lbStatusText->setPalette(palette);
}

// ---- closing -------------------------------------------------------------------------------

void TdlgCliCbteLeg::AfterShow()
{
    using namespace CliCbteLegUnit;
    // The modules may already be gone when the form closes, so they are looked up and tested here
    // instead of being required.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbte->Close();
        mdc->tbCbteLeg->Close();
    }
    if (TMDL* lists = TCustomDM::Find<TMDL>())
        for (const char* name : {"tbPlanes", "tbTipoActos", "tbPerPerLeg"})
            lists->List(QLatin1String(name))->Close();
    m_reportes->Close();
    m_deposits->Close();
    // Undoes the Attach of BeforeShow, so the lines are no longer tied to this form once it has
    // closed.
    m_linesLink.Release();
    TdlgCustomCbteCli::AfterShow();
}

#include "moc_uCliCbteLeg.cpp"
