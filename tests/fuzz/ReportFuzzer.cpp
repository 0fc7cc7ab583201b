// libFuzzer target: any bytes through both readers, the report assembly, the
// check and the stylesheet view's copy. Errors of the readers are expected;
// anything else (a crash, a sanitizer report, a hang) is a finding, and so is any
// difference between the streaming reader and the reference reader, node by node.
#include "FileCheck.h"
#include "FuzzChecks.h"
#include "ReaderComparison.h"
#include "StylesheetView.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

std::string esiti::fuzz::targetMissing()
{
    return "";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const esiti::test::ReaderRun streamed = esiti::test::runStreamingReader(bytes);
    const esiti::test::ReaderRun reference = esiti::test::runReferenceReader(bytes);
    if (streamed != reference) {
        std::fprintf(stderr, "The readers differ.\nStreaming:\n%s\n%s\nReference:\n%s\n%s\n",
            streamed.nodes.c_str(), streamed.report.c_str(), reference.nodes.c_str(),
            reference.report.c_str());
        std::abort();
    }
    esiti::FindingList findings;
    esiti::NoProgress progress;
    (void)esiti::checkBytes(bytes, "file:///fuzz.xml", findings, progress);
    (void)esiti::transformCopy(bytes, esiti::ViewMode::Esiti);
    return 0;
}
