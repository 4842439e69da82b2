/*
 * Reads the big-endian tables of a TrueType face and writes smaller font programs from them. The
 * constructor runs read(), which copies the tables, checks their sizes and fills the metrics; the
 * first failed check stores a reason in problem_, and an empty problem_ is what marks the font
 * usable. Subset() relies on those checks, so it is meant for a font that passed them. It marks
 * the glyphs to keep, adds composite parts through addComponents(), rebuilds glyf, loca and hmtx,
 * patches the counts in copies of the header tables, and writes the table directory, the padded
 * tables and the final checksum.
 */
#include "platform/report/pdf/TrueTypeFont_p.h"

#include <QRawFont>

#include <algorithm>
#include <utility>

namespace r01::report {

namespace {

// Big-endian reads; 0 past the end (callers check sizes first where it matters).
quint16 u16(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
  return static_cast<quint16>((p[0] << 8) | p[1]);
}
qint16 s16(const QByteArray& b, qsizetype at) { return static_cast<qint16>(u16(b, at)); }
quint32 u32(const QByteArray& b, qsizetype at) { return (static_cast<quint32>(u16(b, at)) << 16) | u16(b, at + 2); }

void put16(QByteArray& b, qsizetype at, quint16 v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v & 0xFF);
}
void put32(QByteArray& b, qsizetype at, quint32 v) {
  put16(b, at, static_cast<quint16>(v >> 16));
  put16(b, at + 2, static_cast<quint16>(v & 0xFFFF));
}
void append16(QByteArray& b, quint16 v) {
  b.append(static_cast<char>(v >> 8));
  b.append(static_cast<char>(v & 0xFF));
}
void append32(QByteArray& b, quint32 v) {
  append16(b, static_cast<quint16>(v >> 16));
  append16(b, static_cast<quint16>(v & 0xFFFF));
}

// The sum of a table's 32-bit words, the last one padded with zeros.
quint32 checksum(const char* data, qsizetype size) {
  // Unsigned overflow is intended here: the font format defines the sum modulo 2^32.
  quint32 sum = 0;
  const auto* p = reinterpret_cast<const uchar*>(data);
  qsizetype i = 0;
  for (; i + 4 <= size; i += 4)
    sum += (quint32(p[i]) << 24) | (quint32(p[i + 1]) << 16) | (quint32(p[i + 2]) << 8) | p[i + 3];
  if (i < size) {
    quint32 last = 0;
    // Missing bytes count as zeros on the right, so a single leftover byte 0xAB adds 0xAB000000.
    for (int k = 0; k < 4; ++k) last = (last << 8) | (i + k < size ? p[i + k] : 0);
    sum += last;
  }
  return sum;
}

// Keeps letters, digits, '-' and '_' (what a PDF name and a PostScript
// font name may safely hold).
QString psSafe(const QString& s) {
  QString out;
  for (QChar c : s)
    if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_') out += c;
  return out;
}

// The PostScript name (name id 6) from a name table, "" when absent.
QString postScriptName(const QByteArray& name) {
  const int count = u16(name, 2);
  const int strings = u16(name, 4);
  // A Macintosh name is only a fallback: the scan goes on, because a later Unicode or Windows
  // record wins over it.
  QString mac;
  for (int i = 0; i < count; ++i) {
    // A 6-byte header comes before the 12-byte records, so record 2 starts at byte 30.
    const qsizetype rec = 6 + 12 * qsizetype(i);
    if (rec + 12 > name.size()) break;
    if (u16(name, rec + 6) != 6) continue;
    const int platform = u16(name, rec), length = u16(name, rec + 8);
    const qsizetype at = strings + qsizetype(u16(name, rec + 10));
    if (at + length > name.size()) continue;
    if (platform == 3 || platform == 0) {
      QString s;
      // These platforms store UTF-16 big-endian, two bytes per character; an odd last byte is
      // ignored.
      for (int k = 0; k + 1 < length; k += 2) s += QChar(u16(name, at + k));
      if (!psSafe(s).isEmpty()) return psSafe(s);
    } else if (platform == 1 && mac.isEmpty()) {
      mac = psSafe(QString::fromLatin1(name.constData() + at, length));
    }
  }
  return mac;
}

// Flags of a composite glyph's components.
constexpr quint16 kArgsAreWords = 0x0001;
constexpr quint16 kHaveScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kXYScale = 0x0040;
constexpr quint16 kTwoByTwo = 0x0080;
constexpr int kMaxComponentDepth = 16;

}  // namespace

