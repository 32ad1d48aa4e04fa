#pragma once

#include <mutex>

// While a follow-the-system change is being applied, choosing a language must not overwrite the stored
// "system" preference. The suppression depth is guarded by its own lock; any thread may use it.
class ZorvLanguagePersistenceGuard {
public:
    static ZorvLanguagePersistenceGuard& shared();

    bool isSuppressed() const;

    // Suppresses storing for its lifetime; nests.
    class Suppression {
    public:
        explicit Suppression(ZorvLanguagePersistenceGuard& guard);
        ~Suppression();
        Suppression(const Suppression&) = delete;
        Suppression& operator=(const Suppression&) = delete;

    private:
        ZorvLanguagePersistenceGuard& m_guard;
    };

private:
    mutable std::mutex m_mutex; // guards m_suppressDepth
    int m_suppressDepth = 0;
};
