#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "pxr/ui/dialogs.h"

namespace pxr::ui {
namespace {

TEST(Dialogs, FileDialogFiltersFromDescriptionPatternPairs) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"Microsoft Excel 97 and later|*.xls", {"Microsoft Excel 97 and later (*.xls)"}},
        {"Texto|*.txt|Todos|*.*", {"Texto (*.txt)", "Todos (*.*)"}},
        {"Planilhas|*.xls;*.xlt", {"Planilhas (*.xls *.xlt)"}},
        {"Sem padrão", {"Sem padrão (*)"}},
        {"", {}},
        {"|*.csv", {"*.csv (*.csv)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(fileDialogFilters(c.filter), c.expected) << c.filter.toStdString();
}

// Runs `inspect` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> inspect) {
    QTimer::singleShot(0, [inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        inspect(modal);
    });
}

TEST(Dialogs, WarningAndMessageBoxesHaveTheirCaptionIconAndOneOkButton) {
    struct Case {
        const char* id;
        void (QtDialogs::*show)(const QString&);
        QString caption;
        QMessageBox::Icon icon;
    };
    const std::vector<Case> cases = {
        {"warning", &QtDialogs::showWarning, "Warning", QMessageBox::Warning},
        {"message", &QtDialogs::showMessage, QApplication::applicationName(), QMessageBox::NoIcon},
    };
    QtDialogs dialogs;
    for (const Case& c : cases) {
        bool seen = false;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr) << c.id;
            EXPECT_EQ(box->windowTitle(), c.caption) << c.id;
            EXPECT_EQ(box->icon(), c.icon) << c.id;
            EXPECT_EQ(box->text(), "Ao menos um Centro de Custo deve ser selecionado.") << c.id;
            ASSERT_EQ(box->buttons().size(), 1) << c.id;
            EXPECT_EQ(box->buttons().front()->text(), "OK") << c.id;
            seen = true;
            box->buttons().front()->click();
        });
        (dialogs.*c.show)("Ao menos um Centro de Custo deve ser selecionado.");
        EXPECT_TRUE(seen) << c.id;
    }
}

TEST(Dialogs, SaveDialogOffersTheFiltersAndReturnsTheChosenNameAndFilterOrNothing) {
    QTemporaryDir dir;
    const QString wanted = QDir(dir.path()).filePath("Resultado.xls");
    QtDialogs dialogs;
    SaveFileRequest request;
    request.filter = "Microsoft Excel 97 and later|*.xls|Excel 2007 and later|*.xlsx";

    for (const int filter : {1, 0}) {
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(),
                      (QStringList{"Microsoft Excel 97 and later (*.xls)", "Excel 2007 and later (*.xlsx)"}));
            EXPECT_EQ(dialog->selectedNameFilter(), "Microsoft Excel 97 and later (*.xls)");
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_TRUE(dialog->isSizeGripEnabled());
            dialog->selectNameFilter(dialog->nameFilters().at(filter));
            dialog->selectFile(wanted);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        EXPECT_EQ(dialogs.saveFileName(request), wanted);
        EXPECT_EQ(dialogs.selectedFilterIndex(), filter);
    }

    whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialogs.saveFileName(request), std::nullopt);
}

}  // namespace
}  // namespace pxr::ui