TrueTypeFont::TrueTypeFont(const QRawFont& raw) : raw_(raw) {
  if (!read(raw) && problem_.isEmpty()) problem_ = QStringLiteral("unreadable font tables");
}

bool TrueTypeFont::read(const QRawFont& raw) {
  const QString face = raw.familyName() + u' ' + raw.styleName();
  auto fail = [&](const QString& why) {
    problem_ = QStringLiteral("font '%1': %2").arg(face, why);
    return false;
  };
  if (!raw.isValid()) return fail(QStringLiteral("not a valid font"));
  head_ = raw.fontTable("head");
  hhea_ = raw.fontTable("hhea");
  maxp_ = raw.fontTable("maxp");
  hmtx_ = raw.fontTable("hmtx");
  loca_ = raw.fontTable("loca");
  if (loca_.isEmpty() || raw.fontTable("glyf").isEmpty())
    return fail(QStringLiteral("no TrueType outlines (glyf/loca)"));
  if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6)
    return fail(QStringLiteral("short head, hhea or maxp table"));
  cvt_ = raw.fontTable("cvt ");
  fpgm_ = raw.fontTable("fpgm");
  prep_ = raw.fontTable("prep");
  os2_ = raw.fontTable("OS/2");
  post_ = raw.fontTable("post");

  unitsPerEm_ = u16(head_, 18);
  if (unitsPerEm_ < 16 || unitsPerEm_ > 16384) return fail(QStringLiteral("units per em out of range"));
  // y points up in the font, so QRect's top() holds the smallest y and bottom() the largest. QRect
  // also counts both edges: width() is xMax - xMin + 1.
  bbox_ = QRect(QPoint(s16(head_, 36), s16(head_, 38)), QPoint(s16(head_, 40), s16(head_, 42)));
  longLoca_ = s16(head_, 50) == 1;
  numGlyphs_ = u16(maxp_, 4);
  numHMetrics_ = u16(hhea_, 34);
  if (numGlyphs_ == 0 || numHMetrics_ == 0 || numHMetrics_ > numGlyphs_)
    return fail(QStringLiteral("inconsistent glyph counts"));
  // loca has one entry more than there are glyphs, since a glyph ends where the next one starts.
  // With 100 glyphs the short form needs 202 bytes and the long form 404.
  if (loca_.size() < qsizetype(numGlyphs_ + 1) * (longLoca_ ? 4 : 2)) return fail(QStringLiteral("short loca table"));
  if (hmtx_.size() < qsizetype(numHMetrics_) * 4) return fail(QStringLiteral("short hmtx table"));
  ascent_ = s16(hhea_, 4);
  descent_ = s16(hhea_, 6);
  // The ascender stands in for the capital height until the OS/2 table, from its version 2 on,
  // gives a positive one.
  capHeight_ = ascent_;

  const quint16 macStyle = u16(head_, 44);
  if (os2_.size() >= 78) {
    const quint16 fsType = u16(os2_, 8);
    if (fsType & 0x0002) return fail(QStringLiteral("its licence does not allow embedding"));
    if (fsType & 0x0100) return fail(QStringLiteral("its licence does not allow subsetting"));
    if (fsType & 0x0200) return fail(QStringLiteral("its licence allows bitmap embedding only"));
    const quint16 selection = u16(os2_, 62);
    boldFace_ = selection & 0x0020;
    // Bit 0 marks italic and bit 9 oblique; either one counts as italic.
    italicFace_ = selection & 0x0201;
    if (u16(os2_, 0) >= 2 && os2_.size() >= 90 && s16(os2_, 88) > 0) capHeight_ = s16(os2_, 88);
  } else {
    boldFace_ = macStyle & 0x1;
    italicFace_ = macStyle & 0x2;
  }
  if (post_.size() >= 32) {
    // The angle is signed 16.16 fixed point: 0xFFF40000 is -786432, which divided by 65536 gives
    // -12 degrees.
    italicAngle_ = static_cast<qint32>(u32(post_, 4)) / 65536.0;
    fixedPitch_ = u32(post_, 12) != 0;
  }
  psName_ = postScriptName(raw.fontTable("name"));
  if (psName_.isEmpty()) psName_ = psSafe(raw.familyName() + u'-' + raw.styleName());
  if (psName_.isEmpty()) psName_ = QStringLiteral("Font");
  return true;
}

