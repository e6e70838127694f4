// The yardstick: a bare Qt window with 45 labels, ending after its first paint.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {
class FirstPaint final : public QObject {
public:
    // The filter sees the paint event before the window does, so the exit is put off with a zero
    // timer until control is back in the event loop. done_ keeps later paints from asking again.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool done_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(532, 274);
    for (int i = 0; i < 45; ++i) {
        auto* label = new QLabel(QStringLiteral("pondělí 24.11.1997 %1").arg(i), &window);
        // Three columns of 15 rows: label 17 is in column 1, row 2, at x = 168, y = 64.
        label->setGeometry(8 + 160 * (i / 15), 32 + 16 * (i % 15), 150, 15);
    }
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    return app.exec();
}
