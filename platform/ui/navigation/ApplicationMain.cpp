#include "ui/navigation/ApplicationMain.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <QEvent>
#include <QTimer>

#include <memory>

#include "base/FirstFrameGate.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Font.h"

namespace ui {

namespace {
// Quits right after the window's first paint: lets the start-up benchmark time
// a whole launch.
class FirstFrameQuitter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};

// Opens the first-frame gate (base/FirstFrameGate.h) once the window's first
// frame has been painted: on the event loop's next pass, after the paint has
// been flushed to the screen.
class FirstFrameOpener : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, this, [] { base::FirstFrameGate::open(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};
}  // namespace

bool installQtTranslations() {
  static bool installed = false;
  if (installed) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // Compiled into the app when the build found them, else Qt's own folder.
  if (!translator->load(QStringLiteral(":/translations/qtbase_zh_CN")) &&
      !translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = true;
  return true;
}

Window* makeMainWindow(const char* mainStoryboard) {
  auto* window = new Window;
  if (Storyboard* board = Storyboard::named(QString::fromUtf8(mainStoryboard)))
    window->setRootViewController(board->instantiateInitial());
  return window;
}

int applicationMain(int argc, char** argv, ApplicationDelegate* (*makeDelegate)(), const char* mainStoryboard,
                    void (*beforeShow)(Window* window)) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvane"));
  QApplication::setOrganizationName(QStringLiteral("orvane"));
  QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
  installQtTranslations();
  Font::installAsApplicationDefault();

  // What the launch's requests answer is drawn after the first frame.
  base::FirstFrameGate::close();
  std::unique_ptr<ApplicationDelegate> delegate(makeDelegate());
  std::unique_ptr<Window> window(makeMainWindow(mainStoryboard));
  delegate->window = window.get();
  delegate->didFinishLaunching();
  if (beforeShow) beforeShow(window.get());
  FirstFrameOpener opener;
  window->installEventFilter(&opener);
  FirstFrameQuitter quitter;
  if (qEnvironmentVariableIsSet("ORVANE_EXIT_AFTER_FIRST_FRAME")) window->installEventFilter(&quitter);
  window->makeKeyAndVisible();
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, delegate.get(), [d = delegate.get()](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive) d->didBecomeActive();
    else d->willResignActive();
  });
  const int code = app.exec();
  delegate->willTerminate();
  window.reset();
  return code;
}

}  // namespace ui
