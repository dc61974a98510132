#pragma once
// The stored spreadsheets as the tool reads and writes them, through the statements of the
// catalogue: the controls' own statements where they serve (the spreadsheet, its filters,
// one tab) and the tool's statements for the rest. Writes need an open transaction of the
// session and a dialect the tool may write (never Oracle).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pxr/db/session.h"
#include "pxr/db/types.h"

namespace pxr::admin {

struct SpreadsheetSummary {
    std::int64_t id = 0;
    std::string title;
    std::string description;
    std::string changed;  // date of the last change, as the database writes it
    std::int64_t tabs = 0;
    std::vector<std::string> filters;
};

struct StoredSpreadsheet {
    std::int64_t id = 0;
    std::string title;
    std::string description;
    db::Bytes workbook;
    std::string formulas;
};

struct StoredTab {
    int month = 0;
    int year = 0;
    int costCentre = 0;
    db::Bytes workbook;
};

// What import writes.
struct NewSpreadsheet {
    std::int64_t id = 0;
    std::string title;
    std::string description;
    db::Bytes workbook;
    std::string formulas;
    std::vector<std::string> filters;
    std::vector<int> groups;
};

// The sizes of the spreadsheet's text columns, as the catalogue declares them.
int titleColumnSize();
int descriptionColumnSize();

class SpreadsheetStore {
public:
    explicit SpreadsheetStore(std::shared_ptr<db::Session> session);

    const std::shared_ptr<db::Session>& session() const { return session_; }

    std::vector<SpreadsheetSummary> list();
    std::optional<StoredSpreadsheet> find(std::int64_t id);
    // Fails with "spreadsheet ID does not exist".
    StoredSpreadsheet get(std::int64_t id);
    // The filters the spreadsheet declares, as the package copies them for a session.
    std::vector<std::string> filters(std::int64_t id);
    std::vector<int> groups(std::int64_t id);
    // Every cost centre of the spreadsheet's groups, in code order.
    std::vector<int> groupCostCentres(std::int64_t id);
    bool groupExists(int group);
    std::vector<StoredTab> tabs(std::int64_t id);
    std::optional<db::Bytes> tab(std::int64_t id, int month, int year, int costCentre);
    std::int64_t nextId();

    // Fails with a clear message on a database the tool must not write (Oracle).
    void requireWritable() const;
    void insertSpreadsheet(const NewSpreadsheet& spreadsheet);
    // Replaces the workbook, texts, filters and groups of an existing spreadsheet.
    void replaceSpreadsheet(const NewSpreadsheet& spreadsheet);
    // Stores a tab, replacing the one stored for the same key.
    void writeTab(std::int64_t id, int month, int year, int costCentre, const db::Bytes& workbook);

private:
    void writeFiltersAndGroups(const NewSpreadsheet& spreadsheet);
    // One whole-number column of a statement that takes the spreadsheet's identifier.
    std::vector<int> spreadsheetCodes(const char* statement, std::string_view field, std::int64_t id);

    std::shared_ptr<db::Session> session_;
};

}  // namespace pxr::admin
