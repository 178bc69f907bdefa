/*
 * Edits an account with its currencies, authorised persons, note, overdraft terms and signature
 * image. The account and its details live in datasets of the shared TMDP module, while the two
 * rate lists belong to the dialog. SetParams must run before InitForm and BeforeShow, which shape
 * the lists, tabs and controls from the owner, the root type and the mode. Adding a detail can
 * post the account before the user accepts, so several methods put it back into edit, and
 * CancelData deletes a new account stored that way. PostData checks the savings terms before it
 * stores anything.
 */
#include "qntrcli/treasury/uCuenta.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/OpenPictureDialog.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDR.h"
#include "common/Variables.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/treasury/uCuentaMda.h"
#include "qntrcli/treasury/uCuentaPer.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace CuentaUnit {

// The one type that can carry an interest rate and an overdraft. PostData clears the rates and the
// overdraft flag of an account of another type.
constexpr int SavingsAccount = 302;
// The rate category loaded into both the interest and the overdraft list.
constexpr int SavingsRates = 2;
// In edit mode only members of this group may change the limits, the rate and the overdraft.
constexpr int UsersGroup = 2;
// Stored as BZO_ID in the signature's row, with the account's key as ID. In the account's own
// record BZO_ID holds the owner's kind instead.
constexpr int AccountImage = 9;

TMDP& mdp() { return PersonsModules::MDP(); }

// Lets a null field be compared like a number: with none as 0, a null key fails tests such as ">
// 0".
int integerOr(const TField* field, int none)
{
    return field->IsNull() ? none : field->AsInteger();
}

// The type a new account of an owner kind starts with.
int defaultType(int BzoID)
{
    // Owner kind 2, for example, starts with type 401. The 0 for other kinds makes prepareInsert
    // leave the type field untouched.
    switch (BzoID) {
    case 1: return 301;
    case 2: return 401;
    case 4: return 201;
    default: return 0;
    }
}

GridTableView* grid(TdlgCuenta& form, const QString& name, QWidget* parent, TDataSource* source,
                    std::initializer_list<std::pair<const char*, const char*>> columns)
{
    auto* view = form.CreateComponent<GridTableView>(name, parent);
    view->SetDataSource(source);
    // Cells cannot be typed into; rows change through the buttons, which check the mode first.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const auto& [field, caption] : columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        view->AddColumn(column);
    }
    return view;
}

// Builds a closed list. The category is set in loadRates, and two separate lists are needed so
// that the interest and overdraft combos each have their own current row.
TFBClientDataSet* rateList(TdlgCuenta& form, const QString& name)
{
    auto* list = form.CreateComponent<TFBClientDataSet>(name);
    list->SetRemoteServer(&PersonsModules::MDL().shcMDL());
    list->SetProviderName(QStringLiteral("prTasasInt"));
    list->SetFetchOnDemand(false);
    list->Params().CreateParam(ftSmallint, QStringLiteral("TASASCATEG_ID"), TParamType::Input);
    return list;
}

} // namespace CuentaUnit

