/*
 * Makes a statement that meets another workstation's lock retry in 20 ms naps until the timeout
 * shared by every instance runs out. The shared hook is told once when a wait begins and once,
 * through finish, when it ends.
 */
#include "BusyWait.h"

#include "EngineMessage.h"

#include <QString>
#include <sqlite3.h>

namespace {

BusyWait::Hook g_hook;
int g_timeout = 10000;

// Short naps: the wait ends soon after the other workstation commits.
constexpr int kNapMilliseconds = 20;

} // namespace

void BusyWait::setHook(const Hook &hook)
{
    g_hook = hook;
}

void BusyWait::setTimeout(int milliseconds)
{
    // A negative value becomes 0, so the first retry gives up at once.
    g_timeout = qMax(0, milliseconds);
}

int BusyWait::timeout()
{
    return g_timeout;
}

QString BusyWait::lockedMessage(const QString &engineText)
{
    // The timeout in whole seconds, rounded up and at least 1: 10000 ms gives 10, 1500 gives 2, 0
    // gives 1.
    return EngineMessage::worded(
        engineText,
        QStringLiteral(
            "另一个工作站正在修改数据库，它的操作还没有结束；本次操作等候%1秒后仍未能写入。请稍后再试。")
            .arg(qMax(1, (g_timeout + 999) / 1000)));
}

void BusyWait::install(sqlite3 *db)
{
    m_waiting = false;
    sqlite3_busy_handler(db, &BusyWait::handler, this);
}

void BusyWait::finish()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    if (g_hook)
        g_hook(false);
}

int BusyWait::handler(void *self, int count)
{
    auto *wait = static_cast<BusyWait *>(self);
    // Count 0 is a statement's first retry, so the timer restarts for each statement. The hook
    // hears true only if no wait it was told of is still open.
    if (count == 0) {
        wait->m_timer.start();
        if (!wait->m_waiting) {
            wait->m_waiting = true;
            if (g_hook)
                g_hook(true);
        }
    }
    if (wait->m_timer.elapsed() >= g_timeout)
        return 0; // give up: the statement fails with SQLITE_BUSY
    sqlite3_sleep(kNapMilliseconds);
    return 1;
}
