#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vela Scanner");
  QApplication::setApplicationVersion("1.2");

  QCommandLineParser parser;
  parser.setApplicationDescription("Desktop companion of the Vela Scanner");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.process(app);

  QMainWindow window;
  window.setWindowTitle("Vela Scanner V1.2");
  auto* status = new QLabel("Progress: No scanner detected", &window);
  window.setCentralWidget(status);
  window.resize(480, 320);
  window.show();
  return QApplication::exec();
}
