#pragma once
// Base of every named part of a report: the report itself, its pipelines,
// bands, groups and printable items. Names are how layouts, event handlers
// and tests address components ("ppLabel3", "ppHeaderBand1").

#include <QString>

namespace r01::report {

/// A named report component.
class TppComponent {
 public:
  /// A component with a name (may be empty).
  explicit TppComponent(QString name);
  /// Destroys the component.
  virtual ~TppComponent();
  /// Components are not copied: they are addressed by name and owned by their parent.
  TppComponent(const TppComponent&) = delete;
  /// Not assignable either.
  TppComponent& operator=(const TppComponent&) = delete;

  QString Name;         ///< the component name, unique within a report
  bool Visible = true;  ///< hidden components print nothing
  int Tag = 0;          ///< free for the owning window's code

  /// The class name, for messages ("TppLabel").
  virtual QString TypeName() const = 0;
  /// "ppLabel3 (TppLabel)", for messages.
  QString Describe() const;
};

}  // namespace r01::report
