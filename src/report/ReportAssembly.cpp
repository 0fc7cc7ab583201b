#include "ReportAssembly.h"

#include "LotRows.h"
#include "Templates.h"
#include "XmlDocument.h"

#include <array>
#include <string_view>
#include <utility>

namespace esiti {

namespace {

struct MetadataField {
    std::string_view element;
    std::string_view placeholder;
};

// "dataPubblicazioneDataset" is the format's spelling since its 2019 revision;
// older files write "dataPubbicazioneDataset". Both fill the same placeholder.
constexpr std::array<MetadataField, 9> metadataFields = {{
    {"titolo", "#titolo#"},
    {"abstract", "#abstract#"},
    {"dataPubbicazioneDataset", "#dataPubbicazioneDataset#"},
    {"dataPubblicazioneDataset", "#dataPubbicazioneDataset#"},
    {"entePubblicatore", "#entePubblicatore#"},
    {"dataUltimoAggiornamentoDataset", "#dataUltimoAggiornamentoDataset#"},
    {"annoRiferimento", "#annoRiferimento#"},
    {"urlFile", "#urlFile#"},
    {"licenza", "#licenza#"},
}};

void fillMetadata(std::string& header, const Node& metadata)
{
    for (std::size_t i = 0; i < metadata.childCount(); ++i) {
        const Node& field = *metadata.child(i);
        for (const MetadataField& known : metadataFields) {
            if (field.name() == known.element)
                header = SubstituteValue(header, known.placeholder, field.elementText());
        }
    }
}

void appendLots(std::string& body, const Node& data, ReportProgress& progress)
{
    const std::size_t count = data.childCount();
    progress.BeginLots(count);
    // Every block is at least the main row: grow the body once for all of them.
    body.reserve(body.size() + count * TemplateText(Template::memBodyTemplate).size());
    for (std::size_t k = 0; k < count; ++k) {
        progress.LotReached(k);
        body += BuildLotRows(*data.child(k));
    }
}

} // namespace

ReportText AssembleReport(const std::string& path, ReportProgress& progress)
{
    const std::string bytes = ReadWholeFile(path);
    return AssembleReportFromBytes(bytes, FileUri(path), progress);
}

ReportText AssembleReportFromBytes(
    std::string_view bytes, const std::string& uri, ReportProgress& progress)
{
    ReportText report;
    report.header = TemplateText(Template::memHeader);
    const Document document = ParseXml(bytes, uri);
    const Node& root = document.root();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        const Node& child = *root.child(i);
        if (child.name() == "metadata")
            fillMetadata(report.header, child);
        if (child.name() == "data")
            appendLots(report.body, child, progress);
    }
    report.footer = TemplateText(Template::memFooter);
    return report;
}

std::array<std::string_view, 6> ReportFilePieces(const ReportText& report)
{
    return {report.header, "\r\n", report.body, "\r\n", report.footer, "\r\n"};
}

std::string ReportFileBytes(const ReportText& report)
{
    const auto pieces = ReportFilePieces(report);
    std::size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    std::string bytes;
    bytes.reserve(size);
    for (std::string_view piece : pieces)
        bytes += piece;
    return bytes;
}

} // namespace esiti
