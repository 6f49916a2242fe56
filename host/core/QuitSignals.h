#pragma once

#include <csignal>

namespace host {

/// Catches SIGINT and SIGTERM while it lives, so that a run can end as if its window were closed. The handlers
/// only raise a flag; the run loop's owner looks at it.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    /// True once after each signal caught.
    static bool Take();

private:
    struct sigaction oldInterrupt_ {};
    struct sigaction oldTerminate_ {};
};

}  // namespace host
