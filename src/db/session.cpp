#include "pxr/db/session.h"

#include "messages.h"
#include "pxr/db/error.h"
#include "pxr/db/logon.h"

namespace pxr::db {

std::shared_ptr<Session> Session::create()
{
    return std::shared_ptr<Session>(new Session());
}

Session::~Session() = default;

void Session::connect(std::string_view logon)
{
    LogonParts parts = splitLogon(logon);
    if (parts.database.empty())
        parts.database = defaultDatabase();
    backend_.reset();
    backend_ = connectBackend(parts);
}

void Session::disconnect()
{
    backend_.reset();
}

Backend& Session::backend()
{
    if (!backend_)
        throw Error(msg::kNotConnected);
    return *backend_;
}

const std::string& Session::userName() const
{
    if (!backend_)
        throw Error(msg::kNotConnected);
    return backend_->userName();
}

Dialect Session::dialect() const
{
    if (!backend_)
        throw Error(msg::kNotConnected);
    return backend_->dialect();
}

Session::BusyGuard::BusyGuard(const Session& session, BusyCursor cursor) : hook_(session.busyHook_), cursor_(cursor)
{
    if (hook_)
        hook_(cursor_, true);
}

Session::BusyGuard::~BusyGuard()
{
    if (hook_)
        hook_(cursor_, false);
}

Session::ReadBatch::ReadBatch(Session& session) : session_(session), batchBackend_(&session.backend())
{
    session.backend_->beginReadBatch();
}

Session::ReadBatch::~ReadBatch()
{
    // The session may have been disconnected or reconnected meanwhile.
    if (session_.backend_.get() == batchBackend_) {
        try {
            session_.backend_->endReadBatch();
        } catch (const Error&) {
            // A destructor cannot report; the backend has rolled the batch back.
        }
    }
}

Session::Transaction::Transaction(Session& session) : session_(session), backend_(&session.backend())
{
    session.backend_->beginTransaction();
}

Session::Transaction::~Transaction()
{
    if (open_ && session_.backend_.get() == backend_) {
        try {
            session_.backend_->rollbackTransaction();
        } catch (const Error&) {
            // A destructor cannot report; the database drops an unfinished transaction itself.
        }
    }
}

void Session::Transaction::commit()
{
    if (session_.backend_.get() != backend_)
        throw Error(msg::kNotConnected);
    open_ = false;
    session_.backend_->commitTransaction();
}

} // namespace pxr::db
