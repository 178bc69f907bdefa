/*
 * Chooses which dialog opens a voucher, a value or an article's stock, without depending on the
 * dialogs themselves. Constant tables turn business object, type and definition into a class name,
 * and registries filled at run time turn that name into a function that opens it. The functions
 * taking a data set read the keys from its current row and pass them to the plain ones. A name can
 * therefore be found while nothing is registered under it, and opening it then does nothing.
 */
#include "qntrcli/vouchers/uCbteViewDispatch.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uCbteService.h"

#include <QHash>

#include <initializer_list>
#include <optional>

namespace CbteViewDispatchUnit {

// Kept apart from the values a lookup can carry for an absent definition, which are 0 for Null and
// -1 for a missing field.
constexpr int Any = -1000;

// One row of the table: the first row whose business object, type and
// definition match wins; Any matches everything, an empty class opens nothing.
// A row with a process takes the definitions of that process whatever their
// number, as the liquidations' browsers list them.
struct ViewRow
{
    int bzoId;
    // The lists refer to arrays that live as long as the row they initialise, which is why the
    // tables sit at namespace scope.
    std::initializer_list<int> types;
    std::initializer_list<int> definitions;
    const char* viewer;
    // Zero means that the process is not checked.
    int process = 0;
};

constexpr int RentalSettlementProcess = 97;
constexpr int ServiceSettlementProcess = 120;

// An empty list matches nothing; a row open to all values must say so with Any.
bool matches(std::initializer_list<int> values, int value)
{
    for (int candidate : values)
        if (candidate == Any || candidate == value)
            return true;
    return false;
}

// Order decides, so narrow rows stand before the wide ones of the same type. For business object 1
// and type 7, definition 93 gives TdlgCliRecView and any other gives TdlgCliOrdenDePagoView;
// swapping the two rows would make the first unreachable. Business objects 1, 2 and 4 end with a
// row for every type, but 5 does not, so a type not listed there has no viewer.
const ViewRow Rows[] = {
    {1, {1, 18, 27}, {Any}, "TdlgCliCbteGestView"},
    {1, {2}, {72}, "TdlgCliCbteReverView"},
    {1, {2}, {106}, "TdlgCliCbteValView"},
    {1, {3}, {13, 65}, "TdlgCliCbteGestView"},
    {1, {4}, {Any}, "TdlgCliRecView"},
    {1, {5}, {40}, "TdlgCliCbteCuotaView"},
    {1, {6}, {Any}, "TdlgCliAECView"},
    {1, {7}, {93}, "TdlgCliRecView"},
    {1, {7}, {Any}, "TdlgCliOrdenDePagoView"},
    {1, {8}, {Any}, "TdlgCbteBoletasView"},
    {1, {9, 21}, {24}, "TdlgCliBoletaExtraccView"},
    {1, {9}, {Any}, "TdlgCbteBoletasView"},
    {1, {21}, {Any}, "TdlgCliCbteLiqView"},
    {1, {22}, {Any}, "TdlgCliCertificadoView"},
    {1, {31}, {Any}, "TdlgCliCbteCuotaView"},
    {1, {32}, {Any}, "TdlgCliCbteLegView"},
    {1, {36}, {Any}, "TdlgCliSolicPrestamoView"},
    {1, {Any}, {Any}, "TdlgCliCbteView"},
    {2, {1}, {58}, "TdlgProvFactComisionView"},
    {2, {7}, {Any}, "TdlgProvOrdenDePagoView"},
    {2, {21}, {Any}, "TdlgProvCbteLiqView"},
    {2, {Any}, {Any}, "TdlgProvCbteView"},
    {4, {10}, {Any}, "TdlgBcoCbteGestValView"},
    {4, {12, 19}, {Any}, "TdlgBcoChqView"},
    {4, {16}, {29, 53}, "TdlgBcoCbteResCtaView"},
    {4, {16}, {54}, "TdlgBcoCbteConcilView"},
    {4, {21}, {70}, "TdlgBcoCbteLiqCuponesView"},
    {4, {21}, {82}, "TdlgBcoCbteLiqView"},
    {4, {24}, {Any}, "TdlgBcoTransfInterCtasView"},
    {4, {Any}, {Any}, "TdlgBcoCbteView"},
    {5, {11}, {55, 56}, "TdlgEmpCbteCajaView"},
    {5, {11}, {90}, "TdlgCajaCbteFFView"},
    {5, {11}, {Any}, "TdlgCajaCbteView"},
    {5, {17, 18}, {Any}, "TdlgStockCbteView"},
    {5, {20}, {Any}, "TdlgEmpCbteAprobView"},
    {5, {21}, {78}, "TdlgEmpCbteLiqAlqView"},
    {5, {21}, {94}, "TdlgEmpCbteLiqSrvView"},
    {5, {21}, {Any}, "TdlgEmpCbteLiqAlqView", RentalSettlementProcess},
    {5, {21}, {Any}, "TdlgEmpCbteLiqSrvView", ServiceSettlementProcess},
    {5, {21}, {Any}, "TdlgEmpCbteLiqView"},
    {5, {29}, {Any}, "TdlgEmpCbteRetView"},
};

// Being a local static, the table is built on the first call, so units may register during
// start-up in whatever order they are initialised.
QHash<QString, TCbteViewOpener>& openers()
{
    static QHash<QString, TCbteViewOpener> registered;
    return registered;
}

// A missing column is treated as a mistake in the caller's query and raises, unlike a Null value,
// which integerOrZero accepts.
const TField& requiredField(const TClientDataSet& DataSet, const QString& Name)
{
    const TField* field = DataSet.FindField(Name);
    if (!field)
        throw EAssertionFailed(QStringLiteral("No se encontró el campo %1").arg(Name));
    return *field;
}

int integerOrZero(const TField& Field) { return Field.IsNull() ? 0 : Field.AsInteger(); }

// Value viewers by value type: the first row whose types hold it wins; the
// last row serves any other type.
struct ValorRow
{
    std::initializer_list<int> types;
    const char* viewer;
};

// Types 2 and 3 share a viewer, while a type without its own row, such as 5, falls to the last
// one. New rows must go before it.
const ValorRow ValorRows[] = {
    {{2, 3}, "TdlgValChqView"},   {{4}, "TdlgValTrjView"}, {{6}, "TdlgValDepBancView"},
    {{7}, "TdlgValTrfView"},      {{9}, "TdlgValRetView"}, {{Any}, "TdlgValGenView"},
};

// Header-edit dialogs of provider vouchers by type.
struct EditRow
{
    int bzoId;
    std::initializer_list<int> types;
    const char* dialog;
};

// There is no row for other types, so the lookup can come back empty here.
const EditRow EditRows[] = {
    {2, {1, 2, 3, 27}, "TdlgProvCbteFiscalEdit"},
    {2, {14}, "TdlgProvCbteNoFiscalEdit"},
};

QHash<QString, TValorViewOpener>& valorOpeners()
{
    static QHash<QString, TValorViewOpener> registered;
    return registered;
}

QHash<QString, TCbteEditOpener>& editOpeners()
{
    static QHash<QString, TCbteEditOpener> registered;
    return registered;
}

// A single opener rather than a table; it is empty until RegisterArtStockView sets it.
TArtStockOpener& stockOpener()
{
    static TArtStockOpener registered;
    return registered;
}

struct VoucherKinds
{
    int cbteId, bzoId, tipoId, defId;
};

VoucherKinds voucherKinds(const TClientDataSet& DataSet)
{
    // The one optional field: -1 when the column is absent, 0 when it is Null. Both still match
    // rows open to any definition, and neither leads to a process lookup.
    const TField* definition = DataSet.FindField(QStringLiteral("CBTEDEF_ID"));
    return {integerOrZero(requiredField(DataSet, QStringLiteral("CBTE_ID"))),
            integerOrZero(requiredField(DataSet, QStringLiteral("BZO_ID"))),
            integerOrZero(requiredField(DataSet, QStringLiteral("CBTETIPO_ID"))),
            definition ? integerOrZero(*definition) : -1};
}

} // namespace CbteViewDispatchUnit

