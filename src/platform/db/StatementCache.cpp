/*
 * Keeps one connection's prepared statements in a list ordered by last use, with the newest at the
 * front and indexed by text. Statements out on a run are tracked in m_lent by their text. take()
 * moves an idle statement into m_lent, give() moves it back reset or finalizes it, and clear()
 * finalizes the idle ones.
 */
#include "StatementCache.h"

#include <sqlite3.h>

sqlite3_stmt *StatementCache::take(const QByteArray &text)
{
    const auto found = m_byText.find(text);
    if (found == m_byText.end())
        return nullptr;
    sqlite3_stmt *stmt = found.value()->stmt;
    m_recent.erase(found.value());
    m_byText.erase(found);
    m_lent.insert(stmt, text);
    return stmt;
}

void StatementCache::give(sqlite3_stmt *stmt)
{
    if (!stmt)
        return;
    const auto lent = m_lent.constFind(stmt);
    const QByteArray text = lent == m_lent.constEnd() ? QByteArray() : lent.value();
    if (lent != m_lent.constEnd())
        m_lent.erase(lent);
    // A statement absent from m_lent has an empty text and is finalized. So is a second statement
    // of a text already idle, so each text keeps at most one statement.
    if (m_capacity <= 0 || text.isEmpty() || m_byText.contains(text)) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_recent.push_front({text, stmt});
    m_byText.insert(text, m_recent.begin());
    while (int(m_recent.size()) > m_capacity) {
        sqlite3_finalize(m_recent.back().stmt);
        m_byText.remove(m_recent.back().text);
        m_recent.pop_back();
    }
}

void StatementCache::clear()
{
    for (const Entry &entry : m_recent)
        sqlite3_finalize(entry.stmt);
    m_recent.clear();
    m_byText.clear();
    m_lent.clear();
}
