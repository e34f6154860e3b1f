#pragma once

#include <QtGlobal>

#include <functional>

// How far a long stored procedure has come (the monthly depreciation run, a statistics run): the
// procedure reports the records it has done of its total, and whoever waits for it (a window with
// a progress bar in place of the busy clip) is told through one hook, so that this layer and the
// procedures know no widget. Without a hook a report costs next to nothing.
namespace ProcedureProgress {

// done of total; total 0 while the procedure does not know yet how much there is.
using Hook = std::function<void(qint64 done, qint64 total)>;

// Tells the hook of the innermost scope (nothing when none is installed).
void report(qint64 done, qint64 total);

// Installs a hook for its lifetime; the hook before it comes back when it ends.
class Scope
{
public:
    explicit Scope(Hook hook);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    Hook m_previous;
};

} // namespace ProcedureProgress
