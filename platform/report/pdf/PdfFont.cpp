/*
 * Collects the glyphs drawn with one face and writes them as an embedded composite font. The
 * constructor sizes the per-glyph tables from the face, Use() fills them while pages are produced,
 * and Write() reads them for the subset, the width array, the character map and the subset's name.
 * Write() must therefore follow the last Use(): a glyph recorded later would be missing from all
 * four.
 */
#include "platform/report/pdf/PdfFont_p.h"

#include "platform/report/pdf/PdfFile_p.h"
#include "platform/report/pdf/PdfSyntax_p.h"

#include <cmath>

namespace r01::report {

namespace {

// Font programs and maps: the fastest level is within 3 % of the best here.
constexpr int kFontCompression = 1;
constexpr int kBfCharsPerBlock = 100;  // the CMap syntax allows at most 100 per block

// A design-unit length in thousandths of the em.
double perMille(int units, int unitsPerEm) { return std::round(units * 1000000.0 / unitsPerEm) / 1000.0; }

// A code point as UTF-16BE hexadecimal digits.
void appendUtf16(QByteArray& out, char32_t c) {
  if (c < 0x10000) {
    PdfSyntax::AppendHex4(out, c);
    return;
  }
  // Beyond the basic plane a surrogate pair is needed. U+1F600 leaves 0xF600, whose upper bits
  // 0x3D give D83D and whose low ten bits 0x200 give DE00.
  c -= 0x10000;
  PdfSyntax::AppendHex4(out, 0xD800 + (c >> 10));
  PdfSyntax::AppendHex4(out, 0xDC00 + (c & 0x3FF));
}

}  // namespace

// The tables are sized through font_, not the parameter, which has been moved from by then; font_
// must stay declared before them.
PdfFont::PdfFont(std::shared_ptr<const TrueTypeFont> font, int id, QByteArray resourceName)
    : font_(std::move(font)),
      id_(id),
      name_(std::move(resourceName)),
      used_(static_cast<size_t>(font_->GlyphCount()), false),
      unicode_(static_cast<size_t>(font_->GlyphCount()), 0) {
  // Widths are computed for the whole face at once, so Width() is a plain lookup. An advance of
  // 1139 in an em of 2048 units is 556.152 and is kept as 556.
  widths_.reserve(used_.size());
  for (size_t g = 0; g < used_.size(); ++g)
    widths_.push_back(std::round(perMille(font_->Advance(static_cast<quint32>(g)), font_->UnitsPerEm())));
}

QByteArray PdfFont::subsetTag() const {
  // The same glyphs of the same face give the same tag, and another selection nearly always gives
  // another one. The products wrap modulo 2^32, as the hash intends.
  quint32 h = 2166136261u;  // FNV-1a over the glyphs used and the face's name
  for (size_t g = 0; g < used_.size(); ++g)
    if (used_[g]) h = (h ^ static_cast<quint32>(g)) * 16777619u;
  for (QChar c : font_->PostScriptName()) h = (h ^ c.unicode()) * 16777619u;
  QByteArray tag(6, 'A');
  // Letters are the base-26 digits of h, lowest first: 27 would give "BBAAAA".
  for (int i = 0; i < 6; ++i, h /= 26) tag[i] = static_cast<char>('A' + h % 26);
  return tag;
}

QByteArray PdfFont::widths() const {
  // Runs of consecutive glyphs: "first [w w w]".
  QByteArray out = "[";
  size_t g = 0;
  // With glyphs 3, 4 and 7 used, the result is "[3 [w3 w4] 7 [w7] ]", where w3 is the width of
  // glyph 3. The inner loop moves g past the run, so the outer loop goes on at the gap behind it.
  while (g < used_.size()) {
    if (!used_[g]) {
      ++g;
      continue;
    }
    PdfSyntax::AppendInt(out, static_cast<qint64>(g));
    out += " [";
    for (bool first = true; g < used_.size() && used_[g]; ++g, first = false) {
      if (!first) out.append(' ');
      PdfSyntax::AppendNumber(out, Width(static_cast<quint32>(g)));
    }
    out += "] ";
  }
  out += ']';
  return out;
}

QByteArray PdfFont::toUnicode() const {
  QByteArray out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<quint32> mapped;
  // Glyphs drawn without a known character are left out, so the map never claims a character for
  // them.
  for (size_t g = 0; g < unicode_.size(); ++g)
    if (used_[g] && unicode_[g] != 0) mapped.push_back(static_cast<quint32>(g));
  for (size_t i = 0; i < mapped.size(); i += kBfCharsPerBlock) {
    // The last block takes what is left: 250 mapped glyphs make blocks of 100, 100 and 50. Each
    // block must state its exact count first.
    const size_t end = std::min(mapped.size(), i + kBfCharsPerBlock);
    PdfSyntax::AppendInt(out, static_cast<qint64>(end - i));
    out += " beginbfchar\n";
    for (size_t k = i; k < end; ++k) {
      out += '<';
      PdfSyntax::AppendHex4(out, mapped[k]);
      out += "> <";
      appendUtf16(out, unicode_[mapped[k]]);
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

void PdfFont::Write(PdfFile& file) const {
  const TrueTypeFont& f = *font_;
  const int upem = f.UnitsPerEm();
  // The same name goes into the Type0 font, the CIDFont and the descriptor, which must agree on
  // it.
  const QByteArray baseFont = '/' + subsetTag() + '+' + f.PostScriptName().toLatin1();
  // All four numbers are reserved before anything is written, because the Type0 font and the
  // CIDFont refer to objects that come later in the file.
  const int cidFont = file.Reserve(), descriptor = file.Reserve(), program = file.Reserve(), cmap = file.Reserve();

  QByteArray type0 =
      "<< /Type /Font /Subtype /Type0 /BaseFont " + baseFont + " /Encoding /Identity-H /DescendantFonts [";
  PdfSyntax::AppendInt(type0, cidFont);
  type0 += " 0 R] /ToUnicode ";
  PdfSyntax::AppendInt(type0, cmap);
  type0 += " 0 R >>";
  file.BeginObject(id_);
  file.Write(type0);
  file.EndObject();

  QByteArray cid = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + baseFont +
                   " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
  PdfSyntax::AppendInt(cid, descriptor);
  cid += " 0 R /CIDToGIDMap /Identity /DW ";
  // The default width covers glyphs without an entry in the width array; it is that of glyph 0.
  PdfSyntax::AppendNumber(cid, Width(0));
  cid += " /W " + widths() + " >>";
  file.BeginObject(cidFont);
  file.Write(cid);
  file.EndObject();

  // Flags: symbolic (the glyphs are addressed by id, not by a standard
  // encoding), fixed pitch and italic as the face says.
  int flags = 4;
  if (f.FixedPitch()) flags |= 1;
  if (f.ItalicFace()) flags |= 64;
  const QRect box = f.BoundingBox();
  QByteArray desc = "<< /Type /FontDescriptor /FontName " + baseFont + " /Flags ";
  PdfSyntax::AppendInt(desc, flags);
  desc += " /FontBBox [";
  // The face gives its box in design units, while a descriptor wants thousandths of the em.
  for (int v : {box.left(), box.top(), box.right(), box.bottom()}) {
    PdfSyntax::AppendNumber(desc, perMille(v, upem));
    desc += ' ';
  }
  desc += "] /ItalicAngle ";
  PdfSyntax::AppendNumber(desc, f.ItalicAngle());
  desc += " /Ascent ";
  PdfSyntax::AppendNumber(desc, perMille(f.Ascent(), upem));
  desc += " /Descent ";
  PdfSyntax::AppendNumber(desc, perMille(f.Descent(), upem));
  desc += " /CapHeight ";
  PdfSyntax::AppendNumber(desc, perMille(f.CapHeight(), upem));
  desc += " /StemV 80 /FontFile2 ";
  PdfSyntax::AppendInt(desc, program);
  desc += " 0 R >>";
  file.BeginObject(descriptor);
  file.Write(desc);
  file.EndObject();

  const QByteArray subset = f.Subset(used_);
  QByteArray length1 = "/Length1 ";
  // Length1 is the size of the font program before compression; WriteStream adds the compressed
  // size itself.
  PdfSyntax::AppendInt(length1, subset.size());
  file.WriteStream(program, length1, subset, kFontCompression);
  file.WriteStream(cmap, QByteArray(), toUnicode(), kFontCompression);
}

}  // namespace r01::report
