// The delta of a new voucher as a clerk's save sends it: the server's own
// voucher provider (header, lines with their taxes and stock movements,
// footer and a dozen companion sets), a header, two lines and the footer
// row. Side by side in one run, building and encoding the delta against the
// floor: encoding a packet of only the levels that carry rows (with the
// fields that nest them), the least any delta of those rows can be. Printed:
// bytes over the floor's (budget 1.05) and processor time over the floor's
// (budget 2.5: building the delta walks the change log and copies the rows,
// about as much work again as encoding them).
#include "MedianReporter.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "packet/PacketCodec.h"
#include "server/ProviderDecl.h"
#include "server/ProviderPacket.h"
#include "server/RdmMDC.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace BenchSaveDelta {

class Voucher
{
public:
    static Voucher& instance()
    {
        static Voucher voucher;
        return voucher;
    }
    TClientDataSet& dataSet() { return m_dataSet; }
    // The delta's levels that carry rows, nested where they were.
    const DataPacket& floor() const { return m_floor; }

private:
    Voucher()
    {
        RdmMDC module;
        DataPacket empty = EmptyProviderPacket(ProviderLevels(module.providers().find(u"prCbte"_qs)));
        // The dialog's checks are not measured here: only the rows set below.
        for (PacketLevel& level : empty.levels) {
            FieldDescs fields = level.store.fields();
            for (FieldDesc& field : fields)
                field.flags &= ~quint32(ffRequired);
            level.store = RecordStore(fields);
        }
        m_dataSet.LoadFromPacket(std::move(empty));
        m_dataSet.Append();
        set(m_dataSet, "CBTE_ID", -1);
        set(m_dataSet, "CBTEDEF_ID", 9);
        set(m_dataSet, "ID", 1234);
        set(m_dataSet, "FEC_EMISION", TDateTime::encodeDate(2026, 3, 5));
        set(m_dataSet, "IMPORTE", Currency::fromInt(1900));
        set(m_dataSet, "SALDO", Currency::fromInt(1900));
        m_dataSet.Post();
        TClientDataSet& lines = nested(m_dataSet, "qrCbteDet");
        for (int line = 1; line <= 2; ++line) {
            lines.Append();
            set(lines, "CBTEDET_ID", -line);
            set(lines, "CBTE_ID", -1);
            set(lines, "ART_ID", line);
            set(lines, "DESCRIPCION", line == 1 ? "Cuota social" : "Fondo solidario");
            set(lines, "CANT", 1);
            set(lines, "IMPORTE", Currency::fromInt(line == 1 ? 1500 : 400));
            lines.Post();
        }
        TClientDataSet& footer = nested(m_dataSet, "qrCbtePie");
        footer.Append();
        set(footer, "CBTE_ID", -1);
        set(footer, "TEXTO", "Total");
        set(footer, "IMPORTE", Currency::fromInt(1900));
        footer.Post();
        m_floor = levelsWithRows(decodePacket(m_dataSet.Delta().toBytes()));
    }

    static void set(TClientDataSet& dataSet, const char* name, const Variant& value)
    {
        dataSet.FieldByName(QString::fromLatin1(name))->SetValue(value);
    }
    static TClientDataSet& nested(TClientDataSet& master, const char* field)
    {
        return *static_cast<TDataSetField*>(master.FieldByName(QString::fromLatin1(field)))->NestedDataSet();
    }

    static DataPacket levelsWithRows(const DataPacket& delta)
    {
        std::vector<int> kept(size_t(delta.levels.size()), -1);
        DataPacket floor;
        floor.isDelta = true;
        for (int level = 0; level < delta.levels.size(); ++level) {
            if (level > 0 && delta.levels[level].store.rowCount() == 0)
                continue;
            kept[size_t(level)] = int(floor.levels.size());
            floor.levels.append(delta.levels[level]);
        }
        for (PacketLevel& level : floor.levels) {
            FieldDescs fields;
            std::vector<int> columns;
            for (int f = 0; f < level.store.fieldCount(); ++f) {
                FieldDesc field = level.store.field(f);
                if (field.type == ftDataSet) {
                    if (kept[size_t(field.childLevel)] < 0)
                        continue;
                    field.childLevel = kept[size_t(field.childLevel)];
                }
                fields.append(field);
                columns.push_back(f);
            }
            RecordStore store(fields);
            for (int r = 0; r < level.store.rowCount(); ++r) {
                const auto row = store.appendRow(level.store.parent(RecordStore::RowId(r)));
                for (size_t c = 0; c < columns.size(); ++c)
                    if (fields[qsizetype(c)].type != ftDataSet)
                        store.setValue(row, int(c), level.store.value(RecordStore::RowId(r), columns[c]));
            }
            level.store = std::move(store);
        }
        for (int level = 1; level < floor.levels.size(); ++level) {
            PacketLevel& child = floor.levels[level];
            const int parent = kept[size_t(child.parentLevel)];
            const QString name = delta.levels[child.parentLevel].store.field(child.parentField).name;
            child.parentLevel = parent;
            child.parentField = floor.levels[parent].store.indexOf(name);
        }
        return floor;
    }

    TClientDataSet m_dataSet;
    DataPacket m_floor;
};

void VoucherDelta(benchmark::State& state)
{
    TClientDataSet& voucher = Voucher::instance().dataSet();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const Variant delta = voucher.Delta();
        bytes = delta.toBytes().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

void LevelsWithRows(benchmark::State& state)
{
    const DataPacket& floor = Voucher::instance().floor();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray encoded = encodePacket(floor);
        bytes = encoded.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

BENCHMARK(VoucherDelta)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LevelsWithRows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchSaveDelta

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("voucher delta bytes / bytes of its levels with rows", "VoucherDelta:bytes",
                        "LevelsWithRows:bytes", 1.05);
    reporter.printRatio("voucher delta processor time / encoding its levels with rows (medians)", "VoucherDelta:cpu",
                        "LevelsWithRows:cpu", 2.5);
    benchmark::Shutdown();
    return 0;
}
