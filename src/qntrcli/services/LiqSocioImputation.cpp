/*
 * Spreads the amount a member pays over that member's voucher rows, and answers questions about
 * those rows. Each call reads the rows into memory with their bookmarks, works on that copy and
 * posts only amounts that change, so the cursor stays put unless an annulled voucher stops the
 * spreading. Vouchers are filled in the list's current order; calling SetCliFecVencIndex first
 * makes that the due date order and lets the rows be found by a search. Two further functions
 * adjust a member's amounts in a TSocioMontos and touch no data set.
 */
#include "qntrcli/services/LiqSocioImputation.h"

#include "common/CliError.h"
#include "common/DateTime.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <optional>
#include <vector>

namespace LiqSocioImputationUnit {

const QString IndexName = QStringLiteral("CliFecVenc");
constexpr int CuotaSocialDef = 1;

TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

Currency amount(const TField* Field) { return Field->IsNull() ? Currency() : Field->AsCurrency(); }

int integer(const TField* Field) { return Field->IsNull() ? 0 : Field->AsInteger(); }

// The voucher columns the spreading reads, looked up once per member: a
// file import spreads every member of the liquidation.
struct Columns
{
    // The fields belong to the data set, so a Columns is good only while that set keeps its
    // fields; the functions here build a new one on each call.
    explicit Columns(const TClientDataSet& Vouchers)
        : id(field(Vouchers, "ID")), cancel(field(Vouchers, "CBTE_CANCEL_ID")),
          definition(field(Vouchers, "CBTEDEF_ID")), due(field(Vouchers, "FEC_VENC")),
          importe(field(Vouchers, "IMPORTE")), imput(field(Vouchers, "MONTO_IMPUT")),
          guardada(field(Vouchers, "IMPUT_GUARDADA")), state(field(Vouchers, "CBTE_EST_ID"))
    {
    }
    TField* id;
    TField* cancel;
    TField* definition;
    TField* due;
    TField* importe;
    TField* imput;
    TField* guardada;
    TField* state;
};

// A member's voucher as read once; imput follows what the spreading posts.
struct SocioVoucher
{
    TBookmark row;
    int cancelId = 0;
    int definition = 0;
    TDateTime due;
    Currency importe;
    Currency guardada;
    std::optional<Currency> imput; // empty while Null
    bool annulled = false;

