#pragma once

#include "CheckSummary.h"
#include "Error.h"
#include "FileCheck.h"
#include "Finding.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A body's whole publication as ANAC fetches it: an index with the datasets it
// lists, or a folder of them, checked file by file and then across the files.
namespace esiti {

// A dataset as an index lists it.
struct ListedDataset {
    std::string id;
    std::string link; // linkDataset, without the blanks around it
    std::string updated; // its dataUltimoAggiornamento as written
    std::uint32_t line = 0; // of linkDataset (of the dataset element without one)
    std::uint32_t updatedLine = 0;
};

// A lot's CIG as the checks across files need it.
struct LotCig {
    std::string cig;
    std::size_t lot = 0; // counted from 1
    std::uint32_t line = 0;
};

// What the checks across files need of one file, gathered while it is checked,
// never the file itself.
struct FileFacts {
    std::string path;
    // False when the system would not open the file: nothing else is known.
    bool readable = true;
    CheckSummary summary;
    std::uint64_t size = 0;
    std::string year; // annoRiferimento, blanks around removed
    std::uint32_t yearLine = 0;
    std::string publisher; // entePubblicatore, blanks around removed
    std::uint32_t publisherLine = 0;
    // The first codiceFiscaleProp of its lots that can be a body's, blanks around
    // removed; else the last one read.
    std::string bodyCode;
    std::string updated; // dataUltimoAggiornamentoDataset (or ...Indice)
    std::vector<LotCig> cigs; // each lot's CIG but the "no CIG" 0000000000
    std::vector<ListedDataset> listed; // an index's datasets, in its order
    // The place among the run's files of an earlier file with the same bytes,
    // when this one is a copy of it.
    std::optional<std::size_t> copyOf;

    bool isIndex() const { return summary.isIndex(); }
    bool isDataset() const { return summary.isDataset(); }
};

// Checks the file as checkFile does, findings to `sink`, and gathers its facts.
// Throws as checkFile.
FileFacts checkFileFacts(const std::string& path, FindingSink& sink, ReportProgress& progress,
    const CheckOptions& options = {}, DocumentVisitor* alongside = nullptr);

// The finding of a file (or of a folder of a publication) the system would not
// open, with its reason.
Finding unreadableFinding(const std::string& reason, bool folder = false);

// The facts of a file that could not be checked: not readable, one error.
FileFacts unreadableFacts(const std::string& path);

// The local file name that a dataset's address names: its last segment, after
// the query and fragment are left out, with its %XX escapes decoded (names with
// spaces are published as %20). None when that is empty, "." or "..", or holds
// a separator, a drive's colon or a control character, or is a device name of
// Windows: such a name is never opened, whatever folder it is looked for in.
std::optional<std::string> datasetFileName(std::string_view link);

// Where a dataset that an index lists is looked for: its file name beside the
// index, or in `datasetsFolder` when that is not empty; none when its address
// names no file.
std::optional<std::string> listedDatasetPath(
    const std::string& indexPath, const std::string& datasetsFolder, const ListedDataset& listed);

// The same file under any spelling: its absolute path, links resolved, with
// "/" between folders.
std::string identityOf(const std::string& path);

// Whether `path` names a folder (through links).
bool isFolder(const std::string& path);

// A file a round of the check reads.
struct FileToCheck {
    std::string path;
    // Named by the user, not found in a folder or listed by an index: it may be
    // a pipe.
    bool given = false;
    // Why it cannot be read, where that is known before: a folder the walk
    // could not open.
    std::optional<Error> refused;
};

// The ".xml" files (any case) in `folder` and in the folders below it, and the
// folders there that cannot be opened, sorted by path, each named as `folder`
// followed by its path inside it. Links to files are followed, links to
// folders are not, so that no walk loops.
std::vector<FileToCheck> xmlFilesIn(const std::string& folder);

// A finding across files, told in the file it concerns.
struct PublicationFinding {
    std::string file;
    Finding finding;
};

// What a publication's check found across its files.
struct PublicationResult {
    // Every file checked, in the order checked: the inputs (folders walked), then
    // the datasets the indexes list that are not among them.
    std::vector<FileFacts> files;
    std::vector<PublicationFinding> findings;
    // Lots, parties, groupings, sums and procedures over the datasets; errors,
    // warnings and notes over every file and the findings across them; valid
    // when ANAC's schema takes every file.
    CheckSummary totals;
    std::size_t indexes = 0;
    std::size_t datasets = 0;
    std::size_t missing = 0; // listed datasets not found
    std::size_t unreadable = 0; // files not well-formed or not opened
    std::size_t rejected = 0; // files ANAC's schema does not take
    // Datasets with the same bytes as an earlier one: their lots, parties and
    // sums are not in the totals again.
    std::size_t copies = 0;
    // Whether there is a publication to tell: a folder was given or an index
    // was found. Otherwise the files are only files, told one by one.
    bool whole = false;
};

// Checks each of `files` and returns their facts in the same order; the caller
// tells each file's findings as it likes.
using CheckRound = std::function<std::vector<FileFacts>(const std::vector<FileToCheck>& files)>;

// Checks the inputs as ANAC would see them: folders are walked, each index's
// datasets are looked for by the name their address ends with, beside the index
// or in `datasetsFolder` when it is not empty, and checked once each; then the
// checks across files. A folder the walk cannot open is a file that cannot be
// read. Throws Error for a datasets folder that cannot be read.
PublicationResult checkPublication(const std::vector<std::string>& inputs,
    const std::string& datasetsFolder, const CheckRound& round);

} // namespace esiti
