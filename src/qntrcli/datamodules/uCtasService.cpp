/*
 * Answers questions about accounts: balances, permissions and types come from numbered server
 * calls, account rows from provider datasets of the objects module. TCtasService hands rows back
 * as Variant packets. A TCuentas loads such a packet, settles on one row and copies it into its
 * fields, and it gets its currencies from a TCuentasMonedas that is filled on first use. The two
 * sides depend on each other, since the text of a permission refusal is itself built by loading a
 * TCuentas with the check off.
 */
#include "qntrcli/datamodules/uCtasService.h"

#include "common/AccountPermissionRefusal.h"
#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/ToolBox.h"
#include "midas/AppServer.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QScopeGuard>

namespace CtasServiceUnit {

enum : int {
    csGetUsrPcCtaPerm = 2,
    csGetUsrPcCtaID = 3,
    csGetCtaSaldoFiltro = 6,
    csCalcCtaEstimulo = 14,
    csGetLastCtaNro = 15,
    csHasCtaMovs = 16,
    csGetCtaSaldoPend = 18,
    csGetCtaSaldo = 19,
    csGetCtaCliID = 35,
    csSimulateCtaCA = 72,
    csGetCtaSaldosLimite = 89,
    csGetCtaDscr = 91,
};

// The days of one capitalisation period.
constexpr int DaysPerPeriod = 30;

// Finds the module that exists now and never creates one, so reading accounts too early ends in an
// exception rather than a null pointer.
TMDO& objectsModule()
{
    TMDO* module = TCustomDM::Find<TMDO>();
    if (!module)
        throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
    return *module;
}

// The caller chooses what no reply means: 0 where that stands for nothing found, -1 where 0 would
// already count as permission.
int toInt(const Variant& value, int none)
{
    return value.isEmptyOrNull() ? none : value.toInt();
}

// A packet need not carry every column: a missing one reads as an empty text here, and as 0 or an
// empty date in the helpers below.
QString text(const TClientDataSet& row, const char* name)
{
    const TField* field = row.FindField(QString::fromLatin1(name));
    return field ? field->AsString() : QString();
}

int integer(const TClientDataSet& row, const char* name)
{
    const TField* field = row.FindField(QString::fromLatin1(name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

double number(const TClientDataSet& row, const char* name)
{
    const TField* field = row.FindField(QString::fromLatin1(name));
    return field && !field->IsNull() ? field->AsFloat() : 0;
}

TDateTime date(const TClientDataSet& row, const char* name)
{
    const TField* field = row.FindField(QString::fromLatin1(name));
    return field && !field->IsNull() ? field->AsDateTime() : TDateTime();
}

std::unique_ptr<TFBClientDataSet> providerDataSet(const char* provider)
{
    auto dataSet = std::make_unique<TFBClientDataSet>();
    dataSet->SetRemoteServer(&objectsModule().shcMDO());
    dataSet->SetProviderName(QString::fromLatin1(provider));
    dataSet->SetFetchOnDemand(false);
    return dataSet;
}

bool isEmptyPacket(const Variant& packet)
{
    return packet.isEmptyOrNull();
}

Currency toCurrency(const Variant& value)
{
    return value.isEmptyOrNull() ? Currency() : value.toCurrency();
}

// An element of a list of accounts as an id: 0 when it is no number.
int accountOf(const Variant& element)
{
    // One bad element must not stop the summing of a whole list, so a failed conversion ends here
    // instead of reaching GetSaldoCtas.
    try {
        return element.isEmptyOrNull() ? 0 : element.toInt();
    } catch (const Exception&) {
        return 0;
    }
}

} // namespace CtasServiceUnit

// Everything below 100 counts as a root type, negatives included: 99 is one, 100 is not.
// AddCtaTipoFilter sorts out 0 before asking.
bool IsCtaTipoRaiz(int CtaTipoID)
{
    return CtaTipoID < 100;
}

void AddCtaTipoFilter(TFBClientDataSet& DataSet, const Variant& Filter, bool RootAware)
{
    // A list is matched against CTA_TIPO_ID even when RootAware is set, so a root type in it is
    // not looked up in CTA_TIPO_RAIZ.
    if (Filter.isArray()) {
        DataSet.AddCondition(QStringLiteral("VW_CTAS.CTA_TIPO_ID"), Filter, coInList, false);
        return;
    }
    const int type = CtasServiceUnit::toInt(Filter, 0);
    // No filter (unassigned, Null or 0) offers every type.
    if (type == 0)
        return;
    // A root type may come with a minus sign and is compared without it: with RootAware, -5 asks
    // for CTA_TIPO_RAIZ = 5, while 120 asks for CTA_TIPO_ID = 120.
    if (RootAware && IsCtaTipoRaiz(type))
        DataSet.AddCondition(QStringLiteral("VW_CTAS.CTA_TIPO_RAIZ"), Variant(double(qAbs(type))), coEqual, false);
    else
        DataSet.AddCondition(QStringLiteral("VW_CTAS.CTA_TIPO_ID"), type, coEqual, false);
}

TCtasService::TCtasService() = default;
TCtasService::~TCtasService() = default;

Variant TCtasService::call(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return MDC().GetServer().Call(DispID, Arguments);
}

// The user and the computer go to the end here, unlike in TCbteService: for account 7 the server
// gets session id, 7, user id, computer name.
Variant TCtasService::callAsUser(int DispID, VariantArray Arguments)
{
    Arguments.append(UserSession().UsrID);
    Arguments.append(UserSession().LoginInfo.ComputerName);
    return call(DispID, std::move(Arguments));
}

// Made afresh for each operation: the objects module they read through may
// have been created again since the last one.
TFBClientDataSet& TCtasService::accounts()
{
    // The assignment destroys the previous dataset, so a reference from an earlier call is dead
    // after this one.
    m_tbCta = CtasServiceUnit::providerDataSet("prCuenta");
    return *m_tbCta;
}

TFBClientDataSet& TCtasService::currencies()
{
    m_tbCtaMdas = CtasServiceUnit::providerDataSet("prCtasMdas");
    // A new dataset starts without this parameter; GetCtaMonedas looks it up by name before
    // opening.
    m_tbCtaMdas->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
    return *m_tbCtaMdas;
}

template <class AddConditions>
Variant TCtasService::readAccounts(AddConditions addConditions)
{
    TFBClientDataSet& view = accounts();
    view.Close();
    // The guard also runs when Open throws. On the normal path the return value is made before the
    // guard runs, so the packet is taken while the view is still open.
    const auto closeAtEnd = qScopeGuard([&view] {
        view.Close();
        view.ClearConditions();
    });
    view.ClearConditions();
    addConditions(view);
    view.Open();
    return view.Data();
}

int TCtasService::GetCtaCount(int BzoID, int ID)
{
    return CtasServiceUnit::toInt(call(CtasServiceUnit::csGetLastCtaNro, {BzoID, ID}), 0);
}

bool TCtasService::CtaTieneMovs(int CtaID)
{
    const Variant reply = call(CtasServiceUnit::csHasCtaMovs, {CtaID});
    return !reply.isEmptyOrNull() && reply.toBool();
}

Currency TCtasService::GetSaldoCta(int CtaID, TDateTime Fecha)
{
    return GetSaldoCtas(Variant(VariantArray{CtaID}), Variant::null(), Fecha);
}

Currency TCtasService::GetSaldoCtas(const Variant& CtaIDs, const Variant& Filtro, TDateTime Fecha)
{
    Currency total;
    if (!CtaIDs.isArray())
        return total;
    // Makes one request per element. An account listed twice is added twice, a reply without a
    // value adds 0, and an element that is no number is still asked for, as account 0.
    for (const Variant& element : CtaIDs.array())
        total += CtasServiceUnit::toCurrency(
            call(CtasServiceUnit::csGetCtaSaldoFiltro, {CtasServiceUnit::accountOf(element), Fecha, Filtro}));
    return total;
}

Currency TCtasService::GetSaldoDisponible(int CtaID, TDateTime Fecha)
{
    return CtasServiceUnit::toCurrency(call(CtasServiceUnit::csGetCtaSaldo, {CtaID, Fecha}));
}

Currency TCtasService::GetSaldoPendAcreditar(int CtaID, TDateTime Fecha)
{
    return CtasServiceUnit::toCurrency(call(CtasServiceUnit::csGetCtaSaldoPend, {CtaID, Fecha}));
}

Currency TCtasService::CalcInteresCta(int CbteDefID, int CtaID, TDateTime Fecha, Currency Tasa)
{
    const Variant reply = call(CtasServiceUnit::csCalcCtaEstimulo, {CtaID, Fecha, Tasa, CbteDefID});
    // The amount is rounded here, on the client; SimularInteresCta hands its reply back as it
    // came.
    return RoundDecimals(ParamSys().CurrencyDecimals, CtasServiceUnit::toCurrency(reply));
}

Variant TCtasService::SimularInteresCta(int CbteDefID, int CtaID, TDateTime Fecha, Currency Tasa)
{
    return call(CtasServiceUnit::csSimulateCtaCA, {CtaID, Fecha, Tasa, CbteDefID});
}

// Each period's interest is stored as a currency (four decimals, ties to
// even) and earns in the next; only a last partial period rounds the whole
// to the currency's decimals.
Currency TCtasService::CalcInteresCapitalizado(int Dias, Currency Capital, Currency TNA)
{
    using CtasServiceUnit::DaysPerPeriod;
    const int periods = Dias / DaysPerPeriod;
    const int rest = Dias % DaysPerPeriod;
    // TNA is a yearly percentage over 365 days, so this is the percentage for 30 days: 36.5 / 365
    // * 30 = 3.
    const double periodRate = double(TNA.toLongDouble() / 365 * DaysPerPeriod);
    // Capital is captured by reference, so each call works on the capital grown so far; a copy
    // would turn compound interest into simple. Dividing by 30 * 100 brings the rate down to one
    // day and from percent to a fraction.
    const auto earnedOver = [&Capital, periodRate](int days) {
        return Currency::fromDouble(Capital.toLongDouble() * periodRate * days / (DaysPerPeriod * 100));
    };
    Currency interest;
    // With 1000 at 36.5 for 75 days, the first period earns 30, the second 30.90 on 1030, and the
    // 15 days left 15.9135 on 1060.90. The sum, 76.8135, becomes 76.81 with two decimals.
    for (int period = 0; period < periods; ++period) {
        const Currency earned = earnedOver(DaysPerPeriod);
        Capital += earned;
        interest += earned;
    }
    // Zero or negative Dias reaches neither the loop nor this branch and gives 0.
    if (rest > 0)
        interest = RoundDecimals(ParamSys().CurrencyDecimals, interest + earnedOver(rest));
    return interest;
}

Currency TCtasService::CalcTNA(int Dias, Currency Capital, Currency Interes)
{
    if (Dias <= 0 || Capital <= Currency())
        return Currency();
    // Treats the interest as simple: 30 earned on 1000 in 30 days is 30 * 365 * 100 / 30000 =
    // 36.5. Over several periods this does not undo CalcInteresCapitalizado, which compounds.
    return Currency::fromDouble(Interes.toLongDouble() * 365 * 100 / (Dias * Capital.toLongDouble()));
}

QString TCtasService::GetCtaTipoNombre(int CtaTipoID)
{
    const Variant reply = call(CtasServiceUnit::csGetCtaDscr, {CtaTipoID});
    return reply.isEmptyOrNull() ? QString() : reply.toString();
}

int TCtasService::GetCtaCliID(int CtaID)
{
    return CtasServiceUnit::toInt(call(CtasServiceUnit::csGetCtaCliID, {CtaID}), 0);
}

Variant TCtasService::GetSaldosCtaLimites(int CtaID, int CbteDefID, TDateTime FecEmision, TDateTime FecVenc)
{
    return call(CtasServiceUnit::csGetCtaSaldosLimite, {CtaID, FecEmision, FecVenc, CbteDefID});
}

int TCtasService::GetCtaUsrPcPerm(int CtaID)
{
    // Only a negative level is a refusal and 0 is allowed, so a missing reply has to become -1 for
    // CheckCtaPermiso to refuse it.
    return CtasServiceUnit::toInt(callAsUser(CtasServiceUnit::csGetUsrPcCtaPerm, {CtaID}), -1);
}

int TCtasService::GetCtaUsrPc(int CtaTipoID)
{
    return CtasServiceUnit::toInt(callAsUser(CtasServiceUnit::csGetUsrPcCtaID, {CtaTipoID}), 0);
}

void TCtasService::CheckCtaPermiso(int CtaID)
{
    if (GetCtaUsrPcPerm(CtaID) >= 0)
        return;
    RaiseCliError(AccountPermissionRefusal(GetCtaNroNombre(CtaID)));
}

QString TCtasService::GetCtaNroNombre(int CtaID)
{
    TCuentas account;
    // This must stay off: with the check on, LoadByID would go through GetCtaData to
    // CheckCtaPermiso, which on a refusal calls this method again, without end.
    account.CheckPerm = false;
    account.LoadByID(CtaID);
    if (account.IsEmpty())
        return QStringLiteral("-");
    return QStringLiteral("%1-%2").arg(account.NroCta, account.Cuenta);
}

Variant TCtasService::GetCtaData(int CtaID, bool CheckPerm)
{
    if (CtaID <= 0)
        return Variant();
    const Variant packet = readAccounts([CtaID](TFBClientDataSet& view) {
        view.AddCondition(QStringLiteral("VW_CTAS.CTA_ID"), CtaID, coEqual, false);
    });
    // The packet is loaded into a dataset of its own just to see whether it has rows. An account
    // not found gives a packet without rows, while a refused one raises an error and no packet
    // gets out.
    if (CheckPerm) {
        TClientDataSet rows;
        rows.SetData(packet);
        if (!rows.IsEmpty())
            CheckCtaPermiso(CtaID);
    }
    return packet;
}

Variant TCtasService::GetCtaDataByNro(const Variant& Filter, const QString& NroCta, bool CheckPerm)
{
    if (NroCta.isEmpty())
        return Variant();
    const Variant packet = readAccounts([&](TFBClientDataSet& view) {
        // Without a type filter the number is looked up in every type: a
        // root type 0 would match no account at all.
        if (Filter.isArray() || CtasServiceUnit::toInt(Filter, 0) != 0)
            AddCtaTipoFilter(view, Filter, true);
        view.AddCondition(QStringLiteral("VW_CTAS.NRO_CTA"), NroCta, coEqual, false);
    });
    if (CheckPerm) {
        TClientDataSet rows;
        rows.SetData(packet);
        if (!rows.IsEmpty())
            CheckCtaPermiso(CtasServiceUnit::integer(rows, "CTA_ID"));
    }
    return packet;
}

Variant TCtasService::GetCtasEntidad(int BzoID, int ID, const Variant& Filter, bool DefaultOnly)
{
    if (ID <= 0)
        return Variant();
    return readAccounts([&](TFBClientDataSet& view) {
        view.AddCondition(QStringLiteral("VW_CTAS.BZO_ID"), BzoID, coEqual, false);
        view.AddCondition(QStringLiteral("VW_CTAS.ID"), ID, coEqual, false);
        // RootAware is off, unlike in GetCtaDataByNro: a type under 100 is matched with
        // CTA_TIPO_ID itself.
        AddCtaTipoFilter(view, Filter, false);
        if (DefaultOnly)
            view.AddCondition(QStringLiteral("VW_CTAS.DEFECTO"), QStringLiteral("S"), coEqual, false);
    });
}

int TCtasService::GetCtaEntidadUnica(int BzoID, int ID, const Variant& Filter, bool DefaultOnly)
{
    if (ID < 1)
        return -1;
    const Variant packet = readAccounts([&](TFBClientDataSet& view) {
        view.AddCondition(QStringLiteral("VW_CTAS.BZO_ID"), BzoID, coEqual, false);
        view.AddCondition(QStringLiteral("VW_CTAS.ID"), ID, coEqual, false);
        AddCtaTipoFilter(view, Filter, false);
        if (DefaultOnly)
            view.AddCondition(QStringLiteral("VW_CTAS.DEFECTO"), QStringLiteral("S"), coEqual, false);
        // Accounts in state 2 are left out before counting, so one of them beside a single other
        // match does not spoil the result.
        view.AddCondition(QStringLiteral("VW_CTAS.CTA_EST_ID"), 2, coNotEqual, true);
    });
    TClientDataSet rows;
    rows.SetData(packet);
    // Both no match and several matches give -1.
    return rows.RecordCount() == 1 ? CtasServiceUnit::integer(rows, "CTA_ID") : -1;
}

Variant TCtasService::GetCtaMonedas(int CtaID)
{
    if (CtaID <= 0)
        return Variant();
    TFBClientDataSet& list = currencies();
    list.Close();
    const auto closeAtEnd = qScopeGuard([&list] { list.Close(); });
    list.Params().ParamByName(QStringLiteral("CTA_ID")).SetAsInteger(CtaID);
    list.Open();
    return list.Data();
}

TCtasService& CtasService()
{
    static TCtasService service;
    return service;
}

TCuentas::TCuentas()
    : m_dataSet(std::make_unique<TClientDataSet>())
{
}

TCuentas::~TCuentas()
{
    m_dataSet->Close();
}

void TCuentas::load(const Variant& Packet)
{
    // Closing first means that an empty packet leaves the object without rows instead of with
    // those of the load before.
    m_dataSet->Close();
    if (!CtasServiceUnit::isEmptyPacket(Packet))
        m_dataSet->SetData(Packet);
}

bool TCuentas::IsEmpty() const
{
    return !m_dataSet->Active() || m_dataSet->IsEmpty();
}

void TCuentas::LoadByID(int ID_)
{
    if (ID_ > 0)
        load(CtasService().GetCtaData(ID_, CheckPerm));
    if (!IsEmpty())
        CopyFields();
}

void TCuentas::LoadByNro(const Variant& Filter, const QString& NroCta_)
{
    load(CtasService().GetCtaDataByNro(Filter, NroCta_, CheckPerm));
    if (IsEmpty())
        return;
    // One number can bring several accounts. Locate moves the cursor to the one marked as default;
    // if there is none, the first row is taken.
    if (m_dataSet->RecordCount() > 1 && !m_dataSet->Locate(QStringLiteral("DEFECTO"), QStringLiteral("S")))
        m_dataSet->First();
    CopyFields();
}

void TCuentas::LoadEntidadData(const Variant& Packet, int CtaTipoID_)
{
    load(Packet);
    if (IsEmpty())
        return;
    if (m_dataSet->RecordCount() > 1) {
        // The choice falls in order on the default account of the wanted type, on any default,
        // then on the first row. With types 101 and 102 both marked and CtaTipoID_ 102, the 102
        // row wins; 0 or less skips the first choice.
        const bool preferred =
            CtaTipoID_ > 0
            && m_dataSet->Locate(QStringLiteral("CTA_TIPO_ID;DEFECTO"),
                                 Variant(VariantArray{CtaTipoID_, QStringLiteral("S")}));
        if (!preferred && !m_dataSet->Locate(QStringLiteral("DEFECTO"), QStringLiteral("S")))
            m_dataSet->First();
    }
    CopyFields();
}

// Reads the row the cursor stands on, so a loader has to place the cursor before calling this.
void TCuentas::CopyFields()
{
    const TClientDataSet& row = *m_dataSet;
    CtaID = CtasServiceUnit::integer(row, "CTA_ID");
    CtaTipo = CtasServiceUnit::text(row, "CTA_TIPO");
    Cuenta = CtasServiceUnit::text(row, "CUENTA");
    NroCta = CtasServiceUnit::text(row, "NRO_CTA");
    BzoID = CtasServiceUnit::integer(row, "BZO_ID");
    ID = CtasServiceUnit::integer(row, "ID");
    CtaTipoID = CtasServiceUnit::integer(row, "CTA_TIPO_ID");
    CtaEstado = CtasServiceUnit::text(row, "CTA_ESTADO");
    FecIni = CtasServiceUnit::date(row, "FEC_INI");
    FecFin = CtasServiceUnit::date(row, "FEC_FIN");
    TasaIntID = CtasServiceUnit::integer(row, "TASA_INT_ID");
    PorcInteres = CtasServiceUnit::number(row, "PORC_INTERES");
    OperaDescubierto = CtasServiceUnit::text(row, "OPERA_DESCUBIERTO") == QStringLiteral("S");
    TasaIntDescubiertoID = CtasServiceUnit::integer(row, "TASA_INT_DESCUBIERTO_ID");
    TasaIntDescubPorc = CtasServiceUnit::number(row, "TASA_INT_DESCUB_PORC");
    Nota = CtasServiceUnit::text(row, "NOTA");
    SaldoMax = CtasServiceUnit::number(row, "SALDO_MAX");
    LimiteMensual = CtasServiceUnit::number(row, "LIMITE_MENSUAL");
}

// Resets the copied fields only: the dataset keeps its rows, and IsEmpty goes on answering for
// them.
void TCuentas::Clear()
{
    CtaID = 0;
    CtaTipo.clear();
    Cuenta.clear();
    NroCta.clear();
    BzoID = 0;
    ID = 0;
    CtaTipoID = 0;
    CtaEstado.clear();
    FecIni = TDateTime();
    FecFin = TDateTime();
    TasaIntID = 0;
    PorcInteres = 0;
    OperaDescubierto = false;
    TasaIntDescubiertoID = 0;
    TasaIntDescubPorc = 0;
    Nota.clear();
    SaldoMax = 0;
    LimiteMensual = 0;
}

void TCuentas::Close()
{
    m_dataSet->Close();
}

TCuentasMonedas& TCuentas::GetMonedas()
{
    // The cached list is kept while it belongs to the current account. Once CtaID has changed it
    // is replaced, which ends references from earlier calls.
    if (!m_monedas || m_monedas->CtaID() != CtaID)
        m_monedas = std::make_unique<TCuentasMonedas>(CtaID);
    return *m_monedas;
}

int TCuentas::GetMdaID()
{
    TCuentasMonedas& currencies = GetMonedas();
    if (currencies.IsEmpty())
        return -1;
    TClientDataSet& rows = currencies.GetDataSet();
    // Moves the cursor of the dataset shared through GetDataSet, so a loop over those rows must
    // not call this.
    rows.First();
    return CtasServiceUnit::integer(rows, "MDA_ID");
}

TCuentasMonedas::TCuentasMonedas(int CtaID)
    : m_ctaID(CtaID)
{
}

TCuentasMonedas::~TCuentasMonedas() = default;

TClientDataSet& TCuentasMonedas::GetDataSet()
{
    // The rows are asked for on first use and then kept, so later changes on the server do not
    // show in this object.
    if (!m_dataSet) {
        m_dataSet = std::make_unique<TClientDataSet>();
        const Variant packet = CtasService().GetCtaMonedas(m_ctaID);
        if (!CtasServiceUnit::isEmptyPacket(packet))
            m_dataSet->SetData(packet);
    }
    return *m_dataSet;
}

int TCuentasMonedas::Count()
{
    TClientDataSet& rows = GetDataSet();
    // A dataset that got no packet is not active and counts as 0 rows.
    return rows.Active() ? rows.RecordCount() : 0;
}

bool TCuentasMonedas::IsEmpty()
{
    return Count() == 0;
}
