#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// One of the form's labels as fitting sees it: its text (UTF-8, its lines parted
// by '\n') and its box in pixels.
struct LabelBox {
    std::string text;
    int width = 0;
    int height = 0;
};

// How a window measures a label's text in that label's own font (family, weight)
// at a given size. `label` is the label's index among those being fitted.
class LabelMeasure {
public:
    virtual ~LabelMeasure() = default;
    virtual int lineHeight(std::size_t label, double points) = 0;
    virtual int lineWidth(std::size_t label, double points, std::string_view line) = 0;
};

// The one size, in points, that all `labels` take. Their boxes are sized for the
// fonts of the platform the form was designed on, so the sizes tried are
// `defaultPoints` and then down by half points to 6: the first at which every
// label shows every line whole (the lines one under the other within its height,
// each within its width), else the smallest tried, so that most is shown. A
// default below 6 is kept.
double fittedLabelPoints(
    const std::vector<LabelBox>& labels, double defaultPoints, LabelMeasure& measure);

} // namespace esiti
