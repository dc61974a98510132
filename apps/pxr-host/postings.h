#pragma once
// The postings behind a figure: which ones a request asks for, and reading them with the
// host's own statement (values bound, never spliced into the text).

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "requests.h"

namespace pxr::db {
class Session;
}

namespace pxr::host {

// A request that cannot be acted on; the message says why, in the users' language.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which postings make up a ledger figure. Budget figures have budget entries instead.
struct PostingsFilter {
    bool budget = false;
    int month = 0;
    int year = 0;
    std::vector<std::string> accounts;     // each with its sub-accounts
    std::vector<std::string> costCentres;  // none: every cost centre
    std::string unit, department, sector;  // empty: any
};

struct Posting {
    std::string date;  // yyyy-mm-dd
    std::string account;
    std::string costCentre;
    std::string history;
    std::string document;
    double value = 0;
};

// The filter of a REALIZADO or ORCADO request; throws RequestError for any other request or
// a month, year or account list that does not read.
PostingsFilter postingsFilter(const Request& request);
// The filter of one ledger-function call of the earlier control; none when the function is
// not a ledger value function of postings or budget, or its arguments do not fit it.
std::optional<PostingsFilter> postingsFilter(const LedgerCall& call);

// Reads the postings (or budget entries) in date, account and cost-centre order.
// Throws db::Error on a database failure.
std::vector<Posting> readPostings(const std::shared_ptr<db::Session>& session, const PostingsFilter& filter);

// "Realizado de 3/2024, contas 3.1.01, centros de custo 120", for the list's heading.
std::string describe(const PostingsFilter& filter);

}  // namespace pxr::host
