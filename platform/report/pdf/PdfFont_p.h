#pragma once
// One embedded font of a PDF document: a composite (Type0) font over a
// TrueType CIDFont whose CIDs are the glyph ids, with a subset of the font
// program, the widths of the glyphs drawn and a ToUnicode map so that text
// can be searched and copied.
//
// Operations. While pages are written, Use() records every glyph drawn and
// the character it stands for; Write() then puts the font's five objects
// in the file (the Type0 font under the id reserved for it, its CIDFont,
// descriptor, font program and ToUnicode map).
//
// Invariants. A glyph seen with several characters maps to the lowest
// one (a space and a no-break space share a glyph); a glyph that stands for
// no character (a ligature of a shaped text) has no entry. Widths are the
// font's own advances, so a viewer places glyphs where the text layout did
// except where the content stream adjusts them (kerning).

#include "platform/report/pdf/TrueTypeFont_p.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace r01::report {

class PdfFile;

/// A font embedded in a PDF.
class PdfFont {
 public:
  /// A font for font's face, written under object id, named resourceName
  /// (without the slash) in the page resources.
  PdfFont(std::shared_ptr<const TrueTypeFont> font, int id, QByteArray resourceName);

  /// The object number of the Type0 font.
  int Id() const { return id_; }
  /// The resource name, without the slash.
  const QByteArray& ResourceName() const { return name_; }
  /// The face.
  const TrueTypeFont& Face() const { return *font_; }

  /// Records that glyph was drawn for codePoint (0: no known character).
  void Use(quint32 glyph, char32_t codePoint) {
    if (glyph >= used_.size()) return;
    used_[glyph] = true;
    if (codePoint != 0 && (unicode_[glyph] == 0 || codePoint < unicode_[glyph])) unicode_[glyph] = codePoint;
  }
  /// The advance of glyph in thousandths of the font size, as the PDF's
  /// width table states it: rounded to whole units, as text extraction
  /// tools expect (pdftotext lays out columns from these widths).
  double Width(quint32 glyph) const { return glyph < widths_.size() ? widths_[glyph] : 0.0; }

  /// Writes the font's objects.
  void Write(PdfFile& file) const;

 private:
  QByteArray widths() const;     // the /W array
  QByteArray toUnicode() const;  // the ToUnicode CMap
  QByteArray subsetTag() const;  // six capitals naming this subset

  std::shared_ptr<const TrueTypeFont> font_;
  int id_;
  QByteArray name_;
  std::vector<bool> used_;         // by glyph id
  std::vector<char32_t> unicode_;  // by glyph id; 0: none
  std::vector<double> widths_;     // by glyph id
};

}  // namespace r01::report
