/*
 * Keeps one process-wide hook in a function-local static. report calls it only when set; each
 * Scope swaps its hook in and puts the previous one back on destruction, so scopes nest.
 */
#include "ProcedureProgress.h"

namespace {

ProcedureProgress::Hook &currentHook()
{
    static ProcedureProgress::Hook hook;
    return hook;
}

} // namespace

namespace ProcedureProgress {

void report(qint64 done, qint64 total)
{
    if (const Hook &hook = currentHook())
        hook(done, total);
}

Scope::Scope(Hook hook) : m_previous(std::move(currentHook()))
{
    currentHook() = std::move(hook);
}

Scope::~Scope()
{
    currentHook() = std::move(m_previous);
}

} // namespace ProcedureProgress
