// A window that records what is typed into it, for the end-to-end tests:
// every change of its text is written to the file named on the command line.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString path = QString::fromLocal8Bit(argv[1]);
  QPlainTextEdit editor;
  editor.setWindowTitle("Key Recorder");
  editor.setTabChangesFocus(false);
  QObject::connect(&editor, &QPlainTextEdit::textChanged, [&] {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(editor.toPlainText().toUtf8());
  });
  editor.resize(400, 200);
  editor.show();
  return QApplication::exec();
}
