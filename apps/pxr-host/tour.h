#pragma once
// The scripted tour the host runs without a display: one picture per step into a folder.

#include <QString>

namespace pxr::host {

class HostWindow;

struct TourPlan {
    QString user, password, database;  // the logon typed into the connect dialog
    int planilha = 103;                // opened directly in the main control
    int filtered = 101;                // a spreadsheet with a filter panel
    int month = 3, year = 2008;        // a period with stored tabs, chosen before "Filtrar!"
    int drillDown = 105;               // where the drill-down requests are made...
    QString drillCell = QStringLiteral("G5");  // ...from this cell of its first page
    int consulta = 201;                // opened in the earlier control
    QString outDir = QStringLiteral("out");
};

// Runs every step; 0 when all passed, else 1 after naming the failed step on standard error.
int runTour(HostWindow& window, const TourPlan& plan);

}  // namespace pxr::host
