#pragma once
// The monitoring report's rows as a spreadsheet workbook (.xlsx), for the
// users who take the day's report into a spreadsheet.
//
// Sheets, in this order, each with one heading row that stays in view
// (frozen) and columns wide enough for their longest value (at most
// kMaxColumnWidth characters; longer texts wrap):
//   - "Relatório": the report rows (cds_Relatorio) in report order, the
//     columns of the page with its headings ("Lote", "Curral", "Data de
//     Chegada", "Pecuarista", "Propriedade Rural", "Cidade", "Macho",
//     "Fêmea", "Total", "Habilitação", "GTA" and "NC" over "Qtde  -
//     Motivo", on two lines as on the page);
//   - "Motivos de Desclassificação": the disqualification legend
//     (cdsLegenda): "Código", "Descrição", "Qtde";
//   - "Habilitações": the destination legend (cdsLegendaHabilitacoes) by
//     priority: "Código", "Descrição", "Qtde".
// Cells: numbers are numbers; date-times are numbers in the date format
// "dd/mm/yyyy hh:mm"; texts are texts, a text with line breaks wraps. The
// lot number, which the statement gives as text so that a lot's other rows
// can carry a blank, is written as a number. A null, or a text of spaces
// only (the blanks on a lot's rows other than its display row), leaves the
// cell empty. No formula, no total row.
//
// Output. The file is replaced whole, as OutputTarget decides for the
// report's other documents: the workbook is written beside its target (the
// end of a chain of symbolic links) under a hidden temporary name and
// renamed onto it when complete, so a link stays a link and a failed write
// leaves the old file as it was. A stream (standard output, a FIFO, a
// device) gets the workbook's bytes once it is complete: the file format
// is a ZIP archive whose directory comes last, so the workbook is built in
// a temporary file first and then sent.
//
// The file format is libxlsxwriter's work; nothing here writes ZIP or XML.

#include <QString>

namespace r01::reports {

class TReportData;

/// Writes the monitoring report's rows and legends as an .xlsx workbook.
class ReportWorkbook {
 public:
  /// Widest column, in characters of the default font.
  static constexpr double kMaxColumnWidth = 60;

  /// Writes the open row sets of data (the report rows and both legends,
  /// opened by a run and ReabreLegendas) to fileName, a file, a link to one
  /// or a stream as report::OutputTarget resolves it. The row sets' cursors
  /// end on their last row. Throws report::ReportError naming the file when
  /// it cannot be resolved or written (nothing is left beside it), and
  /// data::DataError when a row set lacks a column the sheets show.
  static void Write(TReportData& data, const QString& fileName);
};

}  // namespace r01::reports
