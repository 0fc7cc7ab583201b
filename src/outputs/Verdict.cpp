/*
 * Puts the result of a check into two sentences, one on the schema and one on the errors and
 * warnings, for a single file or for a publication. In both the schema sentence tells the first
 * condition that holds, from the gravest down, while the second comes from the shared faultsLine.
 * checkCompleted chooses between the two and joins the pair into one message.
 */
#include "Verdict.h"

#include "OutputPhrases.h"
#include "WindowPhrases.h"
#include "Wording.h"

namespace esiti {

namespace {

// "Nei dati: 1.060 errori e 558 avvisi.", "Nei dati nessun errore né avviso."
std::string faultsLine(bool inData, std::size_t errors, std::size_t warnings)
{
    if (errors == 0 && warnings == 0)
        return say(inData ? phrases::DataWithoutFaults : phrases::FileWithoutFaults);
    // At least one count is above zero here: 0 errors and 5 warnings give the NoError wording
    // beside warningCount(5).
    return say(inData ? phrases::DataFaults : phrases::FileFaults,
        errors == 0 ? say(phrases::NoError) : errorCount(errors),
        warnings == 0 ? say(phrases::NoWarning) : warningCount(warnings));
}

} // namespace

std::array<std::string, 2> verdictLines(const CheckSummary& summary)
{
    std::string schema;
    // The order matters: the last branch dereferences the version, which the second test has shown
    // to be there.
    if (!summary.readable)
        schema = say(phrases::FileNotOpened);
    else if (!summary.version)
        schema = say(phrases::FileNotWellFormed);
    else if (summary.isIndex())
        schema
            = say(summary.schemaValid ? phrases::IndexSchemaAccepts : phrases::IndexSchemaRejects);
    else
        schema = say(
            summary.schemaValid ? phrases::VersionSchemaAccepts : phrases::VersionSchemaRejects,
            versionName(*summary.version));
    // A file not read as XML has no data to speak of: its faults are the file's.
    return {schema, faultsLine(summary.version.has_value(), summary.errors, summary.warnings)};
}

std::array<std::string, 2> publicationVerdict(const PublicationResult& result)
{
    const std::size_t files = result.files.size();
    std::string schema;
    // One reason is told, the first that holds: of 10 files with 1 unreadable and 2 rejected, the
    // sentence speaks of the unreadable one and leaves out the rejected.
    if (files == 0)
        schema = say(phrases::NoXmlToCheck);
    else if (result.unreadable > 0)
        schema = say(result.unreadable == 1 ? phrases::UnreadableOne : phrases::UnreadableMany,
            italianNumber(result.unreadable), italianNumber(files));
    else if (result.rejected > 0)
        schema
            = say(phrases::SchemaRejectsSome, italianNumber(result.rejected), italianNumber(files));
    else
        schema = files == 1 ? say(phrases::SchemaAcceptsTheFile)
                            : say(phrases::SchemaAcceptsAll, italianNumber(files));
    return {schema, faultsLine(true, result.totals.errors, result.totals.warnings)};
}

std::string checkCompleted(const PublicationResult& result)
{
    // front() needs a file: a result with none goes to publicationVerdict, which has a sentence
    // for it, and so does one with several files that is not whole.
    const auto [schema, faults] = result.whole || result.files.size() != 1
        ? publicationVerdict(result)
        : verdictLines(result.files.front().summary);
    return say(phrases::CheckCompleted, schema, faults);
}

} // namespace esiti
