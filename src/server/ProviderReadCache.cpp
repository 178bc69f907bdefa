/*
 * Keeps one derived value per entry kind, next to a snapshot of the declaration parts that decide
 * whether it is still current. The mutex guards only the lookup and the store, so get runs make
 * unlocked: two threads that miss together both make the value, and the later store replaces the
 * earlier one.
 */
#include "server/ProviderReadCache.h"

#include "server/ProviderDecl.h"

// The parts of a declaration an entry was made from, shared with it while it
// is unchanged: writing to any of them through the declaration detaches it.
struct ProviderReadCache::Made
{
    QString name, from, where, updateTable;
    QList<ProviderColumn> columns;
    QList<ProviderParamDecl> params;
    qsizetype detailCount = 0;
    std::shared_ptr<const void> value;

    explicit Made(const ProviderDecl& provider, std::shared_ptr<const void> made)
        : name(provider.name), from(provider.from), where(provider.where), updateTable(provider.updateTable),
          columns(provider.columns), params(provider.params), detailCount(provider.details.size()),
          value(std::move(made))
    {
    }

    bool madeFrom(const ProviderDecl& provider) const
    {
        // Sharing is tested first because it avoids comparing characters; detached strings with
        // equal text still match. Columns must be shared, so an equal but detached list counts as
        // stale and is made again.
        const auto same = [](const QString& kept, const QString& now) { return kept.isSharedWith(now) || kept == now; };
        return same(name, provider.name) && same(from, provider.from) && same(where, provider.where)
            && same(updateTable, provider.updateTable) && columns.isSharedWith(provider.columns)
            && (params.isSharedWith(provider.params) || (params.isEmpty() && provider.params.isEmpty()))
            && detailCount == provider.details.size();
    }
};

ProviderReadCache& ProviderReadCache::operator=(const ProviderReadCache&)
{
    // Only this object's lock is needed, since nothing is read from the source.
    const std::lock_guard lock(m_mutex);
    for (auto& entry : m_entries)
        entry.reset();
    return *this;
}

std::shared_ptr<const void> ProviderReadCache::find(const ProviderDecl& provider, Entry entry) const
{
    const std::lock_guard lock(m_mutex);
    const std::shared_ptr<const Made>& made = m_entries[entry];
    // The returned pointer keeps the value alive for its caller even if another thread replaces
    // the entry.
    return made && made->madeFrom(provider) ? made->value : nullptr;
}

void ProviderReadCache::keep(const ProviderDecl& provider, Entry entry, std::shared_ptr<const void> value) const
{
    // The snapshot is copied before locking, which keeps the locked section short.
    auto made = std::make_shared<const Made>(provider, std::move(value));
    const std::lock_guard lock(m_mutex);
    m_entries[entry] = std::move(made);
}