int TrueTypeFont::Advance(quint32 glyph) const {
  if (glyph >= quint32(numGlyphs_)) return 0;
  // Glyphs past the last full hmtx entry share its advance. With 4 full entries, glyph 9 reads
  // entry 3.
  const quint32 i = std::min(glyph, quint32(numHMetrics_ - 1));
  return u16(hmtx_, qsizetype(i) * 4);
}

QByteArray TrueTypeFont::glyphData(const QByteArray& glyf, quint32 glyph) const {
  if (glyph >= quint32(numGlyphs_)) return {};
  qsizetype from, to;
  if (longLoca_) {
    from = u32(loca_, qsizetype(glyph) * 4);
    to = u32(loca_, qsizetype(glyph) * 4 + 4);
  } else {
    // Short loca entries hold half the byte offset, so a stored 5 means byte 10.
    from = qsizetype(u16(loca_, qsizetype(glyph) * 2)) * 2;
    to = qsizetype(u16(loca_, qsizetype(glyph) * 2 + 2)) * 2;
  }
  // Equal offsets are the normal form of a glyph without an outline, such as a space; reversed or
  // overlong ranges are treated as empty too.
  if (to <= from || to > glyf.size()) return {};
  return glyf.mid(from, to - from);
}

void TrueTypeFont::addComponents(const QByteArray& glyf, quint32 glyph, std::vector<bool>& keep, int depth) const {
  if (depth > kMaxComponentDepth) return;
  const QByteArray g = glyphData(glyf, glyph);
  // A negative contour count marks a composite glyph; its component records follow the 10-byte
  // glyph header. Simple and empty glyphs have no parts to add.
  if (g.size() < 10 || s16(g, 0) >= 0) return;
  qsizetype at = 10;
  for (;;) {
    if (at + 4 > g.size()) return;
    const quint16 flags = u16(g, at);
    const quint16 part = u16(g, at + 2);
    // The part is marked before the recursion, so glyphs that refer to each other cannot recurse
    // forever and a shared part is not walked again from here.
    if (part < keep.size() && !keep[part]) {
      keep[part] = true;
      addComponents(glyf, part, keep, depth + 1);
    }
    // The record length depends on the flags: 4 bytes of flags and glyph id, 2 or 4 of arguments,
    // then 0, 2, 4 or 8 of scale. Word arguments with an x and y scale advance by 4 + 4 + 4 = 12.
    at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kHaveScale)
      at += 2;
    else if (flags & kXYScale)
      at += 4;
    else if (flags & kTwoByTwo)
      at += 8;
    if (!(flags & kMoreComponents)) return;
  }
}

