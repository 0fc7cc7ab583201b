// libFuzzer target: any bytes through the reader, the report assembly and the
// stylesheet view's copy. Errors of the reader are expected; anything else
// (a crash, a sanitizer report, a hang) is a finding, and so is any difference
// between the streaming reader and the whole document tree.
#include "Error.h"
#include "ReportAssembly.h"
#include "StylesheetView.h"
#include "XmlDocument.h"

#include <cstdlib>
#include <string>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string uri = "file:///fuzz/input.xml";
    esiti::NoProgress progress;
    std::string streamed;
    std::string whole;
    try {
        streamed = esiti::ReportFileBytes(esiti::AssembleReportFromBytes(bytes, uri, progress));
    } catch (const esiti::Error& error) {
        streamed = std::string("error: ") + error.what();
    }
    try {
        whole = esiti::ReportFileBytes(
            esiti::AssembleReportFromDocument(esiti::ParseXml(bytes, uri), progress));
    } catch (const esiti::Error& error) {
        whole = std::string("error: ") + error.what();
    }
    if (streamed != whole)
        std::abort();
    (void)esiti::TransformCopy(bytes, esiti::ViewMode::Esiti);
    return 0;
}
