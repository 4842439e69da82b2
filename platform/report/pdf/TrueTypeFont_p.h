#pragma once
// A TrueType font read from its tables, as the PDF device embeds it: the
// metrics a PDF font descriptor names and subsets of the font program that
// keep only the glyphs a document draws.
//
// Operations. The tables come from a QRawFont (the face Qt chose for a
// text). A subset keeps every glyph id where it was: the glyphs not asked
// for become empty, the glyph count ends at the highest glyph kept, and
// composite glyphs bring their parts along. Hinting programs (cvt, fpgm,
// prep) are kept so that the font renders as the original; tables that a
// PDF CIDFont does not read (cmap, kern, layout tables, names) are left out.
//
// Invariants. Every read is bounds-checked: a table that is short or
// inconsistent makes the font not Embeddable() (with the reason in
// Problem()), never a crash. Fonts without glyph outlines (CFF, bitmaps)
// and fonts whose licence forbids embedding are not embeddable either.
//
// Costs. Reading copies the small tables once; the glyph outlines (glyf)
// are read for a subset only, which is linear in the size of the glyphs
// kept plus the glyph count (loca, hmtx).

#include <QByteArray>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <vector>

namespace r01::report {

/// A TrueType (glyf-based) font and its subsets.
class TrueTypeFont {
 public:
  /// Reads the tables of raw's face.
  explicit TrueTypeFont(const QRawFont& raw);

  /// True when subsets of this font can be embedded in a PDF.
  bool Embeddable() const { return problem_.isEmpty(); }
  /// Why the font cannot be embedded ("" when it can).
  const QString& Problem() const { return problem_; }

  /// Design units per em.
  int UnitsPerEm() const { return unitsPerEm_; }
  /// Number of glyphs in the font.
  int GlyphCount() const { return numGlyphs_; }
  /// Advance width of a glyph in design units (0 for an unknown glyph).
  int Advance(quint32 glyph) const;
  /// The font's bounding box in design units (y up).
  QRect BoundingBox() const { return bbox_; }
  /// Ascender, in design units.
  int Ascent() const { return ascent_; }
  /// Descender (negative below the baseline), in design units.
  int Descent() const { return descent_; }
  /// Height of capital letters, in design units.
  int CapHeight() const { return capHeight_; }
  /// Slant of the glyphs in degrees counter-clockwise from vertical.
  double ItalicAngle() const { return italicAngle_; }
  /// True when every glyph has the same advance.
  bool FixedPitch() const { return fixedPitch_; }
  /// True when the face itself is bold (not made bold by the renderer).
  bool BoldFace() const { return boldFace_; }
  /// True when the face itself is italic or oblique.
  bool ItalicFace() const { return italicFace_; }
  /// The PostScript name of the face (letters, digits, '-' and '_' only).
  const QString& PostScriptName() const { return psName_; }

  /// A font program holding the glyphs marked in used (indexed by glyph
  /// id; missing entries count as unused), glyph 0 and the parts of the
  /// composite glyphs among them; glyph ids stay as they are.
  QByteArray Subset(const std::vector<bool>& used) const;

 private:
  bool read(const QRawFont& raw);  // false with problem_ set
  // The glyf entry of a glyph in the glyf table.
  QByteArray glyphData(const QByteArray& glyf, quint32 glyph) const;
  void addComponents(const QByteArray& glyf, quint32 glyph, std::vector<bool>& keep, int depth) const;

  QString problem_;
  QRawFont raw_;  // the face; its (large) glyf table is read only for a subset
  QByteArray head_, hhea_, maxp_, hmtx_, loca_, cvt_, fpgm_, prep_, os2_, post_;
  int unitsPerEm_ = 1000;
  int numGlyphs_ = 0;
  int numHMetrics_ = 0;
  bool longLoca_ = false;
  QRect bbox_;
  int ascent_ = 0;
  int descent_ = 0;
  int capHeight_ = 0;
  double italicAngle_ = 0;
  bool fixedPitch_ = false;
  bool boldFace_ = false;
  bool italicFace_ = false;
  QString psName_;
};

}  // namespace r01::report
