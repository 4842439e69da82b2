// The engine's layer check, compiled with every other source of r01_report.
// The engine needs Qt Gui at most: linking Qt Widgets or Qt PrintSupport,
// directly or through a library that does, defines the macros below for
// every source of the library, and this file stops the build. The page
// viewer, the print dialog and QPrinter live in r01_preview, above the
// engine, and reach it only through ReportObserver and PrinterRoad.

#ifdef QT_WIDGETS_LIB
#error "r01_report links Qt Widgets: the report engine links Qt Gui at most (widgets belong in r01_preview)"
#endif

#ifdef QT_PRINTSUPPORT_LIB
#error "r01_report links Qt PrintSupport: the report engine links Qt Gui at most (printing belongs in r01_preview)"
#endif