    Currency imputed() const { return imput.value_or(Currency()); }
    // The part the row keeps from before, which no new amount changes.
    Currency savedBase() const { return qMin(guardada, importe); }
    // With importe 100, an imputed 40 is partial; 0, 100 and an excess such as 110 are not.
    bool partial() const { return imputed() > Currency() && importe > imputed(); }
};

SocioVoucher read(TBookmark Row, const Columns& C)
{
    SocioVoucher v;
    v.row = Row;
    v.cancelId = integer(C.cancel);
    v.definition = integer(C.definition);
    v.due = C.due->AsDateTime();
    v.importe = amount(C.importe);
    v.guardada = amount(C.guardada);
    if (!C.imput->IsNull())
        v.imput = C.imput->AsCurrency();
    // A Null state reads as 0 and so counts as annulled too.
    v.annulled = integer(C.state) == 0;
    return v;
}

// The member's rows in the current order, read in place: found by a search
// under "CliFecVenc", by a look at every row under any other order.
std::vector<SocioVoucher> socioVouchers(TClientDataSet& Vouchers, int SocioID, const Columns& C)
{
    std::vector<SocioVoucher> rows;
    if (!Vouchers.Active())
        return rows;
    if (Vouchers.IndexName() == IndexName) {
        // Ends a pending edit first, so that the search works on settled rows. The range is half
        // open and relies on ID being the first key of the index.
        Vouchers.CheckBrowseMode();
        const auto [first, end] = Vouchers.IndexRange(SocioID);
        rows.reserve(size_t(end - first));
        for (int position = first; position < end; ++position)
            rows.push_back(Vouchers.withRecord(position, [&] { return read(Vouchers.bookmarkAt(position), C); }));
        return rows;
    }
    const int count = Vouchers.RecordCount();
    for (int position = 0; position < count; ++position) {
        Vouchers.withRecord(position, [&] {
            if (integer(C.id) == SocioID)
                rows.push_back(read(Vouchers.bookmarkAt(position), C));
        });
    }
    return rows;
}

// A post costs a version of the row: an unchanged one is left alone.
void setImput(TClientDataSet& Vouchers, const Columns& C, SocioVoucher& Voucher, Currency Value)
{
    // An empty imput equals no value, not even 0, so a Null amount is still written when 0 is
    // asked for.
    if (Voucher.imput == Value)
        return;
    Vouchers.SetRowValue(Voucher.row, *C.imput, Variant(Value));
    Voucher.imput = Value;
}

void checkCbteAnulado(TClientDataSet& Vouchers, const SocioVoucher& Voucher, const QString& RzSoc)
{
    if (!Voucher.annulled)
        return;
    // The cursor has to move, because CbteDscr is read from the current row; it stays on the
    // annulled voucher when the error is raised.
    Vouchers.GotoBookmark(Voucher.row);
    RaiseCliError(QStringLiteral("Falló la imputación.\r\nEl comprobante %1 de %2 está ANULADO!!!")
                      .arg(field(Vouchers, "CbteDscr")->AsString(), RzSoc));
}

// The row takes what it lacks over its saved part while Rest lasts.
void imputeRow(TClientDataSet& Vouchers, const Columns& C, SocioVoucher& Voucher, const QString& RzSoc, Currency& Rest)
{
    // Checked even when Rest is already 0, so one annulled voucher of the member fails the whole
    // spreading. Rows posted before it keep their new amounts.
    checkCbteAnulado(Vouchers, Voucher, RzSoc);
    const Currency base = Voucher.savedBase();
    const Currency open = Voucher.importe - base;
    // With importe 100 and a saved 30, open is 70: a Rest of 50 leaves the row at 80 and Rest at
    // 0, while a Rest of 90 fills it to 100 and leaves 20.
    if (open > Rest) {
        setImput(Vouchers, C, Voucher, base + Rest);
        Rest = Currency();
    } else {
        setImput(Vouchers, C, Voucher, Voucher.importe);
        Rest = Rest - open;
    }
}

// The earliest social-quota voucher of the rows; 0 when none.
int cuotaSocial(const std::vector<SocioVoucher>& Rows)
{
    int found = 0;
    std::optional<TDateTime> earliest;
    for (const SocioVoucher& v : Rows) {
        if (v.definition != CuotaSocialDef)
            continue;
        // The strict comparison keeps the first row when two fall due on the same day.
        if (!earliest || v.due < *earliest) {
            earliest = v.due;
            found = v.cancelId;
        }
    }
    return found;
}

} // namespace LiqSocioImputationUnit

void LiqSocioImputation::SetCliFecVencIndex(TClientDataSet& Vouchers)
{
    using namespace LiqSocioImputationUnit;
    // The index is added once; later calls only select it.
    if (!Vouchers.IndexNames().contains(IndexName))
        Vouchers.AddIndex(IndexName, QStringLiteral("ID;FEC_VENC;CBTEDEF_ID"));
    Vouchers.SetIndexName(IndexName);
}

QList<TBookmark> LiqSocioImputation::SocioRows(TClientDataSet& Vouchers, int SocioID)
{
    using namespace LiqSocioImputationUnit;
    QList<TBookmark> rows;
    if (!Vouchers.Active())
        return rows;
    for (const SocioVoucher& v : socioVouchers(Vouchers, SocioID, Columns(Vouchers)))
        rows.append(v.row);
    return rows;
}

int LiqSocioImputation::FindCbteCuotaSocial(TClientDataSet& Vouchers, int SocioID)
{
    using namespace LiqSocioImputationUnit;
    if (!Vouchers.Active())
        return 0;
    return cuotaSocial(socioVouchers(Vouchers, SocioID, Columns(Vouchers)));
}

int LiqSocioImputation::FindCbteMontoExacto(TClientDataSet& Vouchers, int SocioID, Currency Monto)
{
    using namespace LiqSocioImputationUnit;
    if (!Vouchers.Active())
        return -1;
    // Rows with a saved imputation do not qualify, even at the same amount. The first match in the
    // current order wins, and none gives -1, unlike the 0 of FindCbteCuotaSocial.
    for (const SocioVoucher& v : socioVouchers(Vouchers, SocioID, Columns(Vouchers)))
        if (v.importe == Monto && v.guardada == Currency())
            return v.cancelId;
    return -1;
}