TdlgCuenta::TdlgCuenta(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCuenta(BoundControls::SourceOf(*this, QStringLiteral("dsCuenta"), CuentaUnit::mdp().tbCuenta))
    , dsCtaMdas(BoundControls::SourceOf(*this, QStringLiteral("dsCtaMdas"), CuentaUnit::mdp().tbCtaMdas))
    , dsCtaPer(BoundControls::SourceOf(*this, QStringLiteral("dsCtaPer"), CuentaUnit::mdp().tbCtaPer))
    , dsCtaImagen(BoundControls::SourceOf(*this, QStringLiteral("dsCtaImagen"), CuentaUnit::mdp().tbCtaImagen))
    , tbTasasInt(CuentaUnit::rateList(*this, QStringLiteral("tbTasasInt")))
    , tbTasasDescub(CuentaUnit::rateList(*this, QStringLiteral("tbTasasDescub")))
{
    using namespace BoundControls;
    using CuentaUnit::grid;
    // The type and state lists come from this shared module and are opened in InitForm, not here.
    TMDL& mdl = PersonsModules::MDL();
    auto* main = new QVBoxLayout(ClientArea());
    pcCuenta = CreateComponent<TPageControl>(QStringLiteral("pcCuenta"), ClientArea());
    main->addWidget(pcCuenta);
    tsCuenta = CreateComponent<TTabSheet>(QStringLiteral("tsCuenta"), pcCuenta, QStringLiteral("Cuenta"));
    auto* page = new QVBoxLayout(tsCuenta);
    auto* form = new QFormLayout();
    page->addLayout(form);

    edCuenta = Bound<TDBTextEdit>(*this, QStringLiteral("edCuenta"), tsCuenta, dsCuenta, "CUENTA");
    form->addRow(QStringLiteral("Nombre :"), edCuenta);
    cbEstado = BoundLookup(*this, QStringLiteral("cbEstado"), tsCuenta, dsCuenta, "CTA_EST_ID",
                           SourceOf(*this, QStringLiteral("dsCtasEstados"), mdl.List(QStringLiteral("tbCtasEstados"))),
                           QStringLiteral("CTA_EST_ID"), QStringLiteral("CTA_ESTADO"));
    form->addRow(QStringLiteral("Estado :"), cbEstado);
    cbTipo = BoundLookup(*this, QStringLiteral("cbTipo"), tsCuenta, dsCuenta, "CTA_TIPO_ID",
                         SourceOf(*this, QStringLiteral("dsCtasTipos"), mdl.List(QStringLiteral("tbCtasTipos"))),
                         QStringLiteral("CTA_TIPO_ID"), QStringLiteral("CTA_TIPO"));
    form->addRow(QStringLiteral("Tipo :"), cbTipo);
    edNroCta = Bound<TDBTextEdit>(*this, QStringLiteral("edNroCta"), tsCuenta, dsCuenta, "NRO_CTA");
    form->addRow(QStringLiteral("Nro. Cuenta :"), edNroCta);
    edCodCta = Bound<TDBTextEdit>(*this, QStringLiteral("edCodCta"), tsCuenta, dsCuenta, "COD_CTA");
    form->addRow(QStringLiteral("Código :"), edCodCta);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), tsCuenta, dsCuenta, "FEC_INI");
    form->addRow(QStringLiteral("Fecha Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), tsCuenta, dsCuenta, "FEC_FIN");
    form->addRow(QStringLiteral("Fecha Cierre :"), edFecFin);
    chkDefecto = Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), tsCuenta, dsCuenta, "DEFECTO");
    chkDefecto->setText(QStringLiteral("Predeterminada :"));
    form->addRow(chkDefecto);
    edSaldoMin = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edSaldoMin"), tsCuenta, dsCuenta, "SALDO_MIN");
    form->addRow(QStringLiteral("Saldo Mínimo :"), edSaldoMin);
    edSaldoMax = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edSaldoMax"), tsCuenta, dsCuenta, "SALDO_MAX");
    form->addRow(QStringLiteral("Saldo Máximo :"), edSaldoMax);
    edLimiteMensual =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edLimiteMensual"), tsCuenta, dsCuenta, "LIMITE_MENSUAL");
    form->addRow(QStringLiteral("Límite Mensual :"), edLimiteMensual);
    edSaldoAct = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edSaldoAct"), tsCuenta, dsCuenta, "SALDO_ACT");
    // The current balance is for display only and stays disabled in every mode.
    edSaldoAct->setEnabled(false);
    form->addRow(QStringLiteral("Saldo Actual :"), edSaldoAct);
    edImpCalificado =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpCalificado"), tsCuenta, dsCuenta, "IMP_CALIFICADO");
    form->addRow(QStringLiteral("Imp. Calificado :"), edImpCalificado);
    cbTasaInt = BoundLookup(*this, QStringLiteral("cbTasaInt"), tsCuenta, dsCuenta, "TASA_INT_ID",
                            SourceOf(*this, QStringLiteral("dsTasasInt"), tbTasasInt), QStringLiteral("TASAS_INT_ID"),
                            QStringLiteral("DESCRIPCION"));
    lbTasaPorc = new QLabel(tsCuenta);
    auto* rate = new QHBoxLayout();
    rate->addWidget(cbTasaInt, 1);
    rate->addWidget(lbTasaPorc);
    form->addRow(QStringLiteral("Tasa Interés :"), rate);
    chkReqMatrizRiesgo =
        Bound<TDBCheckBox>(*this, QStringLiteral("chkReqMatrizRiesgo"), tsCuenta, dsCuenta, "REQ_MATRIZ_RIESGO");
    chkReqMatrizRiesgo->setText(QStringLiteral("Requiere matriz y perfil vigente"));
    form->addRow(chkReqMatrizRiesgo);

    pcDetalle = CreateComponent<TPageControl>(QStringLiteral("pcDetalle"), tsCuenta);
    page->addWidget(pcDetalle, 1);
    tsMonedas = CreateComponent<TTabSheet>(QStringLiteral("tsMonedas"), pcDetalle, QStringLiteral("Monedas"));
    auto* currencies = new QVBoxLayout(tsMonedas);
    auto* currencyRow = new QHBoxLayout();
    grdMonedas = grid(*this, QStringLiteral("grdMonedas"), tsMonedas, dsCtaMdas,
                      {{"MONEDA", "Moneda"}, {"SIMBOLO", "Símbolo"}});
    currencyRow->addWidget(grdMonedas, 1);
    auto* signature = new QVBoxLayout();
    imgFirma = Bound<TDBImage>(*this, QStringLiteral("imgFirma"), tsMonedas, dsCtaImagen, "IMAGEN");
    imgFirma->setMinimumSize(160, 80);
    signature->addWidget(imgFirma, 1);
    btnFirmaCargar = CreateComponent<QPushButton>(QStringLiteral("btnFirmaCargar"), tsMonedas);
    btnFirmaCargar->setText(QStringLiteral("Cargar firma..."));
    btnFirmaBorrar = CreateComponent<QPushButton>(QStringLiteral("btnFirmaBorrar"), tsMonedas);
    btnFirmaBorrar->setText(QStringLiteral("Borrar firma"));
    signature->addWidget(btnFirmaCargar);
    signature->addWidget(btnFirmaBorrar);
    currencyRow->addLayout(signature);
    currencies->addLayout(currencyRow, 1);
    auto* currencyButtons = new QHBoxLayout();
    btnMdaInsert = CreateComponent<QPushButton>(QStringLiteral("btnMdaInsert"), tsMonedas);
    btnMdaInsert->setText(QStringLiteral("Nuevo"));
    btnMdaDelete = CreateComponent<QPushButton>(QStringLiteral("btnMdaDelete"), tsMonedas);
    btnMdaDelete->setText(QStringLiteral("Eliminar"));
    currencyButtons->addWidget(btnMdaInsert);
    currencyButtons->addWidget(btnMdaDelete);
    currencyButtons->addStretch();
    currencies->addLayout(currencyButtons);
    currencies->addWidget(new QLabel(QStringLiteral("NOTA: si no se indica una moneda se asumirá que la cuenta es "
                                                    "multimoneda."),
                                     tsMonedas));

    tsAutorizados =
        CreateComponent<TTabSheet>(QStringLiteral("tsAutorizados"), pcDetalle, QStringLiteral("Autorizados"));
    auto* persons = new QVBoxLayout(tsAutorizados);
    grdAutorizados = grid(*this, QStringLiteral("grdAutorizados"), tsAutorizados, dsCtaPer,
                          {{"RZ_SOC", "Apellido y Nombre"}, {"NRO_DOC", "Nro. Doc."}, {"CUIT", "CUIT"},
                           {"CTA_PER_CLASIF", "Clasificación"}, {"FEC_ALTA", "Fecha Alta"}, {"FEC_BAJA", "Fecha Baja"}});
    persons->addWidget(grdAutorizados, 1);
    auto* personButtons = new QHBoxLayout();
    btnPerInsert = CreateComponent<QPushButton>(QStringLiteral("btnPerInsert"), tsAutorizados);
    btnPerInsert->setText(QStringLiteral("Nuevo"));
    btnPerEdit = CreateComponent<QPushButton>(QStringLiteral("btnPerEdit"), tsAutorizados);
    btnPerEdit->setText(QStringLiteral("Editar"));
    btnPerDelete = CreateComponent<QPushButton>(QStringLiteral("btnPerDelete"), tsAutorizados);
    btnPerDelete->setText(QStringLiteral("Eliminar"));
    personButtons->addWidget(btnPerInsert);
    personButtons->addWidget(btnPerEdit);
    personButtons->addWidget(btnPerDelete);
    personButtons->addStretch();
    persons->addLayout(personButtons);

    tsNotas = CreateComponent<TTabSheet>(QStringLiteral("tsNotas"), pcDetalle, QStringLiteral("Notas"));
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), tsNotas, dsCuenta, "NOTA");
    (new QVBoxLayout(tsNotas))->addWidget(edNota);

    tsSobregiro =
        CreateComponent<TTabSheet>(QStringLiteral("tsSobregiro"), pcDetalle, QStringLiteral("Sobregiro CA"));
    auto* overdraft = new QFormLayout(tsSobregiro);
    chkOperaDescubierto =
        Bound<TDBCheckBox>(*this, QStringLiteral("chkOperaDescubierto"), tsSobregiro, dsCuenta, "OPERA_DESCUBIERTO");
    chkOperaDescubierto->setText(QStringLiteral("Opera Descubierto :"));
    overdraft->addRow(chkOperaDescubierto);
    edFecHastaDescub =
        Bound<TDBDateEdit>(*this, QStringLiteral("edFecHastaDescub"), tsSobregiro, dsCuenta, "FEC_HASTA_DESCUBIERTO");
    overdraft->addRow(QStringLiteral("Fec. Hasta Descub.:"), edFecHastaDescub);
    edImpDescub = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpDescub"), tsSobregiro, dsCuenta, "IMP_DESCUBIERTO");
    overdraft->addRow(QStringLiteral("Monto Descub. :"), edImpDescub);
    cbTasaDescub = BoundLookup(*this, QStringLiteral("cbTasaDescub"), tsSobregiro, dsCuenta, "TASA_INT_DESCUBIERTO_ID",
                               SourceOf(*this, QStringLiteral("dsTasasDescub"), tbTasasDescub),
                               QStringLiteral("TASAS_INT_ID"), QStringLiteral("DESCRIPCION"));
    overdraft->addRow(QStringLiteral("Tasa Int. Descub. :"), cbTasaDescub);

    acPreview = CreateAction(QStringLiteral("acPreview"), QStringLiteral(" Vista Previa"));
    acPreview->SetOnExecute([this](TAction&) { Preview(); });
    // Needs a stored account: while CTA_ID is null or not above 0 there is nothing to print, so a
    // new account's button stays disabled until it has a key.
    acPreview->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(m_printButton && DataSet() && DataSet()->Active()
                          && CuentaUnit::integerOr(DataSet()->FieldByName(QStringLiteral("CTA_ID")), 0) > 0);
    });
    btnPreview = new TButton(ClientArea());
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->SetAction(acPreview);
    main->addWidget(btnPreview, 0, Qt::AlignLeft);

    // The buttons go through runGuarded, because an exception must not escape from a slot into
    // Qt's event loop.
    connect(btnMdaInsert, &QPushButton::clicked, this, [this] { runGuarded(&TdlgCuenta::InsertMoneda); });
    connect(btnMdaDelete, &QPushButton::clicked, this, [this] { runGuarded(&TdlgCuenta::DeleteMoneda); });
    connect(btnPerInsert, &QPushButton::clicked, this, [this] { runGuarded(&TdlgCuenta::InsertAutorizado); });
    connect(btnPerEdit, &QPushButton::clicked, this, [this] { runGuarded(&TdlgCuenta::EditAutorizado); });
    connect(btnPerDelete, &QPushButton::clicked, this, [this] { runGuarded(&TdlgCuenta::DeleteAutorizado); });
    connect(btnFirmaCargar, &QPushButton::clicked, this, [this] { runGuarded(&TdlgCuenta::LoadFirma); });
    connect(btnFirmaBorrar, &QPushButton::clicked, this, [this] { runGuarded(&TdlgCuenta::ClearFirma); });
    // The signals activated and clicked come from the user's own action, not from code setting the
    // control. Showing a record therefore does not rename the account or reload the rates.
    connect(cbTipo, &QComboBox::activated, this, [this] { runGuarded(&TdlgCuenta::typeChosen); });
    connect(chkOperaDescubierto, &QCheckBox::clicked, this, [this] { runGuarded(&TdlgCuenta::overdraftToggled); });
    // The percentage comes from the current row of the rate list: a CURRENT_PORC of 12 shows as
    // "12 %". With the list closed or empty the label is cleared.
    connect(cbTasaInt, &QComboBox::activated, this, [this] {
        lbTasaPorc->setText(tbTasasInt->Active() && !tbTasasInt->IsEmpty()
                                ? tbTasasInt->FieldByName(QStringLiteral("CURRENT_PORC"))->AsString() + u" %"_qs
                                : QString());
    });
}

