#pragma once

#include "DbError.h"

#include <type_traits>
#include <utility>

class HisConnection;

// One unit of work on a connection (the shared "HIS_DB" unless another is given): what it writes
// is committed by commit() and rolled back when the object goes out of scope uncommitted (an
// exception, an early return).
//
// Nesting: only the outermost unit of work ends the transaction. A unit of work created while
// another is open on the connection, or while the connection holds writes of a caller that have
// not been ended yet (code that sends "Commit" itself), joins that work: its commit() commits
// nothing, and leaving it uncommitted marks the outer unit of work failed, so that the outer
// commit() rolls everything back and raises DbError instead of committing half a unit.
//
// The texts "Commit" and "RollBack" sent through a query still end the transaction at once; a
// unit of work whose transaction was ended that way has nothing left to end.
class UnitOfWork
{
public:
    explicit UnitOfWork(HisConnection *connection = nullptr);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // Commits (the outermost unit only). Raises DbError when the commit fails or an inner unit of
    // work failed; the work is rolled back then.
    void commit();
    // Rolls back now (the outermost unit; an inner one marks the outer failed).
    void rollback();

    // True when this unit of work ends the transaction (it is the outermost one).
    bool isOutermost() const { return m_outermost; }

    // Runs work() in a unit of work and commits when it returns; rolls back and rethrows when it
    // throws. Returns what work() returns. work may take the unit (UnitOfWork &) to roll back a
    // refusal itself, after which nothing is committed.
    //
    // A conflict with another workstation that the database server broke (a deadlock, a
    // serialization failure: DbError::Kind::Conflict) leaves nothing of the unit, so the outermost
    // unit runs work() again, up to kAttempts times in all, before the error reaches the caller. work
    // must therefore read what it decides on inside the unit, and do nothing beyond the database
    // that it cannot do twice. A unit inside another cannot run again alone: the error goes to the
    // outer one.
    static constexpr int kAttempts = 5;
    template <typename Work> static auto run(Work &&work, HisConnection *connection = nullptr)
    {
        for (int attempt = 1;; ++attempt) {
            bool outermost = false;
            try {
                UnitOfWork unit(connection);
                outermost = unit.isOutermost();
                if constexpr (std::is_invocable_v<Work &, UnitOfWork &>) {
                    if constexpr (std::is_void_v<std::invoke_result_t<Work &, UnitOfWork &>>) {
                        work(unit);
                        unit.commit();
                        return;
                    } else {
                        auto result = work(unit);
                        unit.commit();
                        return result;
                    }
                } else if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
                    work();
                    unit.commit();
                    return;
                } else {
                    auto result = work();
                    unit.commit();
                    return result;
                }
            } catch (const DbError &e) {
                if (!runAgain(e, outermost, attempt))
                    throw;
            }
        }
    }

private:
    // Whether run() tries the work again after this failure of its attempt (logged when it does).
    static bool runAgain(const DbError &error, bool outermost, int attempt);

    HisConnection *m_connection;
    bool m_outermost = false;
    bool m_ended = false;
};
