/*
 * Runs the external xmllint on a list of files and turns its messages into one verdict per file,
 * as a yardstick for the tests. oracleMissing() has to be asked first: without xmllint,
 * xmllintVerdicts() reports no problem and merely calls each file invalid. versionByRule() looks
 * at a file's text alone and returns the names anacSchema() takes, so its result selects the
 * schema.
 */
#include "SchemaOracle.h"

#include <cstdio>
#include <sstream>

namespace esiti::test {

namespace fs = std::filesystem;

fs::path sharedFolder()
{
    return fs::path(ESITI_SHARED);
}

std::string oracleMissing()
{
#ifdef _WIN32
    return "Runs Linux's xmllint, which a Windows program cannot start; the Linux pass runs it";
#else
    if (!fs::exists(anacSchema("1.1")))
        return "ANAC's schemas are not in " + (sharedFolder() / "anac-schemas").string();
    if (!fs::exists("/usr/bin/xmllint"))
        return "xmllint is not installed (./test.sh installs libxml2-utils)";
    return "";
#endif
}

fs::path anacSchema(const std::string& version)
{
    const fs::path folder = sharedFolder() / "anac-schemas";
    if (version == "indice")
        return folder / "1.1" / "datasetIndiceAppaltiL190.xsd";
    return folder / version / "datasetAppaltiL190.xsd";
}

std::map<std::string, bool> xmllintVerdicts(
    const fs::path& schema, const std::vector<std::string>& files)
{
    std::map<std::string, bool> verdicts;
    // A file it cannot parse gets no verdict of its own: it does not validate.
    for (const std::string& file : files)
        verdicts[file] = false;
#ifndef _WIN32
    // In groups, to keep each command line short.
    for (std::size_t first = 0; first < files.size(); first += 200) {
        std::string command = "xmllint --noout --schema '" + schema.string() + "'";
        for (std::size_t i = first; i < files.size() && i < first + 200; ++i)
            command += " '" + files[i] + "'";
        std::string output;
        // xmllint writes its verdicts to standard error, hence the redirection. If the command
        // cannot be started, the files of this group stay false.
        if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
            char buffer[65536];
            while (std::size_t count = fread(buffer, 1, sizeof buffer, pipe))
                output.append(buffer, count);
            // The exit status is not used: it covers the group as a whole and cannot say which
            // file failed.
            pclose(pipe);
        }
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            for (const std::string ending :
                {" validates", " fails to validate", " validation generated an internal error"}) {
                // What stands before the ending is the path as given on the command line, and so
                // the key already in the map: "/tmp/a.xml fails to validate" sets "/tmp/a.xml" to
                // false. Lines with other endings, such as error details, are passed over.
                if (line.size() > ending.size() && line.ends_with(ending))
                    verdicts[line.substr(0, line.size() - ending.size())] = ending == " validates";
            }
        }
    }
#else
    (void)schema;
    (void)files;
#endif
    return verdicts;
}

std::string versionByRule(const std::string& xml)
{
    // The root is the first element: past the declaration, comments and the DOCTYPE.
    std::size_t at = 0;
    // Each refused '<' is stepped over by one byte; otherwise find() would return the same place
    // forever.
    while ((at = xml.find('<', at)) != std::string::npos
        && (xml.compare(at, 2, "<?") == 0 || xml.compare(at, 2, "<!") == 0))
        ++at;
    if (at != std::string::npos && xml.compare(at, 7, "<indici") == 0)
        return "indice";
    const std::size_t old = xml.find("<dataPubbicazioneDataset");
    // A spelling that is absent gives npos, the largest value, so the old spelling alone yields
    // "1.0"; where both occur, the earlier one decides.
    return old != std::string::npos && old < xml.find("<dataPubblicazioneDataset") ? "1.0" : "1.1";
}

} // namespace esiti::test
