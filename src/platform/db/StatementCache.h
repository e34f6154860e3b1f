#pragma once

#include <QByteArray>
#include <QHash>

#include <list>

struct sqlite3_stmt;

// The embedded engine's statements of one connection kept prepared for their next run, by the
// engine's text (after translation), at most `capacity` of them: the one used least recently goes
// first. A statement is either kept here (idle, reset, its values cleared) or taken by one run: a
// reader still stepping through its rows keeps its statement to itself, and a second run of the
// same text meanwhile prepares one of its own.
class StatementCache
{
public:
    static constexpr int kCapacity = 128;

    explicit StatementCache(int capacity = kCapacity) : m_capacity(capacity) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The idle statement of that text, taken out of the cache for one run; null when none is kept.
    sqlite3_stmt *take(const QByteArray &text);
    // A statement just prepared for one run of that text, to be given back when done.
    void lend(sqlite3_stmt *stmt, const QByteArray &text) { m_lent.insert(stmt, text); }
    // Keeps a statement done with (reset and its values cleared, so that it holds no read of the
    // database and no value of its last run). A statement of a text already kept, one the cache
    // did not lend (prepared before the connection last closed), or beyond the capacity the least
    // recently used one, is finalized.
    void give(sqlite3_stmt *stmt);
    // Finalizes every statement kept and forgets those lent (the connection closes, or the schema
    // changes: a statement still running is finalized when given back).
    void clear();
    int size() const { return int(m_byText.size()); }

private:
    struct Entry
    {
        QByteArray text;
        sqlite3_stmt *stmt = nullptr;
    };
    int m_capacity;
    std::list<Entry> m_recent; // most recently used first
    QHash<QByteArray, std::list<Entry>::iterator> m_byText;
    QHash<sqlite3_stmt *, QByteArray> m_lent; // taken or prepared for a run, by their texts
};
