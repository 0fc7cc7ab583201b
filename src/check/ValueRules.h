#pragma once

#include "Finding.h"
#include "FormatModel.h"

#include <optional>
#include <string>
#include <string_view>

namespace esiti::check {

struct ValueProblem {
    const FindingKind* kind;
    std::string message;
    // The value to write instead, where the mend is certain.
    std::optional<std::string> suggestion = std::nullopt;
};

// What is wrong with `value` as the text of `element`, whose type is `type`, in
// a file of `version`; nullopt when the schema takes it. A built-in type whose
// values are not verified gives the note that says so.
std::optional<ValueProblem> valueProblem(const format::TypeDef& type, std::string_view element,
    std::string_view value, format::Version version);

// `text` with the escapes it holds as text read (&amp; as &, &apos; and &#39; as
// '): what it says once an escaping done twice is mended; `text` itself when it
// holds none.
std::string escapesRead(std::string_view text);

// The label of the file's version that stands for `label`: the same label
// spelt as the other version spells it, or one that differs only in blanks or
// case; "" for none.
std::string_view rightProcedureLabel(std::string_view label, format::Version version);

} // namespace esiti::check
