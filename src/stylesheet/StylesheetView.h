#pragma once

#include <string>
#include <string_view>

namespace esiti {

// The built-in stylesheets, named after the text buffers that hold them.
// memEsitiXSLD is the identical second copy of the esiti stylesheet that the
// window has always carried and nothing reads: kept so that every buffer of the
// window has its name here.
enum class Stylesheet { memEsitiXSL, memEsitiXSLD, memIndiceXSL };

// The stylesheet's whole text: its lines, each ended by CR LF.
std::string stylesheetText(Stylesheet which);

// The older view shows the XML file itself through a stylesheet: the esiti mode
// for esiti datasets, the indice mode for index files.
enum class ViewMode { Esiti, Indice };

struct ViewModeSettings {
    std::string_view processingInstruction;
    std::string_view firstDeclaration; // searched, and written in its place
    std::string_view secondDeclaration; // searched only
    std::string_view copyName; // the file name of the copy
    std::string_view stylesheetName; // the stylesheet's file name
    Stylesheet stylesheet;
};

const ViewModeSettings& settingsOf(ViewMode mode);

// The copy's text: the first occurrence of the mode's first declaration, then the
// first occurrence of its second declaration, each replaced by the first
// declaration, CR LF and the mode's processing instruction. ASCII letters match
// regardless of case; every other byte, the file's encoding and line ends stay.
std::string transformCopy(std::string_view fileBytes, ViewMode mode);

// Writes the mode's stylesheet, then the copy of the file at `inputPath`, into
// `folder` (which ends in a separator), each replaced whole. Throws Error
// "Unable to create file "PATH"" or "Unable to open file "PATH"", in the order
// of the steps: a file that cannot be read still leaves the stylesheet written.
// Returns the copy's path.
std::string writeStylesheetView(
    ViewMode mode, const std::string& inputPath, const std::string& folder);

} // namespace esiti