// Runs one of the dialog's methods and hands whatever it throws to the common handler, so errors
// raised with RaiseCliError inside it end there and the dialog stays open.
void TdlgCuenta::runGuarded(void (TdlgCuenta::*action)())
{
    try {
        (this->*action)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TdlgCuenta::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Cuenta"));
    SetDataSet(CuentaUnit::mdp().tbCuenta);
    SetApplyChanges(false);
}

void TdlgCuenta::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Items 2 to 7 are owner kind, owner, root type, number prefix, owner name and print button. A
    // missing one falls back to 0, empty text or false, which turns its feature off.
    m_bzoID = GetParam(Params, 2, 0).toInt();
    m_entID = GetParam(Params, 3, 0).toInt();
    m_ctaTipoRaiz = GetParam(Params, 4, 0).toInt();
    m_nroCtaPrefijo = GetParam(Params, 5, QString()).toString();
    m_ctaNombre = GetParam(Params, 6, QString()).toString();
    m_printButton = GetParam(Params, 7, false).toBool();
}

void TdlgCuenta::InitForm()
{
    TDataBaseDialog::InitForm();
    TFBClientDataSet* types = PersonsModules::MDL().List(QStringLiteral("tbCtasTipos"));
    // The list is shared and its root may differ from the last use, so it is always reopened. The
    // states take no parameter here and are opened just once.
    types->Close();
    // The sign of the root is ignored for the list: 3 and -3 both load the types under 3.
    // BeforeShow compares the signed value, so only 3 shows the risk matrix box.
    types->Params().ParamByName(QStringLiteral("PARENT_ID")).SetAsInteger(std::abs(m_ctaTipoRaiz));
    types->Open();
    TFBClientDataSet* states = PersonsModules::MDL().List(QStringLiteral("tbCtasEstados"));
    if (!states->Active())
        states->Open();
    // Drops rates left from an earlier account. They are loaded again once the type is known to be
    // savings.
    closeRates();
    // Authorised persons apply only to owners of kind 1.
    tsAutorizados->SetTabVisible(m_bzoID == 1);
    SetTabCaptionNumbers(pcDetalle, 0);
    pcDetalle->SetActivePage(tsMonedas);
    // Hidden until BeforeShow has read the account's type.
    tsSobregiro->SetTabVisible(false);
}