QByteArray TrueTypeFont::Subset(const std::vector<bool>& used) const {
  const QByteArray source = raw_.fontTable("glyf");
  std::vector<bool> keep(static_cast<size_t>(numGlyphs_), false);
  // Glyph 0 is the font's missing-glyph shape and has to be present. read() has rejected fonts
  // with no glyphs, so the element exists.
  keep[0] = true;
  for (size_t g = 0; g < used.size() && g < keep.size(); ++g)
    if (used[g]) keep[g] = true;
  for (size_t g = 0; g < keep.size(); ++g)
    if (keep[g]) addComponents(source, static_cast<quint32>(g), keep, 0);
  int count = numGlyphs_;
  while (count > 1 && !keep[static_cast<size_t>(count - 1)]) --count;

  // glyf and its (long) loca.
  QByteArray glyf, loca;
  loca.reserve((count + 1) * 4);
  for (int g = 0; g < count; ++g) {
    // The offset is written for dropped glyphs as well; the next entry then repeats it, which
    // makes the glyph empty while its id stays valid.
    append32(loca, static_cast<quint32>(glyf.size()));
    if (!keep[static_cast<size_t>(g)]) continue;
    glyf += glyphData(source, static_cast<quint32>(g));
    while (glyf.size() % 4) glyf.append('\0');
  }
  append32(loca, static_cast<quint32>(glyf.size()));
  if (glyf.isEmpty()) glyf = QByteArray(4, '\0');  // some readers reject an empty glyf

  // Metrics of the glyphs kept: full entries up to the smaller count,
  // left side bearings after them.
  const int hMetrics = std::min(numHMetrics_, count);
  QByteArray hmtx = hmtx_.left(qsizetype(hMetrics) * 4);
  for (int g = hMetrics; g < count; ++g)
    append16(hmtx, static_cast<quint16>(s16(hmtx_, qsizetype(numHMetrics_) * 4 + 2 * qsizetype(g - numHMetrics_))));

  QByteArray head = head_.left(54), hhea = hhea_.left(36), maxp = maxp_;
  put32(head, 8, 0);   // checkSumAdjustment, set below
  // Must agree with the 32-bit offsets written above, whichever form the source font used.
  put16(head, 50, 1);  // long loca
  put16(hhea, 34, static_cast<quint16>(hMetrics));
  put16(maxp, 4, static_cast<quint16>(count));
  QByteArray post;
  if (post_.size() >= 32) {
    post = post_.left(32);
    put32(post, 0, 0x00030000);  // no glyph names
  }

  std::vector<std::pair<QByteArray, QByteArray>> tables = {
      {"OS/2", os2_}, {"cvt ", cvt_}, {"fpgm", fpgm_}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
      {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp},  {"post", post}, {"prep", prep_}};
  std::erase_if(tables, [](const auto& t) { return t.second.isEmpty(); });
  // The directory has to be in ascending tag order, because readers may search it by bisection;
  // uppercase "OS/2" sorts before the lowercase tags.
  std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  const auto n = static_cast<quint16>(tables.size());
  quint16 power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  QByteArray out;
  append32(out, 0x00010000);
  append16(out, n);
  // These three fields describe a binary search over the directory. For 10 tables power is 8 and
  // log2 is 3, giving 128, 3 and 160 - 128 = 32.
  append16(out, static_cast<quint16>(power * 16));
  append16(out, log2);
  append16(out, static_cast<quint16>(n * 16 - power * 16));
  qsizetype offset = 12 + 16 * qsizetype(n), headAt = -1;
  for (const auto& [tag, data] : tables) {
    out += tag;
    append32(out, checksum(data.constData(), data.size()));
    append32(out, static_cast<quint32>(offset));
    append32(out, static_cast<quint32>(data.size()));
    if (tag == "head") headAt = offset;
    // The directory records the true length, but the next table starts on a multiple of 4: 54
    // bytes of head take up 56. The loop below must pad the same way or the offsets would be
    // wrong.
    offset += (data.size() + 3) & ~qsizetype(3);
  }
  for (const auto& t : tables) {
    out += t.second;
    while (out.size() % 4) out.append('\0');
  }
  // The sum covers the complete file with this field still zero, so it must be the last change
  // made to out.
  if (headAt >= 0) put32(out, headAt + 8, 0xB1B0AFBAu - checksum(out.constData(), out.size()));
  return out;
}

}  // namespace r01::report
