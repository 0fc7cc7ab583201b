#pragma once

#include "CheckRun.h"

#include <string>
#include <vector>

namespace esiti {

// The check as JSON: one object a file on its own line, written as the check
// goes (its findings as they are found, then its version, verdict and summary),
// then one for a publication with the findings across its files.
class JsonOutput : public CheckOutput {
public:
    // `inputs`: what the publication's object names as checked.
    explicit JsonOutput(std::vector<std::string> inputs)
        : m_inputs(std::move(inputs))
    {
    }

    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override;
    void finish(const PublicationResult& result, std::ostream& out) override;

private:
    std::vector<std::string> m_inputs;
};

} // namespace esiti
