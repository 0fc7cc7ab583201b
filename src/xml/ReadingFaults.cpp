/*
 * Turns the parser's English message about a broken file into a sentence for the user. Known
 * wordings in the message choose the phrase, and names and line numbers are cut out of the message
 * to fill it. The longer explanation is the same sentence with the parser's message added as a
 * detail.
 */
#include "ReadingFaults.h"

#include "FilePhrases.h"

namespace esiti {

namespace {

// The text of `description` between `before` and `after`; "" when not there.
std::string between(std::string_view description, std::string_view before, std::string_view after)
{
    // For "Entity 'nbsp' not defined" between "Entity '" and "'", the text starts at 8 and the
    // next quote is at 12, which gives "nbsp". Searching only from the start of the text keeps the
    // opening quote from ending it. Without `after`, the rest of the description is taken.
    const std::size_t start = description.find(before);
    if (start == std::string_view::npos)
        return "";
    const std::size_t from = start + before.size();
    const std::size_t end = description.find(after, from);
    return std::string(description.substr(from, end == std::string_view::npos ? end : end - from));
}

} // namespace

std::string sentenceOfNotWellFormed(int line, int column, std::string_view description)
{
    const std::string row = std::to_string(line);
    const std::string at = std::to_string(column);
    const auto has
        = [&](std::string_view words) { return description.find(words) != std::string_view::npos; };
    std::string explanation;
    // The first match wins, so a message that holds several of these wordings gets the earliest
    // one's phrase.
    if (has("xmlParseEntityRef: no name") || has("EntityRef: expecting ';'")) {
        explanation = say(phrases::BareAmpersand, row, at);
    } else if (has("StartTag: invalid element name")) {
        explanation = say(phrases::LessThanInText, row, at);
    } else if (has("Opening and ending tag mismatch: ")) {
        const std::string opened = between(description, "mismatch: ", " line ");
        const std::string openedAt = between(description, " line ", " and ");
        const std::size_t andAt = description.rfind(" and ");
        const std::string closed(description.substr(andAt + 5));
        explanation = say(phrases::TagMismatch, row, closed, opened, openedAt);
    } else if (has("Premature end of data in tag ")) {
        const std::string opened = between(description, "in tag ", " line ");
        const std::string openedAt = between(description, " line ", "\n");
        explanation = say(phrases::FileCut, row, opened, openedAt);
    } else if (has("Extra content at the end of the document")) {
        explanation = say(phrases::ContentAfterRoot, row, at);
    } else if (has("XML declaration allowed only at the start of the document")) {
        explanation = say(phrases::DeclarationNotFirst, row);
    } else if (has("are not valid in the file's encoding") || has("Input is not proper UTF-8")) {
        // Both wordings get the same phrase.
        explanation = say(phrases::WrongEncoding, row, at);
    } else if (has("Entity '") && has("' not defined")) {
        explanation = say(phrases::HtmlEntity, row, at, between(description, "Entity '", "'"));
    } else if (has("Document is empty") || has("Start tag expected, '<' not found")) {
        explanation = say(phrases::EmptyFile);
    } else {
        // An unknown message still gets its place told.
        explanation = say(phrases::NotWellFormedAt, row, at);
    }
    return explanation;
}

std::string explainNotWellFormed(int line, int column, std::string_view description)
{
    // The parser's own words stay as it wrote them: they are what a search finds.
    return sentenceOfNotWellFormed(line, column, description)
        + say(phrases::TechnicalDetail, description);
}

} // namespace esiti
