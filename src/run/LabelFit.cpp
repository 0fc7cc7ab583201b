/*
 * Finds one font size at which a set of labels all fit their boxes. fittedLabelPoints() tries
 * sizes downwards, and fits() judges each label by splitting its text into lines and asking the
 * LabelMeasure for their height and width.
 */
#include "LabelFit.h"

#include <algorithm>

namespace esiti {

namespace {

constexpr double smallestPoints = 6;
constexpr double step = 0.5;

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // The rest after the last break is a line even when empty: "a\n" counts as two lines, "" as
    // one.
    lines.push_back(text.substr(start));
    return lines;
}

bool fits(const LabelBox& box, std::size_t label, double points, LabelMeasure& measure)
{
    const std::vector<std::string_view> lines = linesOf(box.text);
    // Widened before multiplying, so that many lines cannot overflow an int.
    if (static_cast<long long>(lines.size()) * measure.lineHeight(label, points) > box.height)
        return false;
    return std::all_of(lines.begin(), lines.end(),
        [&](std::string_view line) { return measure.lineWidth(label, points, line) <= box.width; });
}

} // namespace

double fittedLabelPoints(
    const std::vector<LabelBox>& labels, double defaultPoints, LabelMeasure& measure)
{
    double points = defaultPoints;
    // From 8 the sizes are 8, 7.5, 7, 6.5 and 6.
    for (double candidate = defaultPoints; candidate >= smallestPoints; candidate -= step) {
        points = candidate;
        bool all = true;
        for (std::size_t label = 0; all && label < labels.size(); ++label)
            all = fits(labels[label], label, candidate, measure);
        if (all)
            break;
    }
    return points;
}

} // namespace esiti
