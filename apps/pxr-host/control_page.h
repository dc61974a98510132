#pragma once
// One control in its page of the host: its library found and loaded, the control created
// and its sink connected; or, when that fails, a message in its place while the rest works.

#include <QWidget>
#include <memory>

#include "pxr/com/host.h"

class QLabel;

namespace pxr::host {

// What the host knows of one control class: its library and where its members are.
struct ControlKind {
    const com::TypeLibrary* library;
    QString caption;                 // the page's tab
    std::string builtLibrary;        // the library in the build tree, the last place looked
    com::DispId stringConexao;
    com::DispId opening;             // p_planilha_id, or p_parametro when textOpening
    bool textOpening = false;
    com::DispId formula = 0;         // 0: the request carries no formula
    com::DispId referencia = 0;      // 0: the control sends no request
    com::DispId mostrarLancamentos = 0;
};

// Where the library of a control class is: the per-user registry by programmatic id, else
// beside the executable, else the build tree's. Empty when none exists.
std::string locateLibrary(const std::string& progId, const std::string& besideExecutable, const std::string& built);

class ControlPage : public QWidget {
    Q_OBJECT

public:
    ControlPage(const ControlKind& kind, QWidget* parent = nullptr);
    // Disconnects the sink, destroys the control, then lets the library unload when it says
    // nothing of it is in use.
    ~ControlPage() override;

    const ControlKind& kind() const { return kind_; }
    bool available() const { return control_ != nullptr; }
    QWidget* controlWidget() const;

    // Each returns the control's error text, or an empty text on success.
    QString connectTo(const QString& logon);
    QString open(int planilhaId);
    QString open(const QString& parametro);

signals:
    // The control raised MostrarLancamentos; its request as it stood then. Delivered after the
    // control's command has returned, so the host never runs a modal loop inside it.
    void requested(const QString& formula, const QString& referencia);

private:
    QString put(com::DispId dispid, com::Variant value);
    QString text(com::DispId dispid) const;

    ControlKind kind_;
    std::unique_ptr<com::LoadedLibrary> library_;
    std::unique_ptr<com::Control> control_;
};

}  // namespace pxr::host
