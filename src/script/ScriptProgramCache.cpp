/*
 * Keeps compiled programs under a hash key and drops the least recently used one when full. A
 * lookup takes the mutex, a miss compiles without it, and the result is stored under the mutex
 * again. The hash table and the order list must hold the same keys, so both change under one lock.
 */
#include "script/ScriptProgramCache.h"

#include "script/ScriptParser.h"

#include <QCryptographicHash>

ScriptProgramCache::ScriptProgramCache(int capacity) : m_capacity(capacity) {}

ScriptProgramCache& ScriptProgramCache::shared()
{
    static ScriptProgramCache cache;
    return cache;
}

QByteArray ScriptProgramCache::keyOf(const QString& text, const ScriptEnvironment& environment,
                                     const QString& unitName)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(unitName.toUtf8());
    // The zero byte keeps the parts apart: without it "ab" + "c" would hash like "a" + "bc".
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(environment.signature().toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(text.toUtf8());
    return hash.result();
}

std::shared_ptr<const ScriptProgram> ScriptProgramCache::program(const QString& text,
                                                                 const ScriptEnvironment& environment,
                                                                 const QString& unitName)
{
    if (m_capacity <= 0)
        return CompileScript(text, environment, unitName);
    const QByteArray key = keyOf(text, environment, unitName);
    {
        const std::lock_guard lock(m_mutex);
        if (const auto found = m_programs.constFind(key); found != m_programs.constEnd()) {
            // A hit moves the key to the end, away from eviction.
            m_order.removeOne(key);
            m_order.append(key);
            return *found;
        }
    }
    // Compiled outside the lock: a slow compile does not hold up other threads.
    std::shared_ptr<const ScriptProgram> compiled = CompileScript(text, environment, unitName);
    const std::lock_guard lock(m_mutex);
    // Another thread may have stored this key meanwhile; appending it twice would break the order
    // list. This caller still gets its own copy.
    if (!m_programs.contains(key)) {
        m_programs.insert(key, compiled);
        m_order.append(key);
        // With capacity 128, the 129th key evicts the first; callers holding that program keep it
        // alive.
        while (m_order.size() > m_capacity)
            m_programs.remove(m_order.takeFirst());
    }
    return compiled;
}

int ScriptProgramCache::size() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_programs.size());
}

void ScriptProgramCache::clear()
{
    const std::lock_guard lock(m_mutex);
    m_programs.clear();
    m_order.clear();
}
