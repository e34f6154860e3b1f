/*
 * Tracks nesting on the connection: each unit adds itself to m_unitDepth in the constructor and
 * removes itself in the destructor. Only a unit created at depth zero with no transaction open
 * commits or rolls back. An inner unit left uncommitted sets m_unitFailed, which the outermost
 * commit() turns into a rollback and a DbError.
 */
#include "UnitOfWork.h"

#include "DbError.h"
#include "HisConnection.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUnitOfWork, "ostrel.db.unitofwork")

UnitOfWork::UnitOfWork(HisConnection *connection)
    : m_connection(connection ? connection : HisConnection::defaultConnection())
{
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("database is not connected"));
    // A transaction left open by a caller's own writes makes even the first unit an inner one.
    m_outermost = m_connection->m_unitDepth == 0 && !m_connection->inTransaction();
    if (m_connection->m_unitDepth == 0 && !m_outermost)
        qCWarning(lcUnitOfWork) << "a unit of work joins writes that its caller has not ended yet";
    if (m_outermost)
        m_connection->m_unitFailed = false;
    ++m_connection->m_unitDepth;
}

UnitOfWork::~UnitOfWork()
{
    if (!m_ended) {
        try {
            rollback();
        } catch (const DbError &e) {
            // A destructor must not throw; the engine has given the transaction up by now.
            qCWarning(lcUnitOfWork) << "rollback failed:" << e.message();
        }
    }
    --m_connection->m_unitDepth;
}

void UnitOfWork::commit()
{
    if (m_ended)
        return;
    // The unit is marked ended before the commit, so after a failed commit the destructor does not
    // roll back a second time.
    m_ended = true;
    if (!m_outermost)
        return;
    if (m_connection->m_unitFailed) {
        m_connection->m_unitFailed = false;
        m_connection->rollback();
        throw DbError(QStringLiteral("a part of the unit of work failed; nothing was saved"));
    }
    try {
        m_connection->commit();
    } catch (...) {
        m_connection->rollback();
        throw;
    }
}

void UnitOfWork::rollback()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_outermost) {
        m_connection->m_unitFailed = false;
        m_connection->rollback();
    } else if (m_connection->m_unitDepth > 1) {
        m_connection->m_unitFailed = true;
    }
}

bool UnitOfWork::runAgain(const DbError &error, bool outermost, int attempt)
{
    // Only a Conflict in the outermost unit is tried again. With kAttempts 5, attempt 5 returns
    // false, so the fifth failure reaches the caller.
    if (error.kind() != DbError::Kind::Conflict || !outermost || attempt >= kAttempts)
        return false;
    qCInfo(lcUnitOfWork) << "attempt" << attempt
                         << "met another workstation's work; running it again:" << error.message();
    return true;
}