// Gives empty text when the list is closed or the type is not in it, and prepareInsert then
// proposes no name. Locate moves the current row of the shared list.
QString TdlgCuenta::ctaTipoName(int CtaTipoID) const
{
    TFBClientDataSet* types = PersonsModules::MDL().List(QStringLiteral("tbCtasTipos"));
    if (!types->Active() || !types->Locate(QStringLiteral("CTA_TIPO_ID"), CtaTipoID))
        return QString();
    return types->FieldByName(QStringLiteral("CTA_TIPO"))->AsString();
}

// Reads the record, not the combo, and gives 0 when no type is set.
int TdlgCuenta::ctaTipoID() const
{
    return CuentaUnit::integerOr(DataSet()->FieldByName(QStringLiteral("CTA_TIPO_ID")), 0);
}

// The handlers that change details or the signature test this themselves, in addition to the
// buttons being disabled.
bool TdlgCuenta::writable() const
{
    return Mode() == dmInsert || Mode() == dmEdit;
}

void TdlgCuenta::BeforeShow()
{
    // The base class runs first; the steps below read and fill the record in DataSet().
    TDataBaseDialog::BeforeShow();
    switch (Mode()) {
    case dmInsert:
        prepareInsert();
        break;
    case dmEdit:
        prepareEdit();
        break;
    case dmView:
        prepareView();
        break;
    default:
        break;
    }
    // Read after the switch, because prepareInsert may have just set the type.
    const bool savings = ctaTipoID() == CuentaUnit::SavingsAccount;
    // Both conditions are needed: the system must allow overdraft and the account must be of type
    // 302.
    showOverdraftTab(ParamSys().CA_OperaDescubierto && savings);
    chkReqMatrizRiesgo->setVisible(m_ctaTipoRaiz == 3);
    btnPreview->setVisible(m_printButton);
    // The buttons follow writable(), so a view shows the details but cannot change them.
    for (QPushButton* button : {btnMdaInsert, btnMdaDelete, btnPerInsert, btnPerEdit, btnPerDelete, btnFirmaCargar,
                                btnFirmaBorrar})
        button->setEnabled(writable());
}

