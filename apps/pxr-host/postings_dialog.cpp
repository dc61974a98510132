/*
 * Shows postings as a sortable list in a dialog. Each posting becomes one row of a
 * QStandardItemModel whose items keep a separate sort key under Qt::UserRole, so dates, cost
 * centres and values sort by meaning, not by their shown text. The constructor also adds up the
 * values into total_, shown with the row count below the table. The Copiar button and Ctrl+C in
 * the table both copy through selectionText, which writes the header and chosen rows as
 * tab-separated lines to the clipboard.
 */
#include "postings_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

namespace pxr::host {

namespace {

// The model's column order; ColumnCount must stay last, because it gives the number of columns.
enum Column { Date, Account, CostCentre, History, Document, Value, ColumnCount };

// Every cell is read-only and carries its own sort key under Qt::UserRole, which the model sorts
// by.
QStandardItem* item(const QString& text, const QVariant& sortKey, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* it = new QStandardItem(text);
    it->setData(sortKey, Qt::UserRole);
    it->setTextAlignment(alignment);
    it->setEditable(false);
    return it;
}

}  // namespace

// Uses Brazilian Portuguese separators with two decimals: 1234.5 gives "1.234,50".
QString formatValue(double value) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2); }

PostingsDialog::PostingsDialog(const QString& heading, const std::vector<Posting>& postings, bool budget, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(budget ? QStringLiteral("Orçamento") : QStringLiteral("Lançamentos"));
    // The dialog deletes itself when closed, so a pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("heading"));
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto* model = new QStandardItemModel(0, ColumnCount, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Conta"), QStringLiteral("Centro de custo"),
                                      QStringLiteral("Histórico"), QStringLiteral("Documento"), QStringLiteral("Valor")});
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (const Posting& p : postings) {
        // An ISO date is shown as dd/MM/yyyy and one that does not parse is shown as it came; the
        // sort key is always the yyyy-mm-dd text, which sorts in date order.
        const QDate date = QDate::fromString(QString::fromStdString(p.date), Qt::ISODate);
        const QString costCentre = QString::fromStdString(p.costCentre);
        // The cost centre sorts as a number, so 20 comes before 120, and text that is not a number
        // sorts as 0.
        model->appendRow({item(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString::fromStdString(p.date),
                               QString::fromStdString(p.date)),
                          item(QString::fromStdString(p.account), QString::fromStdString(p.account)),
                          item(costCentre, costCentre.toLongLong(), right),
                          item(QString::fromStdString(p.history), QString::fromStdString(p.history)),
                          item(QString::fromStdString(p.document), QString::fromStdString(p.document)),
                          item(formatValue(p.value), p.value, right)});
        total_ += p.value;
    }
    // Without this the columns would sort by their shown texts instead of the keys set in item().
    model->setSortRole(Qt::UserRole);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("postings"));
    table_->setModel(model);
    table_->setSortingEnabled(true);
    // The list opens sorted by date, oldest first.
    table_->sortByColumn(Date, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(History, QHeaderView::Stretch);
    table_->resizeColumnsToContents();
    table_->installEventFilter(this);
    layout->addWidget(table_, 1);

    // One posting of 150 gives "1 lançamento   Total: 150,00".
    auto* totalLabel = new QLabel(QStringLiteral("%1 %2   Total: %3")
                                      .arg(postings.size())
                                      .arg(postings.size() == 1 ? QStringLiteral("lançamento") : QStringLiteral("lançamentos"))
                                      .arg(formatValue(total_)),
                                  this);
    totalLabel->setObjectName(QStringLiteral("total"));
    totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalLabel->setFont(bold);
    layout->addWidget(totalLabel);

    auto* buttons = new QDialogButtonBox(this);
    auto* copy = buttons->addButton(QStringLiteral("&Copiar"), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(selectionText()); });
    // The close button has the reject role, and rejected() is tied to reject(), so Fechar and Esc
    // both close the dialog.
    buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(860, 480);
}

// Rows go into a std::set so a row whose cells are selected more than once is copied once, in
// ascending model order, which after sorting is the shown order.
QString PostingsDialog::selectionText() const {
    const QAbstractItemModel* model = table_->model();
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(index.row());
    if (rows.empty())
        for (int r = 0; r < model->rowCount(); ++r) rows.insert(r);
    QStringList lines;
    QStringList heading;
    for (int c = 0; c < ColumnCount; ++c) heading << model->headerData(c, Qt::Horizontal).toString();
    lines << heading.join(QLatin1Char('\t'));
    for (int r : rows) {
        QStringList cells;
        // Copies the shown texts, so dates come out as dd/MM/yyyy and values with Brazilian
        // separators.
        for (int c = 0; c < ColumnCount; ++c) cells << model->index(r, c).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool PostingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only the Copy key sequence on the table is taken over; every other event goes on to QDialog.
    if (watched == table_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectionText());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace pxr::host