void RegisterCbteView(const QString& ViewerClass, TCbteViewOpener Opener)
{
    using namespace CbteViewDispatchUnit;
    // Registering a class again replaces its earlier opener.
    openers().insert(ViewerClass, std::move(Opener));
}

void UnregisterCbteView(const QString& ViewerClass) { CbteViewDispatchUnit::openers().remove(ViewerClass); }

QStringList CbteViewClasses()
{
    using namespace CbteViewDispatchUnit;
    QStringList classes;
    // Several rows can name the same viewer, so each name is added only the first time. The list
    // comes from the table and includes classes without an opener.
    for (const ViewRow& row : Rows)
        if (!classes.contains(QLatin1String(row.viewer)))
            classes.append(QString::fromLatin1(row.viewer));
    return classes;
}

bool HasCbteView(const QString& ViewerClass) { return CbteViewDispatchUnit::openers().contains(ViewerClass); }

QString CbteViewClass(int BzoId, int CbteTipoId, int CbteDefId)
{
    using namespace CbteViewDispatchUnit;
    std::optional<int> process; // asked of the server once, when a row needs it
    // Take business object 5, type 21. Definition 94 matches its own row and the server is not
    // asked. A definition without its own row reaches the rental row, which asks for its process:
    // 97 stops there, 120 fails that row but matches the next using the stored answer, and any
    // other process goes on to TdlgEmpCbteLiqView.
    for (const ViewRow& row : Rows) {
        if (row.bzoId != BzoId || !matches(row.types, CbteTipoId) || !matches(row.definitions, CbteDefId))
            continue;
        if (row.process != 0) {
            // Without a real definition there is nothing to ask the server, so the row is passed
            // over and the general one below can serve.
            if (CbteDefId <= 0)
                continue;
            if (!process)
                process = GetCbteService().GetCbteDefPrcId(CbteDefId);
            if (*process != row.process)
                continue;
        }
        return QString::fromLatin1(row.viewer);
    }
    return QString();
}

