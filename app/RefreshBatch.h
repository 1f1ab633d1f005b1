#pragma once
#include <functional>

// Holds back the preview refreshes that a batch of changes would trigger one by one
// (every settings line that changes a control), and runs a single one when the batch
// ends, if any was asked for.
class RefreshBatch {
public:
    // True when a batch is open: the refresh is recorded for its end instead of run now.
    bool defer()
    {
        if (m_depth == 0)
            return false;
        m_pending = true;
        return true;
    }

    class Scope {
    public:
        Scope(RefreshBatch& batch, std::function<void()> refresh) : m_batch(batch), m_refresh(std::move(refresh))
        {
            ++m_batch.m_depth;
        }
        ~Scope()
        {
            if (--m_batch.m_depth > 0 || !m_batch.m_pending)
                return;
            m_batch.m_pending = false;
            m_refresh();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RefreshBatch& m_batch;
        std::function<void()> m_refresh;
    };

private:
    int m_depth = 0;
    bool m_pending = false;
};
