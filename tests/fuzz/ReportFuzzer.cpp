// libFuzzer target: any bytes through the reader, the report assembly and the
// stylesheet view's copy. Errors of the reader are expected; anything else
// (a crash, a sanitizer report, a hang) is a finding.
#include "Error.h"
#include "ReportAssembly.h"
#include "StylesheetView.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class NoProgress : public esiti::ReportProgress {
public:
    void BeginLots(std::size_t) override {}
    void LotReached(std::size_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    NoProgress progress;
    try {
        const esiti::ReportText report
            = esiti::AssembleReportFromBytes(bytes, "file:///fuzz/input.xml", progress);
        (void)esiti::ReportFileBytes(report);
    } catch (const esiti::Error&) {
    }
    (void)esiti::TransformCopy(bytes, esiti::ViewMode::Esiti);
    return 0;
}
