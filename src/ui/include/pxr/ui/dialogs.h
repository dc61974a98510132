#pragma once
// The modal dialogs of the controls, behind an interface so that tests answer them.

#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace pxr::ui {

// What a save dialog offers. The filter is written as description|pattern pairs
// ("Microsoft Excel 97 and later|*.xls"), several pairs joined by "|".
struct SaveFileRequest {
    QString filter;
    QString fileName;  // proposed name, may be empty
    bool confirmOverwrite = true;
    bool folderMustExist = true;
    bool resizable = true;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The warning dialog: caption "Warning", warning icon, one "OK" button.
    virtual void showWarning(const QString& text) = 0;
    // The plain message box: the application's name as caption, no icon, one "OK" button.
    virtual void showMessage(const QString& text) = 0;
    // The chosen file name, or nothing when the user cancels.
    virtual std::optional<QString> saveFileName(const SaveFileRequest& request) = 0;
    // The filter entry (0 for the first) selected when the last save dialog was accepted.
    virtual int selectedFilterIndex() const { return 0; }
};

// The dialogs a person answers: QMessageBox and QFileDialog, modal to the given window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void showWarning(const QString& text) override;
    void showMessage(const QString& text) override;
    std::optional<QString> saveFileName(const SaveFileRequest& request) override;
    int selectedFilterIndex() const override { return selectedFilter_; }

private:
    QPointer<QWidget> parent_;
    int selectedFilter_ = 0;
};

// The filter list of a Qt file dialog for a description|pattern filter
// ("Text|*.txt|All|*.*" gives "Text (*.txt)" and "All (*.*)"). A pattern may hold several
// masks joined by ";". A description without a pattern is kept with the pattern "*".
QStringList fileDialogFilters(const QString& filter);

// A chosen file name with its extension replaced by `extension` (such as ".xls"), or the
// extension appended when the name has none.
QString withExtension(const QString& chosen, const QString& extension);

}  // namespace pxr::ui
