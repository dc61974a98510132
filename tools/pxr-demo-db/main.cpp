// pxr-demo-db: builds the demo database.
//   pxr-demo-db demo.db            about 15 thousand postings
//   pxr-demo-db --scale 70 big.db  about a million postings, for benchmarks
//   pxr-demo-db --postgres "host=/tmp/pg dbname=pxr"   the same data on a PostgreSQL server

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "demo_data.h"
#include "consulta_spreadsheets.h"
#include "demo_spreadsheets.h"
#include "demo_filter_tabs.h"
#include "demo_formation.h"
#include "demo_unfiltered.h"
#include "postgres_load.h"
#include "pxr/db/error.h"

int main(int argc, char** argv)
{
    CLI::App app{"Builds the demo database of PXR Planilha (user \"demo\", password \"demo\")."};
    std::filesystem::path output;
    pxr::demo::DemoOptions options;
    bool force = false;
    std::string conninfo;
    auto* file = app.add_option("output", output, "database file to create");
    auto* postgres = app.add_option("--postgres", conninfo,
                                    "load the demo data into this PostgreSQL database (libpq connection text) "
                                    "instead of a file; the users become server roles")
                         ->excludes(file);
    file->excludes(postgres);
    app.add_option("--scale", options.scale, "multiplies the number of postings (70 gives about a million)")
        ->check(CLI::Range(1, 1000));
    app.add_flag("--force", force, "replace the file when it exists");
    CLI11_PARSE(app, argc, argv);
    if (output.empty() && conninfo.empty()) {
        std::fprintf(stderr, "pxr-demo-db: give a database file or --postgres CONNINFO\n");
        return 2;
    }

    try {
        if (force) {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                std::filesystem::remove(output.string() + suffix);
        }
        const auto start = std::chrono::steady_clock::now();
        const auto build = [&](const std::filesystem::path& path) {
            pxr::db::ContractDatabase database = pxr::demo::buildDemoDatabase(path, options);
            pxr::demo::addDemoSpreadsheets(database);
            pxr::demo::addFilterTabs(database, path, options.scale > 1);
            pxr::demo::addUnfilteredSpreadsheets(database);
            pxr::demo::addFormationSpreadsheet(database);
            pxr::demo::addConsultaSpreadsheets(database);
        };
        if (!conninfo.empty()) {
            // The data is built as a file first and copied to the server from there.
            const auto scratch =
                std::filesystem::temp_directory_path() / ("pxr-demo-db-" + std::to_string(::getpid()));
            std::filesystem::create_directories(scratch);
            struct Remove {
                std::filesystem::path path;
                ~Remove()
                {
                    std::error_code ec;
                    std::filesystem::remove_all(path, ec);
                }
            } remove{scratch};
            options.hashCost = pxr::db::HashCost::Fast; // the server keeps its own passwords
            build(scratch / "demo.db");
            pxr::demo::loadIntoPostgres(scratch / "demo.db", conninfo, pxr::demo::demoUsers());
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            std::printf("demo data loaded into PostgreSQL in %.1f s (users demo, gestor, analista)\n",
                        elapsed.count());
            return 0;
        }
        build(output);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%s: demo database built in %.1f s (logon: demo/demo@%s)\n", output.c_str(), elapsed.count(),
                    output.c_str());
    } catch (const pxr::db::Error& e) {
        std::fprintf(stderr, "pxr-demo-db: %s\n", e.what());
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "pxr-demo-db: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pxr-demo-db: %s\n", e.what());
        return 1;
    }
    return 0;
}
