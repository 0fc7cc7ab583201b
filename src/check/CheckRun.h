#pragma once

#include "Error.h"
#include "FileCheck.h"
#include "Publication.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The one way a check is run, whoever asks for it: the command line or a window.
// The run reads every file once, hands what it finds to the outputs asked for,
// and tells them in the order of the files, whatever order they were checked in.
namespace esiti {

class DocumentVisitor;

// One file's part of an output. Its findings come through add() as they are
// made, on the thread that checks the file; so do checked() and failed().
class FileOutput : public FindingSink {
public:
    void add(const Finding&) override {}
    // A reader shown the same document, each call after the check's, so that one
    // reading of the file serves both; nullptr for none.
    virtual DocumentVisitor* alongside() { return nullptr; }
    // The file was read through: its facts.
    virtual void checked(const FileFacts&) {}
    // The file could not be checked: its facts say so, `error` says why, and
    // `finding` is its finding when the system gave a reason. May throw, which
    // ends the run.
    virtual void failed(const FileFacts&, const Error&, const Finding*) {}
    // In the order of the files, on the run's own thread, once this file and
    // every one before it are over.
    virtual void inOrder() {}
};

// An output of the run: a file's part for each file, then the end.
class CheckOutput {
public:
    virtual ~CheckOutput() = default;
    // Before a round of files is read, on the run's own thread: an output that
    // must not replace one of them says so by throwing.
    virtual void round(const std::vector<FileToCheck>&) {}
    // Called on the thread that checks `path`; `out` and `err` are the run's
    // streams as this file's turn sees them: what is written there comes out in
    // the order of the files. Null for an output that has no part in the file.
    virtual std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err)
        = 0;
    // Once every file is checked and the checks across them made; `result.whole`
    // tells whether the files make a publication. On the run's own thread.
    virtual void finish(const PublicationResult&, std::ostream&) {}
};

// A progress for one file's reading; made for each file checked on its own.
using FileProgress = std::function<std::unique_ptr<ReportProgress>()>;

struct CheckRequest {
    // Files, folders (walked) and indexes (their datasets come along).
    std::vector<std::string> inputs;
    // Where the datasets an index lists are looked for; empty: beside the index.
    std::string datasetsFolder;
    CheckOptions options;
    // How many files are checked at once; 0 for one on every core.
    unsigned threads = 0;
    // Told of the lots of a file checked on its own (alone in its round, or one
    // file at a time); none when empty.
    FileProgress progress;
    // A file given that cannot be read ends the run with its error, as does any
    // error without a reason of the system's; otherwise such a file is a finding.
    bool inputErrorsEndTheRun = false;
};

// Runs the check of `request` into `outputs`, writing through `out` and `err`
// (for the outputs that write lines) in the order of the files. Returns what was
// found across the files. Throws Error for a datasets folder that cannot be
// read, and the outputs' errors.
PublicationResult runCheck(const CheckRequest& request, std::span<CheckOutput* const> outputs,
    std::ostream& out, std::ostream& err);

} // namespace esiti
