/*
 * Hosts one control. The page finds its library (registry, then beside the executable, then the
 * build tree), loads it, creates the control as a child of this page, embeds its widget, and
 * connects a sink for the control's request event. Any failure along that path resets both
 * pointers and shows a message label instead, so available() is false and put returns an error
 * text. The event handler reads formula and referencia while the control is still inside its call,
 * then emits requested from a zero-delay timer.
 */
#include "control_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "pxr/com/registry.h"

namespace pxr::host {

namespace {

// Calls the handler only for the one dispid it was given, and never when that dispid is 0. Every
// other event is acknowledged with S_OK and ignored.
class Sink final : public com::EventSink {
public:
    using Handler = std::function<void()>;
    Sink(com::DispId id, Handler handler) : id_(id), handler_(std::move(handler)) {}
    com::HResult invoke(com::DispId id, std::span<com::Variant>) override {
        if (id_ != 0 && id == id_) handler_();
        return com::S_OK;
    }

private:
    com::DispId id_;
    Handler handler_;
};

}  // namespace

// A registry entry counts only if its file exists on disk. Otherwise the two candidate paths are
// tried in order, skipping empty ones.
std::string locateLibrary(const std::string& progId, const std::string& besideExecutable, const std::string& built) {
    try {
        if (const auto registered = com::Registry().serverPath(progId); registered && QFileInfo::exists(QString::fromStdString(*registered)))
            return *registered;
    } catch (const std::exception&) {
        // An unreadable registry file is the same as no entry.
    }
    for (const std::string& path : {besideExecutable, built})
        if (!path.empty() && QFileInfo::exists(QString::fromStdString(path))) return path;
    return {};
}

ControlPage::ControlPage(const ControlKind& kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the file name of the built library is kept. It names the copy looked for beside the
    // executable, and it is the name used in the error message.
    const std::string fileName = QFileInfo(QString::fromStdString(kind_.builtLibrary)).fileName().toStdString();
    const std::string path =
        locateLibrary(kind_.library->progId(),
                      QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromStdString(fileName)).toStdString(),
                      kind_.builtLibrary);
    try {
        // Throwing here lets a missing library share the same catch, and the same message label,
        // as a load or create failure.
        if (path.empty()) throw std::runtime_error("a biblioteca " + fileName + " não foi encontrada nem está registrada");
        library_ = std::make_unique<com::LoadedLibrary>(path);
        control_ = library_->create(kind_.library->coclass.clsid, this);
        layout->addWidget(static_cast<QWidget*>(control_->widget()), 1);
        static_cast<QWidget*>(control_->widget())->show();
        // The deferred emission checks this guard, so it does nothing if the page has been
        // destroyed before the timer fires.
        QPointer<ControlPage> self(this);
        control_->events().connect(std::make_shared<Sink>(kind_.mostrarLancamentos, [this, self] {
            // Both values are read synchronously, while the control is still inside its event.
            // Only the emission is deferred.
            const QString formula = text(kind_.formula);
            const QString referencia = text(kind_.referencia);
            QTimer::singleShot(0, this, [self, formula, referencia] {
                if (self) emit self->requested(formula, referencia);
            });
        }));
    } catch (const std::exception& e) {
        // The control is reset before the library, so its code is still loaded while it is
        // destroyed.
        control_.reset();
        library_.reset();
        auto* message = new QLabel(QStringLiteral("O controle “%1” não está disponível: %2.")
                                       .arg(kind_.caption, QString::fromUtf8(e.what())),
                                   this);
        message->setObjectName(QStringLiteral("unavailable"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        layout->addWidget(message, 1);
    }
}

// The explicit resets match the reverse declaration order (control_, then library_). They also
// make the sink disconnect happen before the control is destroyed.
ControlPage::~ControlPage() {
    if (control_) control_->events().disconnect();
    control_.reset();
    library_.reset();
}

QWidget* ControlPage::controlWidget() const { return control_ ? static_cast<QWidget*>(control_->widget()) : nullptr; }

QString ControlPage::put(com::DispId dispid, com::Variant value) {
    if (!control_) return QStringLiteral("O controle “%1” não está disponível.").arg(kind_.caption);
    // On failure, the description from the control's last error info becomes the returned text.
    if (com::succeeded(control_->dispatch().put(dispid, std::move(value)))) return {};
    return QString::fromStdU16String(control_->dispatch().lastErrorInfo().description);
}

QString ControlPage::text(com::DispId dispid) const {
    com::Variant v;
    // A dispid of 0 marks a member the kind does not have. The main control's formula is one such
    // member, so text() returns empty for it.
    if (dispid == 0 || !control_ || com::failed(control_->dispatch().get(dispid, v))) return {};
    return QString::fromStdU16String(v.toBStr());
}

QString ControlPage::connectTo(const QString& logon) {
    return put(kind_.stringConexao, com::Variant::bstr(logon.toStdU16String()));
}

// The caller picks the overload that matches the kind's textOpening. This function does not check
// it.
QString ControlPage::open(int planilhaId) { return put(kind_.opening, com::Variant::i4(planilhaId)); }

QString ControlPage::open(const QString& parametro) {
    return put(kind_.opening, com::Variant::bstr(parametro.toStdU16String()));
}

}  // namespace pxr::host