void TdlgCuenta::prepareInsert()
{
    TFBClientDataSet& account = *DataSet();
    // The number is the prefix and the owner's next account: with prefix 1500 and two accounts
    // already there it becomes 1500/3. Without a prefix the field is left alone.
    if (!m_nroCtaPrefijo.isEmpty())
        account.FieldByName(QStringLiteral("NRO_CTA"))
            ->SetAsString(QStringLiteral("%1/%2").arg(m_nroCtaPrefijo).arg(CtasService().GetCtaCount(m_bzoID, m_entID) + 1));
    // The state cannot be chosen while the account is new.
    cbEstado->setEnabled(false);
    // Overdraft and rate start locked and are opened by typeChosen when the user picks the savings
    // type.
    chkOperaDescubierto->setEnabled(false);
    enableOverdraftValues(false);
    cbTasaInt->setEnabled(false);
    const int type = CuentaUnit::defaultType(m_bzoID);
    if (type > 0)
        account.FieldByName(QStringLiteral("CTA_TIPO_ID"))->SetAsInteger(type);
    // The name is looked up after the default type has been written, so it matches the type the
    // account starts with.
    const QString typeName = ctaTipoName(ctaTipoID());
    if (!m_ctaNombre.isEmpty() && !typeName.isEmpty())
        account.FieldByName(QStringLiteral("CUENTA"))->SetAsString(QStringLiteral("%1 - %2").arg(m_ctaNombre, typeName));
    // The base currency is proposed only when the opener passed a name and the account has no
    // currency yet. Otherwise the account is not posted here and stays a plain insert.
    if (m_ctaNombre.isEmpty() || !CuentaUnit::mdp().tbCtaMdas->IsEmpty())
        return;
    // A detail row hangs from a stored account: adding it posts the new
    // account, which goes on being edited.
    TFBClientDataSet* currencies = CuentaUnit::mdp().tbCtaMdas;
    const int base = ParamSys().MonedaBase;
    currencies->Append();
    // The key is read after Append, when the account has already been posted, so the row takes the
    // key of the stored account.
    currencies->FieldByName(QStringLiteral("CTA_ID"))->SetValue(account.FieldByName(QStringLiteral("CTA_ID"))->Value());
    currencies->FieldByName(QStringLiteral("MDA_ID"))->SetAsInteger(base);
    // Description and symbol are filled in by hand because the grid shows these two fields of the
    // row.
    currencies->FieldByName(QStringLiteral("MONEDA"))->SetAsString(GetCbteService().GetMonedaDescr(base));
    currencies->FieldByName(QStringLiteral("SIMBOLO"))->SetAsString(ParamSys().CurrencyString);
    currencies->Post();
    // The account goes back into edit so that the bound controls can still change it. CancelData
    // recognises this case by the state no longer being dsInsert.
    if (!account.IsEditing())
        account.Edit();
}

