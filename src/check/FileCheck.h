#pragma once

#include "CheckSummary.h"
#include "Finding.h"
#include "ReportProgress.h"

#include <string>
#include <string_view>
#include <vector>

namespace esiti {

class DocumentVisitor;

// Which of ANAC's dataset schemas a file is held to.
enum class SchemaChoice {
    FromMetadata, // 1.0 when the metadata spell dataPubbicazioneDataset, else 1.1
    Version10,
    Version11,
};

struct CheckOptions {
    SchemaChoice schema = SchemaChoice::FromMetadata;
    // A file with many findings has them handed to the sink by a thread of their
    // own while the reading goes on: only for a sink that nothing else touches
    // until the check returns.
    bool sinkAside = false;
    // Only a regular file is read: a pipe is refused, as a device is.
    bool regularFileOnly = false;
    // The SHA-256 of the bytes is taken as they are read, for a run that tells
    // which of its files are copies of others.
    bool digest = false;
};

// Checks the esiti file (or index file) at `path` against the format's rules:
// ANAC's schema for its version, then the data. Each finding goes to `sink` as it
// is made, in file order; the figures are returned. The file is read as the
// report reads it, twice and one lot at a time, and `progress` is told the same.
// A reader given `alongside` is shown the same document, each call after the
// check's, so that one reading of the file serves both. A file that is not
// well-formed XML gives one finding, with the reader's message, and a summary
// without a version that keeps the reader's error. Throws Error "Unable to open
// file "PATH"" when the file cannot be read, and passes on the progress sink's
// errors.
CheckSummary checkFile(const std::string& path, FindingSink& sink, ReportProgress& progress,
    const CheckOptions& options = {}, DocumentVisitor* alongside = nullptr);

// The same for a file's bytes already read; `uri` names the file in errors.
CheckSummary checkBytes(std::string_view bytes, const std::string& uri, FindingSink& sink,
    ReportProgress& progress, const CheckOptions& options = {});

// A sink that keeps every finding.
class FindingList : public FindingSink {
public:
    void add(const Finding& finding) override { findings.push_back(finding); }
    std::vector<Finding> findings;
};

} // namespace esiti
