// One launcher at a time per installation: an exclusive lock on a file of
// the user's runtime folder named after the launcher's path. The system
// drops the lock with the process, so a killed launcher never blocks the
// next one.
#pragma once

#include <QString>

class InstanceLock {
public:
    // Takes the lock for key at once, without waiting; see held().
    explicit InstanceLock(const QString& key);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds the lock for the same key, or when
    // the lock file cannot be opened.
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
