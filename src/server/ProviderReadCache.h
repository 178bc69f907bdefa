#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

struct ProviderColumn;
struct ProviderDecl;
struct ProviderParamDecl;

// What reading or writing a provider derives from its declaration alone (the
// fixed text of its SELECT, its packet's metadata, the columns an apply
// writes), made on first use and kept for the next ones, on every
// connection's thread. An entry holds copies of the parts of
// the declaration it was made from: a declaration changed since (which then
// no longer shares them) makes it again. A copied declaration makes its own.
class ProviderReadCache
{
public:
    enum Entry { SqliteSelect, PostgresSelect, PacketHead, ApplyColumns, EntryCount };

    ProviderReadCache() = default;
    ProviderReadCache(const ProviderReadCache&) {}
    ProviderReadCache& operator=(const ProviderReadCache&);

    // The entry of provider (whose cache this is), made by make() when absent
    // or stale; when make throws nothing is kept.
    template <class T, class Make>
    std::shared_ptr<const T> get(const ProviderDecl& provider, Entry entry, Make make) const
    {
        if (std::shared_ptr<const void> kept = find(provider, entry))
            return std::static_pointer_cast<const T>(kept);
        std::shared_ptr<const T> made = std::make_shared<const T>(make());
        keep(provider, entry, made);
        return made;
    }

private:
    struct Made;

    std::shared_ptr<const void> find(const ProviderDecl& provider, Entry entry) const;
    void keep(const ProviderDecl& provider, Entry entry, std::shared_ptr<const void> value) const;

    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const Made> m_entries[EntryCount];
};