void TdlgCuenta::prepareEdit()
{
    TFBClientDataSet& account = *DataSet();
    const int ctaID = CuentaUnit::integerOr(account.FieldByName(QStringLiteral("CTA_ID")), 0);
    // Once an account has movements its type and start date are fixed.
    if (ctaID > 0 && CtasService().CtaTieneMovs(ctaID)) {
        cbTipo->setEnabled(false);
        edFecIni->setEnabled(false);
    }
    const bool users = ::UserSession().InGroup(CuentaUnit::UsersGroup);
    // Users outside the group see the limits but cannot change them.
    for (QWidget* amount : {static_cast<QWidget*>(edSaldoMin), static_cast<QWidget*>(edSaldoMax),
                            static_cast<QWidget*>(edLimiteMensual), static_cast<QWidget*>(edImpCalificado)})
        amount->setEnabled(users);
    const bool savings = ctaTipoID() == CuentaUnit::SavingsAccount;
    // The lists must be open for the combos to show the stored rates, even for a user who may not
    // change them.
    if (savings)
        loadRates(CuentaUnit::SavingsRates);
    cbTasaInt->setEnabled(savings && users);
    chkOperaDescubierto->setEnabled(savings && users);
    // The overdraft terms open only for a savings account, a member of the group and a stored flag
    // of "S"; if one of the three fails they stay locked.
    enableOverdraftValues(savings && users
                          && account.FieldByName(QStringLiteral("OPERA_DESCUBIERTO"))->AsString() == u"S"_qs);
}

void TdlgCuenta::prepareView()
{
    for (QWidget* control : {static_cast<QWidget*>(cbTipo), static_cast<QWidget*>(cbEstado),
                             static_cast<QWidget*>(cbTasaInt), static_cast<QWidget*>(cbTasaDescub),
                             static_cast<QWidget*>(edFecIni), static_cast<QWidget*>(edFecFin)})
        control->setEnabled(false);
    // A view needs the rates too, since the combos find their descriptions in these lists.
    if (ctaTipoID() == CuentaUnit::SavingsAccount)
        loadRates(CuentaUnit::SavingsRates);
}

// These three go together: they are the values PostData demands when the account operates in
// overdraft.
void TdlgCuenta::enableOverdraftValues(bool Enabled)
{
    edFecHastaDescub->setEnabled(Enabled);
    edImpDescub->setEnabled(Enabled);
    cbTasaDescub->setEnabled(Enabled);
}

void TdlgCuenta::showOverdraftTab(bool Visible)
{
    tsSobregiro->SetTabVisible(Visible);
}

void TdlgCuenta::loadRates(int Categoria)
{
    for (TFBClientDataSet* list : {tbTasasInt, tbTasasDescub}) {
        // Both lists are closed before the category changes, so that Open fetches the rows of the
        // new one.
        list->Close();
        // Without this, each call would add the IS_FIXED condition once more.
        list->ClearConditions();
        list->Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetAsInteger(Categoria);
        // Only rates marked as fixed are offered.
        list->AddCondition(QStringLiteral("IS_FIXED"), QStringLiteral("S"), coEqual, true);
        list->Open();
    }
}

// Closing and disabling go together, so that a combo is not left open to the user over a closed
// list.
void TdlgCuenta::closeRates()
{
    tbTasasInt->Close();
    tbTasasDescub->Close();
    cbTasaInt->setEnabled(false);
    cbTasaDescub->setEnabled(false);
}

void TdlgCuenta::typeChosen()
{
    TFBClientDataSet& account = *DataSet();
    // Outside an edit the name cannot be written, so a choice has no effect.
    if (!account.IsEditing())
        return;
    // The type is read from the record, so the combo must have written its field before this
    // handler runs.
    const int type = ctaTipoID();
    // With an owner name from the opener, each choice of type rewrites the account's name,
    // replacing one typed by hand. Without it the name is left to the user.
    if (!m_ctaNombre.isEmpty())
        account.FieldByName(QStringLiteral("CUENTA"))
            ->SetAsString(QStringLiteral("%1 - %2").arg(m_ctaNombre, ctaTipoName(type)));
    if (type == CuentaUnit::SavingsAccount) {
        const bool overdraft = ParamSys().CA_OperaDescubierto;
        showOverdraftTab(overdraft);
        // The flag is read from the record, so going to another type and back to savings before
        // accepting brings the overdraft terms back as they were.
        if (overdraft) {
            chkOperaDescubierto->setEnabled(true);
            enableOverdraftValues(account.FieldByName(QStringLiteral("OPERA_DESCUBIERTO"))->AsString() == u"S"_qs);
        }
        loadRates(CuentaUnit::SavingsRates);
        cbTasaInt->setEnabled(true);
    } else {
        // Only the screen changes here. The stored rates stay in the record until PostData clears
        // them, so switching back loses nothing.
        showOverdraftTab(false);
        closeRates();
    }
}

