#include "ReportAssembly.h"

#include "ByteSource.h"
#include "FileUri.h"
#include "Joined.h"
#include "LargeBlockMemory.h"
#include "LotRows.h"
#include "Node.h"
#include "Templates.h"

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

ReportText assemble(
    ByteSource& bytes, std::size_t size, const std::string& uri, ReportProgress& progress)
{
    ReportBuilder builder(progress);
    // Reports run to about twice their file's size: claim room for them at
    // once rather than copying the body as it grows (untouched room costs no memory).
    builder.reserveBody(3 * size);
    streamDocument(bytes, uri, builder);
    return builder.finish();
}

} // namespace

ReportBuilder::ReportBuilder(ReportProgress& progress)
    : m_progress(progress)
{
    m_report.header = TemplateText(Template::memHeader);
}

void ReportBuilder::reserveBody(std::size_t size)
{
    m_report.body.reserve(size);
    preferHugePages(m_report.body.data(), m_report.body.capacity());
}

void ReportBuilder::metadata(const Node& metadata)
{
    for (std::size_t i = 0; i < metadata.childCount(); ++i) {
        const Node& field = *metadata.child(i);
        for (const MetadataField& known : metadataFields) {
            if (field.name() == known.element)
                m_report.header
                    = substituteValue(m_report.header, known.placeholder, field.elementText());
        }
    }
}

void ReportBuilder::beginData(const Node&, std::size_t childCount)
{
    m_progress.BeginLots(childCount);
    // Every block is at least the main row: grow the body once for all of them.
    const std::size_t least
        = m_report.body.size() + childCount * TemplateText(Template::memBodyTemplate).size();
    if (least > m_report.body.capacity())
        m_report.body.reserve(least);
}

void ReportBuilder::lot(std::size_t index, const Node& lot)
{
    m_progress.LotReached(index);
    appendLotRows(lot, m_report.body);
}

ReportText ReportBuilder::finish()
{
    m_report.footer = TemplateText(Template::memFooter);
    return std::move(m_report);
}

ReportText AssembleReport(const std::string& path, ReportProgress& progress)
{
    FileBytes bytes(path);
    return assemble(bytes, bytes.sizeHint(), fileUri(path), progress);
}

ReportText assembleReportFromBytes(
    std::string_view bytes, const std::string& uri, ReportProgress& progress)
{
    MemoryBytes source(bytes);
    return assemble(source, bytes.size(), uri, progress);
}

std::array<std::string_view, 6> reportFilePieces(const ReportText& report)
{
    return {report.header, "\r\n", report.body, "\r\n", report.footer, "\r\n"};
}

std::string reportFileBytes(const ReportText& report)
{
    return joined(reportFilePieces(report));
}

} // namespace esiti
