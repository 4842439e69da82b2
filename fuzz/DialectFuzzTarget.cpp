// The fuzz target of the tokenizer and both dialects: every input, read as
// UTF-8, must keep DialectProperties; a broken property is printed and the
// process aborts, so the fuzzer keeps the input.
#include "fuzz/DialectProperties.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString broken = r01::fuzz::DialectProperties::Check(text);
  if (!broken.isEmpty()) {
    std::fprintf(stderr, "property broken: %s\ninput: %s\n", broken.toUtf8().constData(), text.toUtf8().constData());
    std::abort();
  }
  return 0;
}