void OpenCbteView(const QString& ViewerClass, int CbteId)
{
    using namespace CbteViewDispatchUnit;
    const auto found = openers().constFind(ViewerClass);
    // The second test is for a registered but empty function, which would throw if called.
    if (found != openers().constEnd() && found.value())
        found.value()(CbteId);
}

void ShowCbte(int CbteId, int BzoId, int CbteTipoId, int CbteDefId)
{
    const QString viewer = CbteViewClass(BzoId, CbteTipoId, CbteDefId);
    if (!viewer.isEmpty())
        OpenCbteView(viewer, CbteId);
}

void ShowCbteFromDataSet(const TClientDataSet& DataSet)
{
    const auto kinds = CbteViewDispatchUnit::voucherKinds(DataSet);
    ShowCbte(kinds.cbteId, kinds.bzoId, kinds.tipoId, kinds.defId);
}

void RegisterValorView(const QString& ViewerClass, TValorViewOpener Opener)
{
    CbteViewDispatchUnit::valorOpeners().insert(ViewerClass, std::move(Opener));
}

void UnregisterValorView(const QString& ViewerClass) { CbteViewDispatchUnit::valorOpeners().remove(ViewerClass); }

QString ValorViewClass(int ValTipoId)
{
    using namespace CbteViewDispatchUnit;
    for (const ValorRow& row : ValorRows)
        if (matches(row.types, ValTipoId))
            return QString::fromLatin1(row.viewer);
    return QString();
}

void OpenValorView(const QString& ViewerClass, int ValId)
{
    using namespace CbteViewDispatchUnit;
    const auto found = valorOpeners().constFind(ViewerClass);
    if (found != valorOpeners().constEnd() && found.value())
        found.value()(ValId);
}

// Needs no test of the class name, because the last row of the value table serves whatever the
// others do not.
void ShowValor(int ValId, int ValTipoId) { OpenValorView(ValorViewClass(ValTipoId), ValId); }

void ShowValorFromDataSet(const TClientDataSet& DataSet)
{
    using namespace CbteViewDispatchUnit;
    const int valId = integerOrZero(requiredField(DataSet, QStringLiteral("VAL_ID")));
    ShowValor(valId, integerOrZero(requiredField(DataSet, QStringLiteral("VAL_TIPO_ID"))));
}

void RegisterCbteEdit(const QString& DialogClass, TCbteEditOpener Opener)
{
    CbteViewDispatchUnit::editOpeners().insert(DialogClass, std::move(Opener));
}

void UnregisterCbteEdit(const QString& DialogClass) { CbteViewDispatchUnit::editOpeners().remove(DialogClass); }

QString CbteEditClass(int BzoId, int CbteTipoId)
{
    using namespace CbteViewDispatchUnit;
    for (const EditRow& row : EditRows)
        if (row.bzoId == BzoId && matches(row.types, CbteTipoId))
            return QString::fromLatin1(row.dialog);
    return QString();
}

// The chain stops at the first failure, so the dialog runs only when an opener is found and can be
// called. Any answer other than 1 counts as not saved.
bool EditProvCbte(int CbteId, int BzoId, int CbteTipoId, int)
{
    using namespace CbteViewDispatchUnit;
    const auto found = editOpeners().constFind(CbteEditClass(BzoId, CbteTipoId));
    // 1: the dialog ended with OK, the voucher saved.
    return found != editOpeners().constEnd() && found.value() && found.value()(CbteId) == 1;
}

bool EditCbteProvFromDataSet(const TClientDataSet& DataSet)
{
    const auto kinds = CbteViewDispatchUnit::voucherKinds(DataSet);
    return EditProvCbte(kinds.cbteId, kinds.bzoId, kinds.tipoId, kinds.defId);
}

// A later call replaces the opener, and passing an empty function removes it.
void RegisterArtStockView(TArtStockOpener Opener) { CbteViewDispatchUnit::stockOpener() = std::move(Opener); }

void ShowArtStockFromDataSet(const TClientDataSet& DataSet)
{
    using namespace CbteViewDispatchUnit;
    // Both fields are read before the opener is looked at, so a data set lacking one raises even
    // when no stock window is registered.
    const int artId = integerOrZero(requiredField(DataSet, QStringLiteral("ART_ID")));
    const int depId = integerOrZero(requiredField(DataSet, QStringLiteral("DEP_ID")));
    if (stockOpener())
        stockOpener()(artId, depId);
}
