#pragma once
// The postings behind a figure as a list: sortable, copyable, with their total; Esc closes.

#include <QDialog>
#include <vector>

#include "postings.h"

class QTableView;

namespace pxr::host {

class PostingsDialog : public QDialog {
    Q_OBJECT

public:
    PostingsDialog(const QString& heading, const std::vector<Posting>& postings, bool budget, QWidget* parent = nullptr);
    double total() const { return total_; }

    // The selected rows (all when none is selected) as tab-separated lines with a heading line.
    QString selectionText() const;

protected:
    // Ctrl+C in the list copies the selected rows whole, not one cell.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* table_;
    double total_ = 0;
};

// A value as the users read it: 1.234,56.
QString formatValue(double value);

}  // namespace pxr::host
