#pragma once

// Another program that holds a lock on a dictionary file, on a thread of
// its own, so that the host can wait for it while the test's thread runs
// the editor: a read lock (a read transaction), the write lock with a
// write made in it, or an exclusive lock (no one else reads either). It
// keeps the lock until the time given has passed or release() is called,
// then ends its transaction (committing the write). Its commit waits up to
// 2 s for the readers of other connections: a holder told to hold for no
// time commits the moment the last reader has let go.
//
// Header only, on SQLite's own interface (a Qt connection belongs to the
// thread that made it); link a library that links SQLite.

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <QString>

namespace qme::test {

class DictionaryLockHolder
{
public:
    enum class Lock { Read, Write, Exclusive };

    // Takes the lock on file and returns once it is held (or could not be
    // taken: held() is then false and why() says why). The lock is let go
    // by itself after holdFor, or at release(), whichever comes first.
    // The write of the write lock is change (SQL statements, run in the
    // transaction once the lock is taken), by default one that writes a
    // label row without changing it.
    DictionaryLockHolder(const QString &file, Lock lock, std::chrono::milliseconds holdFor,
                         std::string change = kUnchangingWrite)
    {
        m_thread = std::thread([this, path = file.toStdString(), lock, holdFor,
                                change = std::move(change)] { run(path, lock, holdFor, change); });
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return m_state != State::Taking; });
    }

    ~DictionaryLockHolder() { release(); }

    DictionaryLockHolder(const DictionaryLockHolder &) = delete;
    DictionaryLockHolder &operator=(const DictionaryLockHolder &) = delete;

    bool held() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_state == State::Holding || m_state == State::Ended;
    }

    // Ends the transaction now (if it has not ended yet) and waits for the
    // thread. True when the transaction ended as it should: the write was
    // committed, the read ended.
    bool release()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_releaseAsked = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_state == State::Ended && m_ended;
    }

    QString why() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return QString::fromStdString(m_why);
    }

private:
    enum class State { Taking, Holding, Failed, Ended };

    static constexpr const char *kUnchangingWrite
        = "UPDATE kxadv140 SET leng = leng WHERE clan = '2' AND cpac = 'dm' AND clab = 'dmorno'";

    void run(const std::string &path, Lock lock, std::chrono::milliseconds holdFor,
             const std::string &change)
    {
        sqlite3 *db = nullptr;
        const auto exec = [&db](const char *sql) {
            return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        };
        bool taken
            = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (taken) {
            sqlite3_busy_timeout(db, 2000);
            switch (lock) {
            case Lock::Read:
                taken = exec("BEGIN") && exec("SELECT count(*) FROM kxadv301");
                break;
            case Lock::Write:
                taken = exec("BEGIN IMMEDIATE") && exec(change.c_str());
                break;
            case Lock::Exclusive:
                taken = exec("BEGIN EXCLUSIVE");
                break;
            }
        }
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (!taken)
                m_why = db ? sqlite3_errmsg(db) : "cannot open";
            m_state = taken ? State::Holding : State::Failed;
        }
        m_changed.notify_all();
        if (taken) {
            std::unique_lock<std::mutex> guard(m_mutex);
            m_changed.wait_for(guard, holdFor, [this] { return m_releaseAsked; });
            guard.unlock();
            const bool ended = exec("COMMIT");
            guard.lock();
            m_ended = ended;
            if (!ended)
                m_why = sqlite3_errmsg(db);
            m_state = State::Ended;
        }
        sqlite3_close_v2(db);
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Taking;
    bool m_releaseAsked = false;
    bool m_ended = false;
    std::string m_why;
    std::thread m_thread;
};

} // namespace qme::test