// Takes the state from the box itself and so does not depend on the click having reached the field
// already.
void TdlgCuenta::overdraftToggled()
{
    enableOverdraftValues(chkOperaDescubierto->isChecked());
}

// Completes the record, checks the savings terms, stores the signature and then posts. The order
// matters: an error raised by a check leaves before the signature and the account are stored.
void TdlgCuenta::PostData()
{
    TFBClientDataSet& account = *DataSet();
    // Adding a currency, a person or a signature may have posted the account, and a posted record
    // has to be in edit before its fields are set.
    if (!account.IsEditing())
        account.Edit();
    // The texts of type and state are stored next to their IDs, taken from what the combos show.
    account.FieldByName(QStringLiteral("CTA_TIPO"))->SetAsString(cbTipo->currentText());
    account.FieldByName(QStringLiteral("CTA_ESTADO"))->SetAsString(cbEstado->currentText());
    // The owner comes from the opener's parameters and overwrites whatever the record held.
    account.FieldByName(QStringLiteral("BZO_ID"))->SetAsInteger(m_bzoID);
    account.FieldByName(QStringLiteral("ID"))->SetAsInteger(m_entID);
    const int type = ctaTipoID();
    if (type == CuentaUnit::SavingsAccount) {
        // A null rate reads as 0, so below 1 covers both a missing and a zero ID.
        if (CuentaUnit::integerOr(account.FieldByName(QStringLiteral("TASA_INT_ID")), 0) < 1)
            RaiseCliError(QStringLiteral("Debe seleccionar una tasa de interés para este tipo de cuenta."));
        // The rate, the end date and the amount are demanded only while the flag is "S"; a savings
        // account without overdraft passes with all three empty.
        if (account.FieldByName(QStringLiteral("OPERA_DESCUBIERTO"))->AsString() == u"S"_qs) {
            if (CuentaUnit::integerOr(account.FieldByName(QStringLiteral("TASA_INT_DESCUBIERTO_ID")), 0) < 1)
                RaiseCliError(QStringLiteral("Debe seleccionar una tasa de interés para operar en descubierto."));
            if (account.FieldByName(QStringLiteral("FEC_HASTA_DESCUBIERTO"))->IsNull())
                RaiseCliError(QStringLiteral("Debe ingresar una fecha límite para operar en descubierto."));
            // The amount must be above zero: 0 and negative limits are refused, 0.01 is accepted.
            if (!(account.FieldByName(QStringLiteral("IMP_DESCUBIERTO"))->AsCurrency() > Currency()))
                RaiseCliError(QStringLiteral("Debe ingresar un monto límite para operar en descubierto."));
        }
    } else {
        // Rates chosen before a change of type must not stay on an account that is no longer
        // savings. The flag goes to "N", while the overdraft date and amount are left as they are.
        account.FieldByName(QStringLiteral("TASA_INT_ID"))->SetValue(Variant::null());
        account.FieldByName(QStringLiteral("TASA_INT_DESCUBIERTO_ID"))->SetValue(Variant::null());
        if (account.FieldByName(QStringLiteral("OPERA_DESCUBIERTO"))->AsString() == u"S"_qs)
            account.FieldByName(QStringLiteral("OPERA_DESCUBIERTO"))->SetAsString(QStringLiteral("N"));
    }
    saveSignature();
    TDataBaseDialog::PostData();
    // Set only once the base class has posted without an error. From here on CancelData no longer
    // deletes the account.
    m_posted = true;
    // Runs last because it needs the key of the posted account. The type is the one read before
    // the checks.
    SetDefectoUnicoPorCtaTipo(account.FieldByName(QStringLiteral("CTA_ID")), type);
}

void TdlgCuenta::saveSignature()
{
    TFBClientDataSet* image = CuentaUnit::mdp().tbCtaImagen;
    if (!image->Active() || image->IsEmpty())
        return;
    // ClearFirma leaves a row with a null image, and this is where it goes away, so no empty
    // signature is kept.
    if (image->FieldByName(QStringLiteral("IMAGEN"))->AsBytes().isEmpty()) {
        image->Delete();
        return;
    }
    if (!image->IsEditing())
        image->Edit();
    // The row is tied to the account by kind 9 and CTA_ID. Both are written again here, so the
    // signature carries the key the account has at the moment of storing.
    image->FieldByName(QStringLiteral("BZO_ID"))->SetAsInteger(CuentaUnit::AccountImage);
    image->FieldByName(QStringLiteral("ID"))->SetValue(DataSet()->FieldByName(QStringLiteral("CTA_ID"))->Value());
    image->Post();
}

