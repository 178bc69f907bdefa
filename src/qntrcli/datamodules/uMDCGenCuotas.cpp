/*
 * Bills the monthly social fee to a list of members, one voucher each. GenerateCuotasSociales
 * opens the voucher definition, book, articles and value types once, then walks the ids in packets
 * and calls BuildCuotaSocial for members with no fee in the month; that method fills header,
 * lines, footer and, for cash, a payment value, and saves them. RunReads lives as long as the run
 * and keeps repeated reads; its static methods find it through a thread-local pointer and read
 * directly when there is no run. The definition, book and value type sets must be open before a
 * voucher is built, and a packet must be read before its members are visited.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uGenRowPackets.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"

#include <QHash>
#include <QScopeGuard>

#include <optional>

#include <utility>

namespace MDCGenCuotasUnit {

constexpr int FeeProcess = 2;
constexpr int Cash = 1;
constexpr int CurrentAccount = 2;
constexpr int PlanFeeClass = 7;

TField* field(TClientDataSet& DataSet, const char16_t* Name) { return DataSet.FieldByName(QString::fromUtf16(Name)); }

QString rowPrefix(const QString& Code, const QString& Name) { return QStringLiteral("[%1]%2: ").arg(Code, Name); }

QStringList header(TDateTime Periodo)
{
    return {GenLogLine(QStringLiteral("Log de Generación de Cuotas Sociales-----------")),
            GenLogLine(QStringLiteral("Período procesado: %1---------------------").arg(GenLogMonth(Periodo))),
            GenLogUserLine(),
            GenLogLine(QStringLiteral("Fecha: %1------------------------------").arg(GenLogDay(UserSession().GetWorkDate())))};
}

// Periods are compared and stored as the first of their month, so a period given as 17 April
// becomes 1 April.
TDateTime firstDay(TDateTime Fecha) { return TDateTime::encodeDate(Fecha.year(), Fecha.month(), 1); }

// What a generation reads for many members at once: the fee of each plan
// for the period and the formula of each article once per run (members share
// a handful of plans and articles); the fee articles once per run for members
// with a plan and once for those without, the only way the line's articles
// differ between members; and for each packet of members their fees of the
// month, their client records and their addresses in one request each.
class RunReads
{
public:
    // Makes this object the thread's current one and remembers the one it replaces, so runs can
    // nest and the destructor can put the outer one back.
    RunReads(TMDC& Module, TMDO& Objects, TDateTime Periodo)
        : m_module(Module), m_objects(Objects), m_period(Periodo), m_outer(std::exchange(current, this))
    {
    }
    // Also closes the client and address sets, which stay open between members because the whole
    // packet shares them.
    ~RunReads()
    {
        current = m_outer;
        m_objects.CloseCliente();
        m_objects.ClosePerDomPersonas();
    }
    // The static pointer holds this object's address, so a copy would restore and close things
    // twice.
    RunReads(const RunReads&) = delete;
    RunReads& operator=(const RunReads&) = delete;

    // Ids and results are matched by position: with ids 10, 11, 12 and results 0, 501, 0, only
    // member 11 is entered, with voucher 501. Zero or less means the member has no fee yet.
    void readPacket(const Variant& CliIDs)
    {
        const VariantArray fees = m_module.GetCliCuotasCbteIDs(CliIDs, m_period);
        // Holds the current packet only; existingFee gives 0 for a member of an earlier one.
        m_existing.clear();
        for (int i = 0; i < fees.size(); ++i)
            if (const int fee = fees[i].toInt(); fee > 0)
                m_existing.insert(CliIDs[i].toInt(), fee);
        // The clients come before the addresses because the person ids for the address request are
        // collected from them.
        m_objects.OpenClientesByIds(CliIDs);
        TClientDataSet& clients = *m_objects.tbCliente;
        VariantArray persons;
        for (clients.First(); !clients.Eof(); clients.Next())
            persons.append(field(clients, u"PER_ID")->AsInteger());
        m_objects.OpenPerDomPersonas(Variant(persons));
        // Set once the reads have gone through, so readClient does not search tbCliente before a
        // packet has filled it.
        m_packetRead = true;
    }
    // The member's fee of the month, found by the packet's read or saved since.
    int existingFee(int CliID) const { return m_existing.value(CliID, 0); }
    // Keeps the map true while the packet is being processed: if the same member comes up again,
    // existingFee finds the voucher just saved and no second one is built.
    void feeSaved(int CliID, int CbteID) { m_existing.insert(CliID, CbteID); }

    // Puts the member's client record at the current row of tbCliente: found
    // among the packet's, else read alone (true then: the caller closes it).
    static bool readClient(TMDO& Objects, int CliID)
    {
        RunReads* reads = current;
        // Locate both tests for the member and moves the cursor to it, so on success the caller
        // can read tbCliente straight away.
        if (reads && reads->m_packetRead && Objects.tbCliente->Locate(u"CLI_ID"_qs, Variant(CliID)))
            return false;
        Objects.OpenCliente(CliID);
        return true;
    }

    // The flag must be the one readClient returned: addresses in tbPerDomPersonas belong to the
    // packet's clients and say nothing about a client read alone.
    static void fillCounterparty(TMDC& Module, TMDO& Objects, bool ClientReadAlone)
    {
        if (ClientReadAlone)
            Module.FillCbteDatosCli(3);
        else
            Module.FillCbteDatosCli(3, *Objects.tbPerDomPersonas);
    }

    // Leaves the member's articles in tbCliLineaArt. In a run, the first member with a plan and
    // the first without one cause a read; later members get a copy of the matching snapshot. The
    // caller must therefore know whether the member has a plan, not just the id.
    static void openArticles(TMDC& Module, int CliID, bool HasPlan)
    {
        RunReads* reads = current;
        if (!reads) {
            Module.OpenCliLineaArt(CliID);
            return;
        }
        // The optional tells "not read yet" from "read and empty", so an empty article set is
        // reused as well.
        std::optional<DataPacket>& kept = reads->m_articles[HasPlan ? 1 : 0];
        if (kept) {
            Module.tbCliLineaArt->LoadFromPacket(*kept);
            return;
        }
        Module.OpenCliLineaArt(CliID);
        // A set that did not open is not kept, and the next member tries the read again.
        if (Module.tbCliLineaArt->Active())
            kept = Module.tbCliLineaArt->DataPacketSnapshot();
    }

    // Remembers the fee by plan: 200 members on 3 plans cost 3 calls to GetCliPlanImporte.
    static Currency planFee(TMDC& Module, int PlanID, TDateTime Periodo)
    {
        RunReads* reads = current;
        // The kept fees hold for the run's period alone, so a different period bypasses them in
        // both directions, neither read from the map nor stored in it.
        if (!reads || reads->m_period != Periodo)
            return Module.GetCliPlanImporte(PlanID, Periodo);
        const auto found = reads->m_fees.constFind(PlanID);
        if (found != reads->m_fees.constEnd())
            return *found;
        const Currency fee = Module.GetCliPlanImporte(PlanID, Periodo);
        reads->m_fees.insert(PlanID, fee);
        return fee;
    }

    // Keeps the formula, not its result: the formula text is fetched once per key and evaluated
    // again on each call.
    static Currency articleAmount(TMDS& Scripts, int ArtID, int LnCredID)
    {
        RunReads* reads = current;
        if (!reads)
            return Scripts.EvalLineaArtImporte(ArtID, LnCredID);
        // Both ids form the key because both go into fetching the formula; keying by article alone
        // would mix formulas of different LnCredID values.
        const std::pair<int, int> key(ArtID, LnCredID);
        auto found = reads->m_formulas.constFind(key);
        // insert returns an iterator to the new entry, so found can be dereferenced below on
        // either path.
        if (found == reads->m_formulas.constEnd())
            found = reads->m_formulas.insert(key, Scripts.GetLineaArtFuncion(ArtID, LnCredID));
        return Scripts.EvalLineaArtImporte(ArtID, LnCredID, *found);
    }

private:
    // Null when the thread has no run, which the static methods take as the sign to read directly.
    // Being per thread, a run is not visible to vouchers built on another thread.
    static inline thread_local RunReads* current = nullptr;
    TMDC& m_module;
    TMDO& m_objects;
    TDateTime m_period;
    RunReads* m_outer;
    QHash<int, Currency> m_fees;
    QHash<std::pair<int, int>, QString> m_formulas;
    std::optional<DataPacket> m_articles[2]; // members without a plan, with one
    // Client id to voucher id; only ids above 0 are entered, so the default of 0 can stand for "no
    // fee".
    QHash<int, int> m_existing;
    bool m_packetRead = false;
};

} // namespace MDCGenCuotasUnit

// Opens the set with a key of -1, which is meant to match no row, so that rows can be appended to
// its structure. While m_generating is set, the first empty result is kept per data set and loaded
// again later, which saves a request for each member.
void TMDC::ReopenEmpty(TFBClientDataSet& DataSet, const QString& Key)
{
    DataSet.Close();
    DataSet.Params().ParamByName(Key).SetValue(-1);
    if (!m_generating) {
        DataSet.Open();
        return;
    }
    const auto kept = m_emptySets.constFind(&DataSet);
    if (kept != m_emptySets.constEnd()) {
        DataSet.LoadFromPacket(*kept);
        return;
    }
    DataSet.Open();
    // Only an empty result may be kept: rows in the snapshot would reappear in later vouchers.
    if (DataSet.Active() && DataSet.IsEmpty())
        m_emptySets.insert(&DataSet, DataSet.DataPacketSnapshot());
}

// Returns how many members a voucher was attempted for, not how many were saved. With 10 members,
// 3 already billed and 2 failing, it returns 7 while the log reports 5 generated.
int TMDC::GenerateCuotasSociales(int CtaID, int FPagoID, int CondVtaID, TDateTime Periodo, TDateTime FecEmision,
                                 const Variant& CliIDs)
{
    using namespace MDCGenCuotasUnit;
    TGenRun run(*this, OnCuotasProgress);
    TMDQ& queries = GenModule<TMDQ>();
    // Must come before runReads is built: planFee compares its period with the run's for equality,
    // and the same value goes into FEC_IMPUT.
    Periodo = firstDay(Periodo);
    RunReads runReads(*this, mdo(), Periodo);
    int attempted = 0;
    // Declared after run and runReads, so it executes before either is destroyed and can still use
    // the counters. It also runs when an exception leaves the method, so the totals are logged and
    // the sets closed then too.
    const auto finish = qScopeGuard([&] {
        run.Finish({GenLogLine(QStringLiteral("Registros procesados: %1").arg(run.Processed())),
                    GenLogLine(QStringLiteral("Cuotas Generadas: %1").arg(run.Generated()))});
        CloseTalonario();
        CloseValTipos();
        CloseCbteDef();
        CloseArtCptos();
        tbFPValores->Close();
        queries.CloseCliGenCuotas();
    });
    run.StartLog(QStringLiteral("Cuotas_sociales_%1").arg(GenLogMonth(Periodo)), header(Periodo));

    OpenCbteDefByPrc(FeeProcess);
    // Needs the definition opened just above, whose id selects the books; the first book of the
    // result is used for the whole run.
    const Variant books =
        GetCbteService().GetPcUsrTalIdsChecked(field(*tbCbteDef, u"CBTEDEF_ID")->AsInteger(), QStringLiteral("X"));
    OpenTalonarioByPcUsrTal(books[0].toInt());
    OpenArtCptosByPrc(FeeProcess);
    OpenValTiposByPrc(FeeProcess);
    ReopenEmpty(*tbFPValores);

    TClientDataSet& members = *queries.tbCliGenCuotas;
    // A stop request is looked at between packets and between members, so a voucher already begun
    // is finished first.
    for (TGenRowPackets packets(CliIDs); packets.Next() && !run.StopRequested();) {
        queries.OpenCliGenCuotas(packets.Current());
        // Fills what existingFee and BuildCuotaSocial look up for the members of this packet.
        runReads.readPacket(packets.Current());
        for (members.First(); !members.Eof() && !run.StopRequested(); members.Next()) {
            const int cliId = field(members, u"CLI_ID")->AsInteger();
            const int existing = runReads.existingFee(cliId);
            run.RowStarted();
            if (existing > 0) {
                run.LogRow(rowPrefix(field(members, u"COD_CLI")->AsString(), field(members, u"RZ_SOC")->AsString()),
                           QStringLiteral("La cuota existe. Consulte el cbte CID:%1").arg(existing));
            } else {
                // Counted before the build, so failures are included in the returned number.
                ++attempted;
                const int saved = BuildCuotaSocial(cliId, CtaID, FPagoID, CondVtaID, field(members, u"CONV_ID")->AsInteger(),
                                                   field(members, u"CTA_ID")->AsInteger(), -1, Periodo, FecEmision);
                // Zero means that nothing was saved; BuildCuotaSocial has dealt with the logging
                // by then.
                if (saved > 0) {
                    runReads.feeSaved(cliId, saved);
                    run.VoucherGenerated();
                }
            }
            run.RowDone();
        }
    }
    return attempted;
}

// Returns the id of the saved voucher, or 0 if none was made. Expects tbCbteDef, tbTalonario and
// tbValTipos to be open on the row to use. Errors in the opening reads leave the method, while
// those inside the try block go to GenLogRowFailure.
int TMDC::BuildCuotaSocial(int CliID, int CtaID, int FPagoID, int CondVtaID, int ConvID, int CliCtaID, int LnCredID,
                           TDateTime Periodo, TDateTime FecEmision)
{
    using namespace MDCGenCuotasUnit;
    TMDO& objects = mdo();
    TClientDataSet& articles = *tbCliLineaArt;
    bool clientReadAlone = false;
    // Captures clientReadAlone by reference and so sees the value set further down. The client is
    // closed only if it was read alone; closing the packet's records would take them from the
    // members still to come.
    const auto close = qScopeGuard([&] {
        CloseCliLineaArt();
        tbCbte->Close();
        if (clientReadAlone) {
            objects.CloseCliente();
            objects.ClosePerDom();
        }
    });
    ReopenEmpty(*tbCbte);
    clientReadAlone = RunReads::readClient(objects, CliID);
    TClientDataSet& client = *objects.tbCliente;
    // Needs the client row found above, since a null PLAN_ID decides which of the two article sets
    // applies.
    RunReads::openArticles(*this, CliID, !field(client, u"PLAN_ID")->IsNull());
    const QString prefix = rowPrefix(field(client, u"COD_CLI")->AsString(), field(client, u"RZ_SOC")->AsString());
    TGenLog* log = GenLog();
    const auto logRow = [&](const QString& text) {
        if (log)
            log->Add(prefix + text);
    };
    if (!articles.Active() || articles.IsEmpty()) {
        logRow(QStringLiteral("No se configuró la cuota social y/o servicios"));
        return 0;
    }
    try {
        RunReads::fillCounterparty(*this, objects, clientReadAlone);
        const TField* clientAccount = client.FindField(QStringLiteral("CTA_ID"));
        // The account passed in wins, then the client's own: 0 passed and 45 on the client gives
        // 45. If neither exists the result is 0, which is refused below only for payment by
        // current account.
        const int account = CliCtaID >= 1 ? CliCtaID : clientAccount ? clientAccount->AsInteger() : 0;
        TClientDataSet& cbte = *tbCbte;
        cbte.Append();
        field(cbte, u"CBTEDEF_ID")->SetValue(field(*tbCbteDef, u"CBTEDEF_ID")->Value());
        field(cbte, u"ID")->SetAsInteger(CliID);
        field(cbte, u"FEC_EMISION")->SetAsDateTime(FecEmision);
        field(cbte, u"FEC_IMPUT")->SetAsDateTime(Periodo);
        // Last day of the period's month: for April, 1 April plus a month is 1 May, less a day is
        // 30 April.
        field(cbte, u"FEC_VENC")->SetAsDateTime(firstDay(Periodo).addMonths(1).addDays(-1));
        field(cbte, u"TAL_ID")->SetValue(field(*tbTalonario, u"TAL_ID")->Value());
        field(cbte, u"CBTE_PTOVTA")->SetValue(field(*tbTalonario, u"PTO_VTA")->Value());
        field(cbte, u"CBTE_LETRA")->SetValue(field(*tbTalonario, u"LETRA_CBTE")->Value());
        field(cbte, u"COND_VTA_ID")->SetAsInteger(CondVtaID);
        field(cbte, u"LN_CRED_ID")->SetAsInteger(LnCredID);
        field(cbte, u"PUNIT_TASA_ID")->SetValue(Variant::null());
        field(cbte, u"PUNIT_TASA_PORC")->SetAsCurrency(Currency());
        if (FPagoID == CurrentAccount) {
            if (account < 1)
                RaiseCliError(QStringLiteral("No se eligió la cuenta corriente."));
            field(cbte, u"CTA_ID")->SetAsInteger(account);
            field(cbte, u"CTAMOV_OPER_ID")->SetAsInteger(1);
        }
        if (ConvID >= 1)
            field(cbte, u"CONV_CLI_ID")->SetAsInteger(ConvID);
        // Posted before the lines, which copy CBTE_ID from this row. The total is not known yet
        // and is written by a second edit after the loop.
        cbte.Post();

        TClientDataSet& lines = *tbCbteDet;
        Currency total;
        for (articles.First(); !articles.Eof(); articles.Next()) {
            const int artId = field(articles, u"ART_ID")->AsInteger();
            const Currency price = field(articles, u"ART_CLASIF_ID")->AsInteger() == PlanFeeClass
                                       ? RunReads::planFee(*this, field(client, u"PLAN_ID")->AsInteger(), Periodo)
                                       : RunReads::articleAmount(GenModule<TMDS>(), artId, LnCredID);
            // Skips negative prices only. A price of 0 still produces a line, so a voucher whose
            // total is 0 can be saved.
            if (price < Currency())
                continue;
            const Currency quantity = field(articles, u"CANT")->AsCurrency();
            const Currency amount = quantity * price;
            lines.Append();
            field(lines, u"CBTE_ID")->SetValue(field(cbte, u"CBTE_ID")->Value());
            field(lines, u"ART_ID")->SetAsInteger(artId);
            field(lines, u"COD_ART")->SetValue(field(articles, u"COD_ART")->Value());
            field(lines, u"DESCRIPCION")->SetValue(field(articles, u"DESCRIPCION")->Value());
            field(lines, u"ART_CLASIF_ID")->SetValue(field(articles, u"ART_CLASIF_ID")->Value());
            field(lines, u"CANT")->SetValue(field(articles, u"CANT")->Value());
            for (const char16_t* name : {u"PR_NETO", u"PR_FINAL", u"PR_NETO_DR", u"PR_FINAL_DR"})
                field(lines, name)->SetAsCurrency(price);
            field(lines, u"PORC_DTO_RGO")->SetAsCurrency(Currency());
            field(lines, u"IMP_DTO_RGO")->SetAsCurrency(Currency());
            field(lines, u"LN_CRED_ID")->SetAsInteger(LnCredID);
            field(lines, u"IMPORTE")->SetAsCurrency(amount);
            // The balance is what remains to be paid: the full amount on a current account, 0 for
            // other payment forms.
            field(lines, u"SALDO")->SetAsCurrency(FPagoID == CurrentAccount ? amount : Currency());
            lines.Post();
            total += amount;
        }
        // A fee with nothing to charge is no fee: the member is left out
        // rather than billed a voucher without lines.
        if (lines.IsEmpty()) {
            // Drops the header posted above, which has not been saved yet.
            cbte.CancelUpdates();
            logRow(QStringLiteral("No se generó la cuota: ningún concepto con importe."));
            return 0;
        }
        cbte.Edit();
        field(cbte, u"IMPORTE")->SetAsCurrency(total);
        if (FPagoID == CurrentAccount)
            field(cbte, u"SALDO")->SetAsCurrency(total);
        cbte.Post();

        TClientDataSet& footer = *tbCbtePie;
        footer.Append();
        field(footer, u"CBTE_ID")->SetValue(field(cbte, u"CBTE_ID")->Value());
        field(footer, u"NRO_ORDEN")->SetAsInteger(0);
        field(footer, u"TEXTO")->SetAsString(QStringLiteral("Total"));
        field(footer, u"PORC")->SetAsCurrency(Currency());
        field(footer, u"BASE_IMPONIBLE")->SetAsCurrency(total);
        field(footer, u"MONTO_IMPTO")->SetAsCurrency(Currency());
        field(footer, u"IMPORTE")->SetAsCurrency(total);
        footer.Post();

        // Emptied whatever the payment form, because a cash row appended for the previous member
        // would otherwise still be there when this voucher is saved.
        ReopenEmpty(*tbFPValores);
        if (FPagoID == Cash) {
            TClientDataSet& values = *tbFPValores;
            values.Append();
            // Type and state come from the row of tbValTipos opened at the start of the run; the
            // whole total is paid as one value.
            field(values, u"VAL_TIPO_ID")->SetValue(field(*tbValTipos, u"VAL_TIPO_ID")->Value());
            field(values, u"VAL_EST_ID")->SetValue(field(*tbValTipos, u"VALEST_FIN_ID")->Value());
            field(values, u"IMPORTE")->SetAsCurrency(total);
            field(values, u"CTA_ID")->SetAsInteger(CtaID);
            field(values, u"FECHA")->SetAsDateTime(FecEmision);
            values.Post();
        }
        CheckApplyUpdates(cbte, 0, true);
        return field(cbte, u"CBTE_ID")->AsInteger();
    } catch (const std::exception& error) {
        GenLogRowFailure(log, prefix, error);
    }
    return 0;
}
