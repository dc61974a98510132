// pxr-host: a host application that embeds the three controls and answers their requests.
//   pxr-host                              asks for a logon, then shows the controls
//   pxr-host --logon demo/demo@demo.db --planilha 103 --consulta 201
//   pxr-host --register                   registers the three control libraries for this user
// Without a display (or with --offscreen) it runs a scripted tour that writes one picture per
// step into the output folder and ends.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "connect_dialog.h"
#include "control_page.h"
#include "host_window.h"
#include "pxr/db/logon.h"
#include "tour.h"

namespace {

// An explicit QT_QPA_PLATFORM decides, and only the offscreen and minimal platforms count as no
// display; otherwise an X11 or Wayland display variable must be set.
bool hasDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) return platform != "offscreen" && platform != "minimal";
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Removes one pair of surrounding double quotes, so a logon part written "demo" becomes demo; a
// text shorter than two characters stays as it is.
QString unquoted(std::string part) {
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') part = part.substr(1, part.size() - 2);
    return QString::fromStdString(part);
}

// Registers (or unregisters) each control library as a host installer would.
int registerLibraries(bool unregister) {
    // A failing library is reported and sets the exit status to 1, but the loop still tries the
    // other libraries.
    int status = 0;
    for (const char* path : {PXR_PLANILHA_LIBRARY, PXR_CONSULTA_LIBRARY, PXR_DETALHE_LIBRARY}) {
        try {
            const pxr::com::LoadedLibrary library(path);
            const pxr::com::HResult hr = unregister ? library.unregisterServer() : library.registerServer();
            // A failed HResult is thrown so it is reported through the same catch as a library
            // that cannot be loaded.
            if (pxr::com::failed(hr)) throw std::runtime_error("the library refused");
            std::printf("%s %s\n", unregister ? "unregistered" : "registered", path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pxr-host: %s: %s\n", path, e.what());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Shows the PXR Planilha controls in a window and answers their requests."};
    std::string logon;
    int planilha = 0;
    int consulta = 0;
    std::string parametro;
    bool offscreen = false;
    std::string out = "out";
    bool registerOnly = false;
    bool unregisterOnly = false;
    cli.add_option("--logon", logon, "logon text user/password@database (never saved)");
    cli.add_option("--planilha", planilha, "the stored spreadsheet to open in the main control");
    cli.add_option("--consulta", consulta, "the stored spreadsheet to open in the earlier query control");
    cli.add_option("--parametro", parametro, "what the cell-detail control shows: spreadsheet;year;cost centres");
    cli.add_flag("--offscreen", offscreen, "run the scripted tour without a display");
    cli.add_option("--out", out, "the folder the tour writes its pictures into");
    cli.add_flag("--register", registerOnly, "register the three control libraries for this user and end");
    cli.add_flag("--unregister", unregisterOnly, "remove their registration and end");
    CLI11_PARSE(cli, argc, argv);

    // Registration ends before a QApplication exists, so it needs no display; when both flags are
    // given, unregistering wins.
    if (registerOnly || unregisterOnly) return registerLibraries(unregisterOnly);

    offscreen = offscreen || !hasDisplay();
    // The platform has to be set before QApplication is built, because Qt picks its platform
    // plugin then.
    if (offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pxr-host"));

    pxr::host::HostWindow window(pxr::host::HostSettings(), QStringLiteral(PXR_DEMO_DATABASE));

    if (offscreen) {
        pxr::host::TourPlan plan;
        // Without --logon the tour logs on as demo to the demo database; the literals are joined
        // when compiling, so PXR_DEMO_DATABASE must expand to a string literal.
        const pxr::db::LogonParts parts = pxr::db::splitLogon(logon.empty() ? "demo/demo@" PXR_DEMO_DATABASE : logon);
        plan.user = unquoted(parts.user);
        plan.password = unquoted(parts.password);
        plan.database = unquoted(parts.database);
        // Zero means the option was not given, and the plan keeps its own spreadsheets then.
        if (planilha != 0) plan.planilha = planilha;
        if (consulta != 0) plan.consulta = consulta;
        plan.outDir = QString::fromStdString(out);
        return pxr::host::runTour(window, plan);
    }

    window.show();
    // Without logon text the user is asked to log on, and the spreadsheet options are not used.
    if (logon.empty()) {
        window.connectInteractively();
        return app.exec();
    }
    // When the logon fails the error goes to stderr and the interactive logon follows; the
    // spreadsheet and --parametro options are then not used.
    if (const QString error = window.logOn(QString::fromStdString(logon)); !error.isEmpty()) {
        std::fprintf(stderr, "pxr-host: %s\n", qPrintable(error));
        window.connectInteractively();
        return app.exec();
    }
    // The controls are opened only after a successful logon, main control first, then the earlier
    // query and the cell detail.
    if (planilha != 0) window.openSpreadsheet(pxr::host::Page::Planilha, planilha);
    if (consulta != 0) window.openSpreadsheet(pxr::host::Page::Consulta, consulta);
    if (!parametro.empty()) window.page(pxr::host::Page::Detalhe).open(QString::fromStdString(parametro));
    return app.exec();
}
