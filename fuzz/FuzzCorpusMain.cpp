// Runs the fuzz target over files without a fuzzer: each argument is a file
// or a folder whose files (not its subfolders) are inputs. Prints how many
// inputs were checked; a broken property aborts (see DialectFuzzTarget).
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    QStringList files;
    if (QFileInfo(arg).isDir()) {
      for (const QString& f : QDir(arg).entryList(QDir::Files, QDir::Name)) files << QDir(arg).filePath(f);
    } else {
      files << arg;
    }
    for (const QString& path : files) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path.toLocal8Bit().constData());
        return 2;
      }
      const QByteArray bytes = f.readAll();
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
      ++inputs;
    }
  }
  std::printf("%d inputs checked\n", inputs);
  return inputs > 0 ? 0 : 2;
}