void TdlgCuenta::CancelData()
{
    TFBClientDataSet* account = DataSet();
    // The base class is enough for an edit, for an account already accepted, and for a new one
    // still in its first insert. The rest is a new account that a detail caused to be posted: its
    // state is no longer dsInsert and m_posted is still false.
    if (Mode() != dmInsert || m_posted || !account || account->State() == dsInsert) {
        TDataBaseDialog::CancelData();
        return;
    }
    // The new account was posted to hang its currency from it: it goes whole.
    if (account->IsEditing())
        account->Cancel();
    // The pending edit was cancelled first, so what is deleted is the stored record.
    account->Delete();
}

void TdlgCuenta::InsertMoneda()
{
    if (!writable())
        return;
    // The currency dialog adds its row to the account, which posts a new account as prepareInsert
    // does.
    ExecuteInsert<TdlgCuentaMda>(false);
    // Puts the account back into edit if adding the row posted it, so the user can go on with the
    // other fields.
    if (!DataSet()->IsEditing())
        DataSet()->Edit();
}

void TdlgCuenta::DeleteMoneda()
{
    TFBClientDataSet* currencies = CuentaUnit::mdp().tbCtaMdas;
    // There must be a current row before it can be offered for deletion.
    if (!writable() || currencies->IsEmpty())
        return;
    DeleteRecordConfirm(*currencies, false, true);
}

void TdlgCuenta::InsertAutorizado()
{
    if (!writable())
        return;
    // The person dialog gets the mode, then the owner's kind and ID in places 2 and 3, the same
    // places this dialog reads them from.
    Execute<TdlgCuentaPer>({int(dmInsert), 0, m_bzoID, m_entID});
    // As with currencies, the account may have left its edit state meanwhile.
    if (!DataSet()->IsEditing())
        DataSet()->Edit();
}

void TdlgCuenta::EditAutorizado()
{
    if (!writable() || CuentaUnit::mdp().tbCtaPer->IsEmpty())
        return;
    Execute<TdlgCuentaPer>({int(dmEdit), 0, m_bzoID, m_entID});
}

void TdlgCuenta::DeleteAutorizado()
{
    TFBClientDataSet* persons = CuentaUnit::mdp().tbCtaPer;
    // A person with an end date in FEC_BAJA is kept, and the button then does nothing. Only one
    // still without that date can be deleted, and without a question first.
    if (!writable() || persons->IsEmpty() || !persons->FieldByName(QStringLiteral("FEC_BAJA"))->IsNull())
        return;
    persons->Delete();
}

void TdlgCuenta::LoadFirma()
{
    if (!writable())
        return;
    TOpenPictureDialog picker(this);
    if (!picker.Execute(this))
        return;
    // The whole file is read before the dataset is touched, so an unreadable file leaves the
    // former signature as it was.
    QFile file(picker.FileName());
    if (!file.open(QIODevice::ReadOnly))
        RaiseCliError(QStringLiteral("No se puede leer el archivo %1.").arg(picker.FileName()));
    const QByteArray bytes = file.readAll();
    TFBClientDataSet* image = CuentaUnit::mdp().tbCtaImagen;
    // An account has one signature row: the first load appends it and a later load replaces its
    // image.
    if (image->IsEmpty())
        image->Append();
    else
        image->Edit();
    image->FieldByName(QStringLiteral("BZO_ID"))->SetAsInteger(CuentaUnit::AccountImage);
    image->FieldByName(QStringLiteral("ID"))->SetValue(DataSet()->FieldByName(QStringLiteral("CTA_ID"))->Value());
    image->FieldByName(QStringLiteral("IMAGEN"))->SetValue(Variant(bytes));
    image->Post();
    // The account must be in edit again for the user to go on and accept.
    if (!DataSet()->IsEditing())
        DataSet()->Edit();
}

// Empties the image but keeps its row; saveSignature deletes that row when the user accepts.
void TdlgCuenta::ClearFirma()
{
    TFBClientDataSet* image = CuentaUnit::mdp().tbCtaImagen;
    if (!writable() || image->IsEmpty())
        return;
    image->Edit();
    image->FieldByName(QStringLiteral("IMAGEN"))->SetValue(Variant::null());
    image->Post();
}

void TdlgCuenta::Preview()
{
    // The number of the system report that prints one account.
    constexpr int AccountReport = 81;
    const int ctaID = CuentaUnit::integerOr(DataSet()->FieldByName(QStringLiteral("CTA_ID")), 0);
    // Repeats the condition of the action, whose enabled state is worked out separately, before a
    // report is started.
    if (!m_printButton || ctaID <= 0)
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("CTA_ID"), ctaID);
    // The type goes along as it stands in the record, which may hold a choice not yet accepted.
    variables.SetValue(QStringLiteral("CTA_TIPO_ID"), ctaTipoID());
    MDR().RunSysReport(AccountReport, variables);
}

#include "moc_uCuenta.cpp"
