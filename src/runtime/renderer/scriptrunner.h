// How the parts of the coordinator reach the page: every script guarded, and no completion run
// after its owner is gone.
#pragma once

#include "scriptguard.h"
#include "scripthost.h"

#include <functional>
#include <memory>

class ScriptRunner
{
public:
    using Completion = std::function<void(const ScriptOutcome &)>;

    // The page's host; null while there is no web view (before it is made, after tear-down).
    ScriptHost *host() const { return m_host; }
    void setHost(ScriptHost *host) { m_host = host; }

    // Evaluates the guarded expression. The completion gets the value or the error, unless the
    // runner was destroyed meanwhile. False, and nothing run, without a host.
    bool run(const QString &expression, Completion completion = {})
    {
        if (!m_host)
            return false;
        if (!completion) {
            m_host->evaluate(sarn::guardedScript(expression), {});
            return true;
        }
        std::weak_ptr<char> alive = m_alive;
        m_host->evaluate(sarn::guardedScript(expression),
                         [alive, completion = std::move(completion)](const ScriptOutcome &outcome) {
                             if (alive.lock())
                                 completion(sarn::readGuardedOutcome(outcome));
                         });
        return true;
    }

private:
    ScriptHost *m_host = nullptr;
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
