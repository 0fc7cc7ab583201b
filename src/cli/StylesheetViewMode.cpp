/*
 * Writes the older stylesheet view of one input into a folder. The constructor requires the folder
 * and refuses -o and --export; outputs names the two files from the mode's settings, and run makes
 * the folder before writeStylesheetView fills it.
 */
#include "CliMode.h"

#include "FileSystem.h"

namespace esiti {

namespace {

// esiti-report --stylesheet-view esiti|indice FILE.xml -d DIR: the older view's
// files, written into DIR, which is made with its parents.
class StylesheetViewMode : public CliMode {
public:
    // Needs line.stylesheetView to be set, as it is dereferenced without a test.
    explicit StylesheetViewMode(const CommandLine& line)
        : m_input(oneInput(line))
        , m_mode(*line.stylesheetView)
    {
        if (!line.directory)
            throw UsageError{"--stylesheet-view needs -d DIR"};
        if (line.output)
            throw UsageError{"-o does not go with --stylesheet-view"};
        if (line.exportFormat)
            throw UsageError{"--export does not go with --stylesheet-view"};
        m_directory = *line.directory;
    }

    std::vector<std::string> outputs() const override
    {
        const ViewModeSettings& settings = settingsOf(m_mode);
        const std::string folder = m_directory + "/";
        // A folder given as "out/" yields a doubled slash here, which still names the same file.
        return {
            folder + std::string(settings.stylesheetName), folder + std::string(settings.copyName)};
    }

    int run(std::ostream&, std::ostream& err, bool) const override
    {
        return reportingErrors(
            err,
            [&] {
                // A copy, since run is const. writeStylesheetView gets the folder with its closing
                // slash: "out" becomes "out/", while "out/" stays as it is.
                std::string folder = m_directory;
                makeFolders(folder, false);
                if (!folder.empty() && folder.back() != '/')
                    folder += '/';
                writeStylesheetView(m_mode, m_input, folder);
            },
            ErrorWords::Specified);
    }

private:
    std::string m_input;
    ViewMode m_mode;
    std::string m_directory;
};

} // namespace

std::unique_ptr<CliMode> makeStylesheetViewMode(const CommandLine& line)
{
    return std::make_unique<StylesheetViewMode>(line);
}

} // namespace esiti
