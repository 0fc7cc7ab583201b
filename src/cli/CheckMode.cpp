/*
 * Makes the --check mode from a parsed command line: the constructor refuses options that do not
 * go with a check, then copies the rest into a CheckCommand, which run later hands to runCheck.
 */
#include "CliMode.h"

#include "CheckCommand.h"

namespace esiti {

namespace {

// esiti-report --check FILE.xml|DIR...: the check of each file, told by runCheck.
class CheckMode : public CliMode {
public:
    explicit CheckMode(const CommandLine& line)
    {
        if (line.output || line.stylesheetView || line.directory || line.exportFormat)
            throw UsageError{"--check goes with none of -o, --stylesheet-view, -d and --export"};
        if (line.html && line.inputs.size() > 1)
            throw UsageError{"--html takes the check of one file"};
        if (line.html && line.format)
            throw UsageError{"--format does not go with --html"};
        m_command.files = line.inputs;
        // An absent --format compares unequal to "json", so it means text lines just as "text"
        // does.
        m_command.json = line.format == "json";
        m_command.html = line.html;
        m_command.datasets = line.datasets;
        // Without --schema the choice is left to the file's metadata.
        m_command.options.schema = line.schema.value_or(SchemaChoice::FromMetadata);
    }

    std::vector<std::string> outputs() const override
    {
        // The caller compares this path with the inputs before run, so the page cannot replace a
        // file it is made from.
        if (m_command.html)
            return {*m_command.html};
        return {};
    }

    // runCheck tells its own errors.
    int run(std::ostream& out, std::ostream& err, bool showProgress) const override
    {
        return runCheck(m_command, out, err, showProgress);
    }

private:
    CheckCommand m_command;
};

} // namespace

std::unique_ptr<CliMode> makeCheckMode(const CommandLine& line)
{
    return std::make_unique<CheckMode>(line);
}

} // namespace esiti
