#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pxr/db/backend.h"
#include "pxr/db/types.h"

namespace pxr::db {

// A database session. Created unconnected; connect() takes the whole logon text
// "user/password@database". Sessions are shared by the statements and packages
// bound to them and are closed when nothing uses them any more.
class Session {
public:
    static std::shared_ptr<Session> create();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Connects, replacing any earlier connection of this session. Without "@"
    // the database named by PXR_DATABASE is used.
    void connect(std::string_view logon);
    void disconnect();
    bool isConnected() const { return backend_ != nullptr; }

    // The logged-on user; fails when not connected.
    const std::string& userName() const;
    Dialect dialect() const;

    void setBusyCursorHook(BusyCursorHook hook) { busyHook_ = std::move(hook); }

    // The connected backend; fails with a clear error when not connected.
    Backend& backend();

    // Shows `cursor` through the hook for the lifetime of the guard.
    class BusyGuard {
    public:
        BusyGuard(const Session& session, BusyCursor cursor);
        ~BusyGuard();
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;

    private:
        const BusyCursorHook& hook_;
        BusyCursor cursor_;
    };

    // Holds one read transaction for a run of package calls (a whole
    // recalculation); ends it when the scope ends, also on failure.
    class ReadBatch {
    public:
        explicit ReadBatch(Session& session);
        ~ReadBatch();
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;

    private:
        Session& session_;
        const Backend* batchBackend_;
    };

    // A write transaction on the session: commit() makes its statements take
    // effect together; leaving the scope without commit() rolls them back.
    class Transaction {
    public:
        explicit Transaction(Session& session);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        void commit();

    private:
        Session& session_;
        const Backend* backend_;
        bool open_ = true;
    };

private:
    Session() = default;

    std::unique_ptr<Backend> backend_;
    BusyCursorHook busyHook_;
};

} // namespace pxr::db
