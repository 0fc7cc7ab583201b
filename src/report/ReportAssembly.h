#pragma once

#include "ReportProgress.h"
#include "StreamingReader.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace esiti {

// The three texts of a report.
struct ReportText {
    std::string header;
    std::string body;
    std::string footer;
};

// Fills the report from the children of a document's root, shown in document
// order by a reader.
class ReportBuilder : public DocumentVisitor {
public:
    explicit ReportBuilder(ReportProgress& progress);

    // Claims room for a body of about `size` bytes at once.
    void reserveBody(std::size_t size);

    void metadata(const Node& metadata) override;
    void beginData(const Node& data, std::size_t childCount) override;
    void lot(std::size_t index, const Node& lot) override;
    void reading() override { m_progress.stillReading(); }

    // The report, once the reader is done.
    ReportText finish();

private:
    ReportProgress& m_progress;
    ReportText m_report;
};

// Reads the esiti file at `path` and builds its report, one lot at a time. The
// whole file is checked before any progress call. Throws Error "Unable to open
// file "PATH"" and the reader's "In 'URI' (line L pos P): DESCRIPTION" before any
// progress call, and passes on any error the progress sink throws.
ReportText AssembleReport(const std::string& path, ReportProgress& progress);

// The same for a file's bytes already read; `uri` names the file in errors.
ReportText assembleReportFromBytes(
    std::string_view bytes, const std::string& uri, ReportProgress& progress);

// The report file's bytes: header, CR LF, body, CR LF, footer, CR LF.
std::string reportFileBytes(const ReportText& report);

// The same bytes in six pieces, to be written without joining them first.
std::array<std::string_view, 6> reportFilePieces(const ReportText& report);

} // namespace esiti
