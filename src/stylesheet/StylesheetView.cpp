/*
 * Prepares an XML file for viewing through a built-in stylesheet. The mode selects a settings
 * entry, transformCopy() puts the stylesheet instruction after the XML declaration, and
 * writeStylesheetView() stores stylesheet and copy side by side. They must share a folder because
 * the instruction names the stylesheet without a path.
 */
#include "StylesheetView.h"

#include "AsciiCase.h"
#include "AtomicFile.h"
#include "ByteSource.h"
#include "esitiXsl.h"
#include "indiceXsl.h"

#include <cstddef>

namespace esiti {

namespace {

// The href has to equal the stylesheet's file name below, or the copy would not find it. Values
// are matched to the fields by position.
constexpr ViewModeSettings esitiSettings = {
    R"(<?xml-stylesheet type="text/xsl" href="esiti.xsl"?>)",
    R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)",
    R"(<?xml version='1.0' encoding='UTF-8'?>)",
    "esiti.xml",
    "esiti.xsl",
    Stylesheet::memEsitiXSL,
};

constexpr ViewModeSettings indiceSettings = {
    R"(<?xml-stylesheet type="text/xsl" href="indice.xsl"?>)",
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<?xml version='1.0' encoding='UTF-8'?>)",
    "indice.xml",
    "indice.xsl",
    Stylesheet::memIndiceXSL,
};

void replaceFirst(std::string& text, std::string_view pattern, std::string_view replacement)
{
    const std::size_t pos = findIgnoringAsciiCase(text, pattern, 0);
    // Without a match the text stays as it is, so a file with neither declaration gets no
    // stylesheet instruction.
    if (pos != std::string_view::npos)
        text.replace(pos, pattern.size(), replacement);
}

} // namespace

std::string stylesheetText(Stylesheet which)
{
    using namespace resources;
    if (which == Stylesheet::memIndiceXSL)
        return indiceXsl.text();
    // memEsitiXSLD ends up here too and gives the same text as memEsitiXSL.
    return esitiXsl.text();
}

const ViewModeSettings& settingsOf(ViewMode mode)
{
    return mode == ViewMode::Indice ? indiceSettings : esitiSettings;
}

std::string transformCopy(std::string_view fileBytes, ViewMode mode)
{
    const ViewModeSettings& settings = settingsOf(mode);
    std::string replacement(settings.firstDeclaration);
    replacement += "\r\n";
    replacement += settings.processingInstruction;
    std::string text(fileBytes);
    replaceFirst(text, settings.firstDeclaration, replacement);
    // This pattern has single quotes, so it cannot match the double-quoted text just inserted. A
    // file starting with <?xml version='1.0' encoding='UTF-8'?> is missed by the first search and
    // gets its instruction here.
    replaceFirst(text, settings.secondDeclaration, replacement);
    return text;
}

std::string writeStylesheetView(
    ViewMode mode, const std::string& inputPath, const std::string& folder)
{
    const ViewModeSettings& settings = settingsOf(mode);
    const std::string copyPath = folder + std::string(settings.copyName);
    writeFileAtomically(
        folder + std::string(settings.stylesheetName), stylesheetText(settings.stylesheet));
    writeFileAtomically(copyPath, transformCopy(readWholeFile(inputPath), mode));
    return copyPath;
}

} // namespace esiti
