#include "StylesheetView.h"

#include "AtomicFile.h"
#include "ByteSource.h"
#include "Embedded.h"
#include "Templates.h"

#include <cstddef>

namespace esiti::resources {
extern const unsigned char esitiXsl[];
extern const std::size_t esitiXsl_size;
extern const unsigned char indiceXsl[];
extern const std::size_t indiceXsl_size;
} // namespace esiti::resources

namespace esiti {

namespace {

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
    const std::size_t pos = FindIgnoringAsciiCase(text, pattern, 0);
    if (pos != std::string_view::npos)
        text.replace(pos, pattern.size(), replacement);
}

} // namespace

std::string StylesheetText(Stylesheet which)
{
    using namespace resources;
    if (which == Stylesheet::memIndiceXSL)
        return EmbeddedText(indiceXsl, indiceXsl_size);
    return EmbeddedText(esitiXsl, esitiXsl_size);
}

const ViewModeSettings& SettingsOf(ViewMode mode)
{
    return mode == ViewMode::Indice ? indiceSettings : esitiSettings;
}

std::string TransformCopy(std::string_view fileBytes, ViewMode mode)
{
    const ViewModeSettings& settings = SettingsOf(mode);
    std::string replacement(settings.firstDeclaration);
    replacement += "\r\n";
    replacement += settings.processingInstruction;
    std::string text(fileBytes);
    replaceFirst(text, settings.firstDeclaration, replacement);
    replaceFirst(text, settings.secondDeclaration, replacement);
    return text;
}

std::string WriteStylesheetView(
    ViewMode mode, const std::string& inputPath, const std::string& folder)
{
    const ViewModeSettings& settings = SettingsOf(mode);
    const std::string copyPath = folder + std::string(settings.copyName);
    WriteFileAtomically(
        folder + std::string(settings.stylesheetName), StylesheetText(settings.stylesheet));
    WriteFileAtomically(copyPath, TransformCopy(ReadWholeFile(inputPath), mode));
    return copyPath;
}

} // namespace esiti