// Returns whether a voucher is left partly imputed; false also covers a closed list and a member
// without rows, where nothing is placed. Total includes what was saved before. For vouchers of 100
// (30 saved) and 50 with Total 120, rest starts at 90, the first takes 70 and reaches 100, the
// second gets the last 20, and the result is true.
bool LiqSocioImputation::ImputarSocio(TClientDataSet& Vouchers, int SocioID, const QString& RzSoc,
                                      const TImputMode& Mode, Currency Total)
{
    using namespace LiqSocioImputationUnit;
    if (!Vouchers.Active())
        return false;
    const Columns columns(Vouchers);
    std::vector<SocioVoucher> rows = socioVouchers(Vouchers, SocioID, columns);
    if (rows.empty())
        return false;
    Currency rest = Total;
    int priority = 0;
    for (const SocioVoucher& v : rows) {
        if (v.guardada > Currency())
            rest = rest - v.savedBase();
        if (Mode.MontoExacto && priority <= 0 && Mode.ImporteExacto > Currency() && v.importe == Mode.ImporteExacto
            && v.guardada == Currency())
            priority = v.cancelId;
    }
    // Exact amount mode excludes the quota rule: when no voucher has that amount, the rows are
    // simply filled in order.
    if (!Mode.MontoExacto && Mode.PorCuota)
        priority = cuotaSocial(rows);
    SocioVoucher* first = nullptr;
    if (priority > 0)
        for (SocioVoucher& v : rows)
            if (v.cancelId == priority) {
                // Remembered by address, not by cancel id, so another row with the same id still
                // gets its turn below. The vector must not grow after this point, or the pointer
                // would dangle.
                first = &v;
                imputeRow(Vouchers, columns, v, RzSoc, rest);
                break;
            }
    for (SocioVoucher& v : rows)
        if (&v != first)
            imputeRow(Vouchers, columns, v, RzSoc, rest);
    // The member paid more than its vouchers: the last one keeps the excess.
    if (rest > Currency())
        setImput(Vouchers, columns, rows.back(), rows.back().imputed() + rest);
    for (const SocioVoucher& v : rows)
        if (v.partial())
            return true;
    return false;
}

void LiqSocioImputation::DesimputarSocio(TClientDataSet& Vouchers, int SocioID)
{
    using namespace LiqSocioImputationUnit;
    if (!Vouchers.Active())
        return;
    const Columns columns(Vouchers);
    // Saved parts are cleared too, and annulled rows raise no error here.
    for (SocioVoucher& v : socioVouchers(Vouchers, SocioID, columns))
        setImput(Vouchers, columns, v, Currency());
}

bool LiqSocioImputation::IsSocioImputParcial(TClientDataSet& Vouchers, int SocioID)
{
    using namespace LiqSocioImputationUnit;
    if (!Vouchers.Active())
        return false;
    for (const SocioVoucher& v : socioVouchers(Vouchers, SocioID, Columns(Vouchers)))
        if (v.partial())
            return true;
    return false;
}

void LiqSocioImputation::CheckMontosNegativos(TSocioMontos& Montos)
{
    // A negative amount stands as long as the other one covers it: Cuota -30 with Servicios 50 is
    // left alone, while with Servicios 20 the sum is -10 and Cuota becomes 0.
    if ((Montos.Cuota < Currency() || Montos.Servicios < Currency()) && Montos.Cuota + Montos.Servicios < Currency()) {
        if (Montos.Cuota < Currency())
            Montos.Cuota = Currency();
        if (Montos.Servicios < Currency())
            Montos.Servicios = Currency();
    }
}

void LiqSocioImputation::ReduceImputSocio(TSocioMontos& Montos, bool CuotaPrimero, Currency Monto)
{
    Currency rest = Monto;
    if (rest <= Currency())
        return;
    Currency* const first = CuotaPrimero ? &Montos.Cuota : &Montos.Servicios;
    Currency* const second = CuotaPrimero ? &Montos.Servicios : &Montos.Cuota;
    for (Currency* column : {first, second}) {
        // A column at or below zero has nothing to give and keeps its value, negative included.
        if (rest <= Currency() || *column <= Currency())
            continue;
        if (*column < rest) {
            rest = rest - *column;
            *column = Currency();
        } else {
            *column = *column - rest;
            rest = Currency();
        }
    }
    // MontoImput is touched only once the columns are used up, and it stops at 0. Taking 170 from
    // Cuota 100 and Servicios 50 empties both and lowers a MontoImput of 500 to 480.
    if (rest > Currency() && Montos.MontoImput > Currency())
        Montos.MontoImput = Montos.MontoImput < rest ? Currency() : Montos.MontoImput - rest;
}
